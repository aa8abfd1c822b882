// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include "DesCipher.h"
#include "WholeFile.h"
#include <Quarvel/private/DocumentLogging.h>

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// One per thread, so that calls on other threads never overwrite it.
thread_local QString lastFailure;

bool fail(const QString &reason)
{
    qCDebug(lcDocument) << reason;
    lastFailure = reason;
    return false;
}

QString systemErrorText(int error)
{
    QString text = QString::fromLocal8Bit(std::strerror(error));
    if (!text.isEmpty())
        text[0] = text.at(0).toLower();
    return text;
}

const QString kFolder = u"it is a folder"_s;
const QString kNotRegularFile = u"it is not a regular file"_s;
const QString kNotOpened = u"wrong passphrase, or not a document envelope"_s;
const QString kDamaged = u"not a document envelope (damaged or truncated)"_s;

// Why the file at `path` could not be read whole; `error` is errno right
// after the attempt.
bool failToRead(const QString &path, int error)
{
    const QFileInfo info(path);
    if (info.isDir())
        return fail(kFolder);
    if (info.exists() && !info.isFile())
        return fail(kNotRegularFile);
    if (error == ENODATA)
        return fail(u"it became shorter while it was read"_s);
    return fail(systemErrorText(error));
}

bool failNoRecord()
{
    return fail(u"the document envelope has no metadata record"_s);
}

// As failToRead(), but an envelope that ends before its size (it shrank
// while it was read) is a truncated one.
bool failToReadEnvelope(const QString &path, int error)
{
    return error == ENODATA ? fail(kDamaged) : failToRead(path, error);
}

// The cipher's key for `passphrase`; none, with the reason, when it cannot
// be made.
std::optional<DesCipher::Key> cipherKey(const QString &passphrase)
{
    std::optional<DesCipher::Key> key = DesCipher::keyForPassphrase(passphrase);
    if (!key) {
        const bool ascii = std::all_of(passphrase.cbegin(), passphrase.cend(),
                                       [](QChar c) { return c.unicode() < 0x80; });
        fail(ascii ? u"the document cipher is not available"_s
                   : u"the passphrase must be made of ASCII characters"_s);
    }
    return key;
}

constexpr char kMagic[] = {'Q', 'V', 'D', 'H', 'E', 'A', 'D', 'E', 'R'};
constexpr qsizetype kMagicLength = sizeof(kMagic);
constexpr qsizetype kHeaderLength = kMagicLength + 4;
constexpr qsizetype kBlock = 8;
constexpr qsizetype kPaddingRoom = kBlock;

QByteArray encodedPath(const QString &path)
{
    return QFile::encodeName(path);
}

// Fills in the header in front of a payload already in place at offset 13,
// appends the record, encrypts and writes the envelope.
bool sealAndWrite(QByteArray &envelope, const QByteArray &record, const QString &destination,
                  const QString &passphrase)
{
    const qsizetype payloadLength = envelope.size() - kHeaderLength;
    if (quint64(payloadLength) > 0xffffffffu)
        return fail(u"the document is too large for an envelope (4 GiB at most)"_s);
    std::memcpy(envelope.data(), kMagic, kMagicLength);
    qToLittleEndian(quint32(payloadLength), envelope.data() + kMagicLength);
    envelope.append(record);

    if (!Translator::light_etranslate(envelope, passphrase))
        return false;
    if (!WholeFile::write(encodedPath(destination).constData(), envelope.constData(),
                          size_t(envelope.size())))
        return fail(u"the envelope cannot be written: %1"_s.arg(systemErrorText(errno)));
    return true;
}

// An opened envelope: the decrypted bytes and where its parts lie.
struct OpenedEnvelope
{
    QByteArray plain;
    qsizetype payloadLength = 0;

    qsizetype recordOffset() const { return kHeaderLength + payloadLength; }
    bool hasRecord() const { return recordOffset() < plain.size(); }
    QByteArray record() const
    {
        return QByteArray::fromRawData(plain.constData() + recordOffset(),
                                       plain.size() - recordOffset());
    }
};

// The cipher works on whole blocks: any other size is a damaged envelope.
bool checkCipherSize(qint64 size)
{
    return (size > 0 && size % kBlock == 0) || fail(kDamaged);
}

// The payload length of a decrypted envelope of `plainLength` bytes, whose
// first 13 bytes (when it has them) are at `head`. None when it is too short
// for its header, has the wrong magic, or its payload runs past its end.
std::optional<qsizetype> payloadLengthOf(const char *head, qint64 plainLength)
{
    if (plainLength < kHeaderLength || std::memcmp(head, kMagic, kMagicLength) != 0) {
        fail(kNotOpened);
        return std::nullopt;
    }
    const quint32 length = qFromLittleEndian<quint32>(head + kMagicLength);
    if (quint64(length) > quint64(plainLength - kHeaderLength)) {
        fail(u"the document envelope is damaged: its document runs past its end"_s);
        return std::nullopt;
    }
    return qsizetype(length);
}

// Reads, decrypts and checks an envelope.
bool openEnvelope(const QString &source, const QString &passphrase, OpenedEnvelope &opened)
{
    if (!WholeFile::read(encodedPath(source).constData(), opened.plain))
        return failToReadEnvelope(source, errno);
    if (!checkCipherSize(opened.plain.size()))
        return false;
    if (!Translator::light_dtranslate(opened.plain, passphrase)) {
        // The reason is the passphrase's own when it could not be used.
        return DesCipher::keyForPassphrase(passphrase) ? fail(kNotOpened) : false;
    }
    const std::optional<qsizetype> length =
        payloadLengthOf(opened.plain.constData(), opened.plain.size());
    if (!length)
        return false;
    opened.payloadLength = *length;
    return true;
}

// An envelope opened block by block, for the reads that need nothing of the
// payload. ECB blocks decrypt one by one, so the magic and the payload length
// are in the first two blocks, the padding in the last one, and the record,
// when there is one, in the blocks from recordOffset to the end.
struct EnvelopeOutline
{
    int fd = -1;
    qint64 size = 0;
    DesCipher::Key key{};
    std::array<char, kBlock> lastBlock{}; // decrypted
    qint64 plainLength = 0;
    qint64 recordOffset = 0;

    bool hasRecord() const { return recordOffset < plainLength; }
};

// Reads `length` bytes at `offset`. A file that ends before them shrank since
// its size was taken: it is a truncated envelope.
bool readAt(int fd, char *to, qint64 length, qint64 offset)
{
    if (WholeFile::readFullyAt(fd, to, size_t(length), offset))
        return true;
    return fail(errno == ENODATA ? kDamaged : systemErrorText(errno));
}

// Opens the envelope of `size` bytes open on `fd` as openEnvelope() does, with
// the same result and reason for every content, reading and decrypting only
// its first two blocks and its last one.
bool outlineEnvelope(int fd, qint64 size, const QString &passphrase, EnvelopeOutline &outline)
{
    if (!checkCipherSize(size))
        return false;
    outline.fd = fd;
    outline.size = size;
    // Read before the passphrase is looked at, as the whole file is.
    std::array<char, 2 * kBlock> head{};
    const qint64 headLength = std::min<qint64>(size, head.size());
    if (!readAt(fd, head.data(), headLength, 0) ||
        !readAt(fd, outline.lastBlock.data(), kBlock, size - kBlock))
        return false;
    const std::optional<DesCipher::Key> key = cipherKey(passphrase);
    if (!key)
        return false;
    outline.key = *key;
    DesCipher::decryptBlocks(head.data(), size_t(headLength), outline.key);
    DesCipher::decryptBlocks(outline.lastBlock.data(), kBlock, outline.key);

    outline.plainLength = qint64(DesCipher::plainLength(outline.lastBlock.data(), size_t(size)));
    if (outline.plainLength == 0)
        return fail(kNotOpened);
    const std::optional<qsizetype> payloadLength =
        payloadLengthOf(head.data(), outline.plainLength);
    if (!payloadLength)
        return false;
    outline.recordOffset = kHeaderLength + *payloadLength;
    return true;
}

// The record of an outlined envelope that has one. Only the blocks that hold
// it are read and decrypted; the last one already was.
QByteArray readRecordBlocks(const EnvelopeOutline &outline)
{
    const qint64 firstBlock = outline.recordOffset / kBlock * kBlock;
    const qint64 beforeLastBlock = outline.size - kBlock - firstBlock;
    QByteArray blocks(qsizetype(outline.size - firstBlock), Qt::Uninitialized);
    if (beforeLastBlock > 0) {
        if (!readAt(outline.fd, blocks.data(), beforeLastBlock, firstBlock))
            return QByteArray();
        DesCipher::decryptBlocks(blocks.data(), size_t(beforeLastBlock), outline.key);
    }
    std::memcpy(blocks.data() + beforeLastBlock, outline.lastBlock.data(), kBlock);
    // Moved to the front rather than copied out: a large record is held once.
    const qint64 length = outline.plainLength - outline.recordOffset;
    std::memmove(blocks.data(), blocks.constData() + (outline.recordOffset - firstBlock),
                 size_t(length));
    blocks.truncate(qsizetype(length));
    return blocks;
}

// Opens `source` as the whole-file reads do (a regular file only, without
// waiting on a FIFO) and gives its size; -1, with the reason, on failure.
int openEnvelopeFile(const QString &source, qint64 &size)
{
    size_t fileSize = 0;
    const int fd = WholeFile::openForReading(encodedPath(source).constData(), &fileSize);
    if (fd < 0)
        failToRead(source, errno);
    size = qint64(fileSize);
    return fd;
}

// The record of the envelope open on `fd`; empty when it has none, null on
// failure, or when it is longer than `maxLength`.
QByteArray recordOf(int fd, qint64 size, const QString &passphrase,
                    qint64 maxLength = std::numeric_limits<qint64>::max())
{
    EnvelopeOutline outline;
    if (!outlineEnvelope(fd, size, passphrase, outline))
        return QByteArray();
    if (!outline.hasRecord())
        return QByteArray("");
    if (outline.plainLength - outline.recordOffset > maxLength) {
        fail(u"the envelope's record is too large (%1 bytes)"_s.arg(outline.plainLength -
                                                                    outline.recordOffset));
        return QByteArray();
    }
    return readRecordBlocks(outline);
}

// dtranslate() without a destination: nothing of the payload is needed, only
// the record, or nothing past the header when the passphrase is only checked.
bool checkOrReadRecord(const QString &source, const QString &passphrase, QVContainer **container)
{
    qint64 size = 0;
    const int fd = openEnvelopeFile(source, size);
    if (fd < 0)
        return false;
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    EnvelopeOutline outline;
    if (!outlineEnvelope(fd, size, passphrase, outline))
        return false;
    if (container == nullptr)
        return true;
    if (!outline.hasRecord())
        return failNoRecord();
    if (*container == nullptr)
        return true;
    const QByteArray record = readRecordBlocks(outline);
    if (record.isNull())
        return false;
    // As after a whole decryption, the outcome of the load is not looked at.
    (*container)->loadFromData(record);
    return true;
}

void loadRecordInto(const OpenedEnvelope &opened, QVContainer *container)
{
    // The outcome is not looked at: a damaged record leaves a partly filled
    // container, as the record reader describes.
    if (container != nullptr)
        container->loadFromData(opened.record());
}

} // namespace

bool Translator::etranslate(const QString &source, const QString &destination,
                            const QString &passphrase, const QVContainer *container)
{
    const QByteArray record = container ? container->saveToData() : QByteArray();
    // The file lands right behind room for the header, with room to grow, so
    // the envelope is built and encrypted without copying the payload.
    QByteArray envelope;
    if (!WholeFile::read(encodedPath(source).constData(), envelope, kHeaderLength,
                         record.size() + kPaddingRoom))
        return failToRead(source, errno);
    return sealAndWrite(envelope, record, destination, passphrase);
}

bool Translator::etranslateData(const QByteArray &payload, const QString &destination,
                                const QString &passphrase, const QVContainer *container)
{
    const QByteArray record = container ? container->saveToData() : QByteArray();
    QByteArray envelope =
        WholeFile::allocate(kHeaderLength + payload.size(),
                            kHeaderLength + payload.size() + record.size() + kPaddingRoom);
    if (!payload.isEmpty())
        std::memcpy(envelope.data() + kHeaderLength, payload.constData(), size_t(payload.size()));
    return sealAndWrite(envelope, record, destination, passphrase);
}

bool Translator::dtranslate(const QString &source, const QString &destination,
                            const QString &passphrase, QVContainer **container)
{
    if (destination.isNull())
        return checkOrReadRecord(source, passphrase, container);
    OpenedEnvelope opened;
    if (!openEnvelope(source, passphrase, opened))
        return false;
    if (!WholeFile::write(encodedPath(destination).constData(),
                          opened.plain.constData() + kHeaderLength, size_t(opened.payloadLength)))
        return fail(u"the document cannot be written: %1"_s.arg(systemErrorText(errno)));
    if (container == nullptr)
        return true;
    if (!opened.hasRecord())
        return failNoRecord();
    loadRecordInto(opened, *container);
    return true;
}

QByteArray Translator::dtranslateData(const QString &source, const QString &passphrase,
                                      QVContainer **container)
{
    OpenedEnvelope opened;
    if (!openEnvelope(source, passphrase, opened))
        return QByteArray();
    if (container != nullptr) {
        if (opened.hasRecord())
            loadRecordInto(opened, *container);
        else
            *container = nullptr;
    }
    // The payload moves to the front of the decrypted buffer instead of being
    // copied out, so the file is held in memory only once.
    QByteArray payload = std::move(opened.plain);
    if (opened.payloadLength > 0)
        std::memmove(payload.data(), payload.constData() + kHeaderLength,
                     size_t(opened.payloadLength));
    payload.truncate(opened.payloadLength);
    return payload;
}

QByteArray Translator::readRecord(const QString &source, const QString &passphrase)
{
    qint64 size = 0;
    const int fd = openEnvelopeFile(source, size);
    if (fd < 0)
        return QByteArray();
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    return recordOf(fd, size, passphrase);
}

QByteArray Translator::readRecord(int fd, const QString &passphrase, qint64 maxLength)
{
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0)
        fail(systemErrorText(errno));
    else if (S_ISDIR(status.st_mode))
        fail(kFolder);
    else if (!S_ISREG(status.st_mode))
        fail(kNotRegularFile);
    else
        return recordOf(fd, qint64(status.st_size), passphrase, maxLength);
    return QByteArray();
}

QByteArray Translator::dtranslate(const QString &source, const QString &passphrase)
{
    QByteArray plain;
    if (!WholeFile::read(encodedPath(source).constData(), plain)) {
        failToReadEnvelope(source, errno);
        return QByteArray();
    }
    if (!light_dtranslate(plain, passphrase))
        return QByteArray();
    return plain;
}

bool Translator::light_etranslate(QByteArray &buffer, const QString &passphrase)
{
    if (buffer.isEmpty())
        return fail(u"there is nothing to encrypt"_s);
    const std::optional<DesCipher::Key> key = cipherKey(passphrase);
    if (!key)
        return false;
    return DesCipher::encrypt(buffer, *key) || fail(u"the document cipher failed"_s);
}

bool Translator::light_dtranslate(QByteArray &buffer, const QString &passphrase)
{
    if (buffer.isEmpty())
        return fail(u"there is nothing to decrypt"_s);
    if (buffer.size() % 8 != 0)
        return fail(u"the data is not whole blocks of the document cipher"_s);
    const std::optional<DesCipher::Key> key = cipherKey(passphrase);
    if (!key)
        return false;
    return DesCipher::decrypt(buffer, *key) ||
           fail(u"wrong passphrase, or data not encrypted with the document cipher"_s);
}

QString Translator::errorString()
{
    return lastFailure;
}
