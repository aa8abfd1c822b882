// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include "DesCipher.h"
#include "WholeFile.h"
#include <Quarvel/private/DocumentLogging.h>

#include <QFile>
#include <QtEndian>

#include <cstring>

namespace {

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
    if (quint64(payloadLength) > 0xffffffffu) {
        qCDebug(lcDocument) << "a payload of" << payloadLength << "bytes does not fit an envelope";
        return false;
    }
    std::memcpy(envelope.data(), kMagic, kMagicLength);
    qToLittleEndian(quint32(payloadLength), envelope.data() + kMagicLength);
    envelope.append(record);

    if (!Translator::light_etranslate(envelope, passphrase))
        return false;
    if (!WholeFile::write(encodedPath(destination).constData(), envelope.constData(),
                          size_t(envelope.size()))) {
        qCDebug(lcDocument) << "cannot write" << destination;
        return false;
    }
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
    if (!WholeFile::read(encodedPath(source).constData(), opened.plain)) {
        qCDebug(lcDocument) << "cannot read" << source;
        return false;
    }
    if (!Translator::light_dtranslate(opened.plain, passphrase))
        return false;
    if (opened.plain.size() < kHeaderLength ||
        std::memcmp(opened.plain.constData(), kMagic, kMagicLength) != 0) {
        qCDebug(lcDocument) << source << "is not a document envelope for this passphrase";
        return false;
    }
    const quint32 length = qFromLittleEndian<quint32>(opened.plain.constData() + kMagicLength);
    if (quint64(length) > quint64(opened.plain.size() - kHeaderLength)) {
        qCDebug(lcDocument) << source << "has a payload length past its end";
        return false;
    }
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
                         record.size() + kPaddingRoom)) {
        qCDebug(lcDocument) << "cannot read" << source;
        return false;
    }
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
                          opened.plain.constData() + kHeaderLength, size_t(opened.payloadLength))) {
        qCDebug(lcDocument) << "cannot write" << destination;
        return false;
    }
    if (container == nullptr)
        return true;
    if (!opened.hasRecord())
        return false;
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
    if (!WholeFile::read(encodedPath(source).constData(), plain) ||
        !light_dtranslate(plain, passphrase))
        return QByteArray();
    return plain;
}

bool Translator::light_etranslate(QByteArray &buffer, const QString &passphrase)
{
    if (buffer.isEmpty())
        return false;
    const std::optional<DesCipher::Key> key = DesCipher::keyForPassphrase(passphrase);
    return key && DesCipher::encrypt(buffer, *key);
}

bool Translator::light_dtranslate(QByteArray &buffer, const QString &passphrase)
{
    if (buffer.isEmpty())
        return false;
    const std::optional<DesCipher::Key> key = DesCipher::keyForPassphrase(passphrase);
    return key && DesCipher::decrypt(buffer, *key);
}
