// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/QVContainer.h>

#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// Returns a non-null "" for a null text and any other text unchanged, so the string fields are
// never null.
QString nonNull(const QString &text)
{
    return text.isNull() ? QString(u""_s) : text;
}

// The bytes come out little-endian on any host; for example, 2 is written as 02 00 00 00.
void appendUInt32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Writes the byte count, then the code units as UTF-16LE. For example, "ab" becomes 04 00 00 00 61
// 00 62 00. The buffer is resized first so that the units are converted straight into it.
void appendString(QByteArray &out, const QString &text)
{
    appendUInt32(out, quint32(text.size()) * 2);
    const qsizetype start = out.size();
    out.resize(start + text.size() * 2);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), out.data() + start);
}

// Reads fields from the front of a record; every read is checked against the
// end and a failed read leaves its destination untouched.
class RecordReader
{
public:
    // Holds a reference, so `data` must outlive the reader. Reading starts at offset 0.
    explicit RecordReader(const QByteArray &data) : m_data(data) {}

    bool readUInt32(quint32 &value)
    {
        // Compares the bytes left rather than adding 4 to the position, so the check cannot
        // overflow.
        if (m_data.size() - m_position < 4)
            return false;
        value = qFromLittleEndian<quint32>(m_data.constData() + m_position);
        m_position += 4;
        return true;
    }

    bool readInt32(qint32 &value)
    {
        quint32 raw = 0;
        if (!readUInt32(raw))
            return false;
        // The bits are kept as they are, so 0xFFFFFFFF reads as -1.
        value = qint32(raw);
        return true;
    }

    // A byte length b followed by b / 2 UTF-16 code units; for an odd b the
    // last byte is not skipped and the next field starts on it.
    bool readString(QString &value)
    {
        quint32 byteLength = 0;
        if (!readUInt32(byteLength))
            return false;
        const qsizetype units = qsizetype(byteLength / 2);
        // Divides the bytes left instead of multiplying the unit count, so a huge length cannot
        // overflow. For example, 5 bytes left allow at most 2 units.
        if ((m_data.size() - m_position) / 2 < units)
            return false;
        QString text(units, Qt::Uninitialized);
        qFromLittleEndian<char16_t>(m_data.constData() + m_position, units, text.data());
        m_position += units * 2;
        // A zero length is stored as "" rather than a null text.
        value = nonNull(text);
        return true;
    }

    // n single bytes, each the character of that code (Latin-1).
    bool readByteString(QString &value)
    {
        quint32 length = 0;
        if (!readUInt32(length))
            return false;
        if (m_data.size() - m_position < qsizetype(length))
            return false;
        value = nonNull(QString::fromLatin1(m_data.constData() + m_position, qsizetype(length)));
        m_position += qsizetype(length);
        return true;
    }

private:
    const QByteArray &m_data;
    qsizetype m_position = 0;
};

} // namespace

// The container's fields, shared between copies until one changes.
class QVContainer::Private : public QSharedData
{
public:
    // Kept under their historical names.
    QString m_strFileExtension = u""_s;
    QString m_strDocumentFileName = u""_s;
    QString m_strKeyWords = u""_s;
    QString m_strDocumentCategory = u""_s;
    qint32 m_nDocumentType = 1;
    // Defaults to 3, which getVersion() reports until a record is loaded.
    qint32 m_nContainerVersion = 3;
    quint32 m_nDocumentID = 0;
    QString errorString; // why the last loadFromData() failed
};

// QSharedDataPointer copies Private before any write through d while the data is shared, so
// setters never reach other copies.
QVContainer::QVContainer() : d(new Private) {}

QVContainer::QVContainer(const QVContainer &other) = default;

QVContainer &QVContainer::operator=(const QVContainer &other) = default;

QVContainer::~QVContainer() = default;

// loadFromData() stores the version before anything else is checked, so an unknown version or a
// damaged record still reports the number it read.
qint32 QVContainer::getVersion() const
{
    return d->m_nContainerVersion;
}

qint32 QVContainer::type() const
{
    return d->m_nDocumentType;
}

void QVContainer::setType(qint32 type)
{
    d->m_nDocumentType = type;
}

quint32 QVContainer::documentID() const
{
    return d->m_nDocumentID;
}

void QVContainer::setDocumentID(quint32 documentID)
{
    d->m_nDocumentID = documentID;
}

QString QVContainer::fileExtension() const
{
    return d->m_strFileExtension;
}

QString QVContainer::documentFileName() const
{
    return d->m_strDocumentFileName;
}

QString QVContainer::keyWords() const
{
    return d->m_strKeyWords;
}

QString QVContainer::documentCategory() const
{
    return d->m_strDocumentCategory;
}

void QVContainer::setFileExtension(const QString &fileExtension)
{
    d->m_strFileExtension = nonNull(fileExtension);
}

void QVContainer::setDocumentFileName(const QString &documentFileName)
{
    d->m_strDocumentFileName = nonNull(documentFileName);
}

void QVContainer::setKeyWords(const QString &keyWords)
{
    d->m_strKeyWords = nonNull(keyWords);
}

void QVContainer::setDocumentCategory(const QString &documentCategory)
{
    d->m_strDocumentCategory = nonNull(documentCategory);
}

QByteArray QVContainer::saveToData() const
{
    // The 24 bytes cover six 4-byte integers: version, type and the four string lengths. Each
    // UTF-16 unit then takes 2 bytes, so a container with empty strings writes exactly 24 bytes.
    QByteArray record;
    record.reserve(24 + 2 * (d->m_strFileExtension.size() + d->m_strDocumentFileName.size() +
                             d->m_strKeyWords.size() + d->m_strDocumentCategory.size()));
    // The version is always 2 and no identifier is written, so a container loaded from a version 3
    // record loses its ID on a round trip.
    appendUInt32(record, 2);
    appendUInt32(record, quint32(d->m_nDocumentType));
    appendString(record, d->m_strFileExtension);
    appendString(record, d->m_strDocumentFileName);
    appendString(record, d->m_strKeyWords);
    appendString(record, d->m_strDocumentCategory);
    return record;
}

bool QVContainer::loadFromData(const QByteArray &data)
{
    // Cleared first, so a successful load leaves "".
    d->errorString.clear();
    const auto endsEarly = [this] {
        d->errorString = u"the metadata record is damaged: it ends early"_s;
        return false;
    };
    RecordReader reader(data);
    // The version is read straight into the field, so it changes even when the rest of the load
    // fails.
    if (!reader.readInt32(d->m_nContainerVersion))
        return endsEarly();

    switch (d->m_nContainerVersion) {
    // Version 1 carries only a Latin-1 extension. The other three strings are reset so nothing
    // from an earlier load survives, while the identifier keeps its value.
    case 1:
        if (!reader.readInt32(d->m_nDocumentType) || !reader.readByteString(d->m_strFileExtension))
            return endsEarly();
        d->m_strDocumentFileName = u""_s;
        d->m_strKeyWords = u""_s;
        d->m_strDocumentCategory = u""_s;
        return true;
    case 2:
        // Version 2 carries no identifier, so the previous one stays.
        if (!reader.readInt32(d->m_nDocumentType))
            return endsEarly();
        break;
    case 3:
        if (!reader.readInt32(d->m_nDocumentType) || !reader.readUInt32(d->m_nDocumentID))
            return endsEarly();
        break;
    default:
        // Only the version has changed at this point; every other field keeps its value.
        d->errorString =
            u"the metadata record is damaged: unknown version %1"_s.arg(d->m_nContainerVersion);
        return false;
    }
    // Each string is stored as soon as it has been read whole. The || stops at the first failure,
    // so the strings before it keep their new values.
    if (!reader.readString(d->m_strFileExtension) || !reader.readString(d->m_strDocumentFileName) ||
        !reader.readString(d->m_strKeyWords) || !reader.readString(d->m_strDocumentCategory))
        return endsEarly();
    return true;
}

QString QVContainer::errorString() const
{
    return d->errorString;
}
