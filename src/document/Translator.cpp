// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include "DesCipher.h"
#include "WholeFile.h"
#include <Quarvel/private/DocumentLogging.h>

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

// Why the file at `path` could not be read whole; `error` is errno right
// after the attempt.
bool failToRead(const QString &path, int error)
{
    const QFileInfo info(path);
    if (info.isDir())
        return fail(u"it is a folder"_s);
    if (info.exists() && !info.isFile())
        return fail(u"it is not a regular file"_s);
    return fail(systemErrorText(error));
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

const QString kNotOpened = u"wrong passphrase, or not a document envelope"_s;

constexpr char kMagic[] = {'Q', 'V', 'D', 'H', 'E', 'A', 'D', 'E', 'R'};
constexpr qsizetype kMagicLength = sizeof(kMagic);
constexpr qsizetype kHeaderLength = kMagicLength + 4;
constexpr qsizetype kPaddingRoom = 8;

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

// Reads, decrypts and checks an envelope. Too short for its header, a wrong
// magic, or a payload length that runs past the end are all rejected.
bool openEnvelope(const QString &source, const QString &passphrase, OpenedEnvelope &opened)
{
    if (!WholeFile::read(encodedPath(source).constData(), opened.plain))
        return failToRead(source, errno);
    if (opened.plain.isEmpty() || opened.plain.size() % 8 != 0)
        return fail(u"not a document envelope (damaged or truncated)"_s);
    if (!Translator::light_dtranslate(opened.plain, passphrase)) {
        // The reason is the passphrase's own when it could not be used.
        return DesCipher::keyForPassphrase(passphrase) ? fail(kNotOpened) : false;
    }
    if (opened.plain.size() < kHeaderLength ||
        std::memcmp(opened.plain.constData(), kMagic, kMagicLength) != 0)
        return fail(kNotOpened);
    const quint32 length = qFromLittleEndian<quint32>(opened.plain.constData() + kMagicLength);
    if (quint64(length) > quint64(opened.plain.size() - kHeaderLength))
        return fail(u"the document envelope is damaged: its document runs past its end"_s);
    opened.payloadLength = qsizetype(length);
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
    OpenedEnvelope opened;
    if (!openEnvelope(source, passphrase, opened))
        return false;
    if (!destination.isNull() &&
        !WholeFile::write(encodedPath(destination).constData(),
                          opened.plain.constData() + kHeaderLength, size_t(opened.payloadLength)))
        return fail(u"the document cannot be written: %1"_s.arg(systemErrorText(errno)));
    if (container == nullptr)
        return true;
    if (!opened.hasRecord())
        return fail(u"the document envelope has no metadata record"_s);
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

QByteArray Translator::dtranslate(const QString &source, const QString &passphrase)
{
    QByteArray plain;
    if (!WholeFile::read(encodedPath(source).constData(), plain)) {
        failToRead(source, errno);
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
