// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// An envelope's record read the two ways the library has: by decrypting the
// whole file, and block by block without the payload (dtranslate() without a
// destination, readRecord()). Each reading is told in one text, so that the
// tests and the fuzz target compare the two ways on the same bytes.
namespace EnvelopeReadings {

// "QVDHEADER", the payload length and the payload.
constexpr qsizetype kHeaderLength = 13;

// A container whose fields all differ from a new one's and from what the
// records used here carry, so that a field that a load did not reach shows.
inline QVContainer markedContainer()
{
    QVContainer container;
    container.setType(-77);
    container.setDocumentID(99);
    const QString unset = u"(unset)"_s;
    container.setFileExtension(unset);
    container.setDocumentFileName(unset);
    container.setKeyWords(unset);
    container.setDocumentCategory(unset);
    return container;
}

inline QString describe(const QVContainer &container)
{
    return u"version %1, type %2, id %3, extension \"%4\", name \"%5\", keywords \"%6\", "
           u"category \"%7\", load \"%8\""_s.arg(container.getVersion())
               .arg(container.type())
               .arg(container.documentID())
               .arg(container.fileExtension(), container.documentFileName(), container.keyWords(),
                    container.documentCategory(), container.errorString());
}

// `success`, or the reason of the failure that the last call reported.
inline QString outcome(bool succeeded, const QString &success)
{
    return succeeded ? success : u"fails: "_s + Translator::errorString();
}

// A record's bytes as readRecord() gives them: null for a failure, empty for
// an envelope without a record.
inline QString describeRecord(const QByteArray &record)
{
    if (record.isNull())
        return outcome(false, QString());
    if (record.isEmpty())
        return u"no record"_s;
    return u"record of %1 bytes, SHA-256 %2"_s.arg(record.size())
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(record, QCryptographicHash::Sha256).toHex()));
}

struct Comparison
{
    const char *what;
    QString whole;
    QString blockByBlock;
};

// Every way of reaching the record-only read, each beside the same call on
// the whole file. `scratch` is a file that the whole-file calls may write
// the payload to.
inline QList<Comparison> readBothWays(const QString &envelope, const QString &passphrase,
                                      const QString &scratch)
{
    QList<Comparison> comparisons;

    // A destination makes dtranslate() decrypt the whole file.
    const auto metadata = [&](const QString &destination) {
        QVContainer container = markedContainer();
        QVContainer *reference = &container;
        const bool opened = Translator::dtranslate(envelope, destination, passphrase, &reference);
        // The container must be left alone by a failure, too.
        return outcome(opened, u"opens"_s) + u"; "_s + describe(container);
    };
    comparisons.append({"metadata", metadata(scratch), metadata(QString())});
    const auto check = [&](const QString &destination) {
        return outcome(Translator::dtranslate(envelope, destination, passphrase, nullptr),
                       u"opens"_s);
    };
    comparisons.append({"passphrase check", check(scratch), check(QString())});

    QString whole;
    QVContainer container;
    QVContainer *reference = &container;
    const QByteArray payload = Translator::dtranslateData(envelope, passphrase, &reference);
    if (payload.isNull())
        whole = outcome(false, QString());
    else if (reference == nullptr)
        whole = u"no record"_s;
    else
        whole = describeRecord(
            Translator::dtranslate(envelope, passphrase).mid(kHeaderLength + payload.size()));
    comparisons.append(
        {"record by path", whole, describeRecord(Translator::readRecord(envelope, passphrase))});
    // As a caller that opens files itself would, without following a link
    // or waiting on a FIFO; there is nothing to compare when it cannot.
    const int fd = ::open(QFile::encodeName(envelope).constData(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd >= 0) {
        comparisons.append({"record by descriptor", whole,
                            describeRecord(Translator::readRecord(fd, passphrase))});
        ::close(fd);
    }
    return comparisons;
}

// An envelope's plain bytes: the header with `declaredLength`, the payload
// and the record, as a writer of the format lays them out.
inline QByteArray plainEnvelope(quint32 declaredLength, const QByteArray &payload,
                                const QByteArray &record = QByteArray())
{
    QByteArray plain("QVDHEADER");
    char length[4];
    qToLittleEndian(declaredLength, length);
    plain.append(length, 4);
    return plain + payload + record;
}

// Writes an envelope of `payloadLength` bytes of payload followed by
// `record` without writing its payload: the file has a hole there, so it
// takes no room on disk whatever its size. What the hole decrypts to is
// meaningless, but nothing checks a payload. False when the file system
// cannot hold a file that large.
inline bool writeSparseEnvelope(const QString &path, const QString &passphrase,
                                quint32 payloadLength, const QByteArray &record)
{
    // ECB: the first two blocks and the blocks from the record on, each
    // encrypted on their own, are those of the whole envelope, provided the
    // record starts on a block boundary.
    const qint64 recordOffset = kHeaderLength + qint64(payloadLength);
    if (recordOffset % 8 != 0 || payloadLength < 3)
        return false;
    QByteArray head = plainEnvelope(payloadLength, QByteArray(3, '\0'));
    QByteArray tail = record;
    if (!Translator::light_etranslate(head, passphrase) ||
        !Translator::light_etranslate(tail, passphrase))
        return false;
    head.truncate(16); // without the padding block of its own
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.resize(recordOffset + tail.size()) && file.write(head) == head.size() &&
           file.seek(recordOffset) && file.write(tail) == tail.size();
}

} // namespace EnvelopeReadings
