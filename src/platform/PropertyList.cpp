// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/private/PropertyList.h>

#include <Quarvel/private/AtomicFile.h>
#include <Quarvel/private/XmlPropertyListReader.h>

#include <QDateTime>
#include <QFile>
#include <QtEndian>

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
const qint64 kReferenceDateMSecs = 978307200000LL;

struct PlistDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

const qint64 kFirstDateMSecs = PropertyList::FirstDateMSecs;
const qint64 kLastDateMSecs = PropertyList::LastDateMSecs;

// libplist's date calls take 32-bit seconds (1933 to 2069), but its nodes
// hold any date as a double. The binary form carries that double as it is:
// "bplist00", then the only object, the date marker 0x33 and the
// big-endian double, then the offset table and the trailer.
std::optional<double> referenceSeconds(plist_t date)
{
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(date, &bytes, &length);
    std::optional<double> seconds;
    if (bytes && length >= 17 && uchar(bytes[8]) == 0x33) {
        const quint64 bits = qFromBigEndian<quint64>(bytes + 9);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        seconds = value;
    }
    plist_to_bin_free(bytes);
    return seconds;
}

plist_t dateNode(double seconds)
{
    uchar bytes[50] = {'b', 'p', 'l', 'i', 's', 't', '0', '0', 0x33};
    quint64 bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    qToBigEndian(bits, bytes + 9);
    bytes[17] = 8;  // the offset table: object 0 at offset 8
    bytes[24] = 1;  // trailer: one-byte offsets,
    bytes[25] = 1;  // one-byte object references,
    bytes[33] = 1;  // one object, the top one (0),
    bytes[49] = 17; // and the offset table at offset 17
    plist_t node = nullptr;
    plist_from_bin(reinterpret_cast<const char *>(bytes), sizeof bytes, &node);
    return node;
}

// Checks a binary property list's objects before libplist reads them.
// libplist's reader recurses once per level of nesting and makes a new object
// each time one is referred to, and its accessors abort on keys holding
// U+0000: a list nested 100 000 deep overflows the stack, and 60 arrays that
// each refer twice to the next would make 2^60 objects. This walk follows the
// offset table and the object references without recursion, and visits each
// object once.
class BinaryListCheck
{
public:
    explicit BinaryListCheck(const QByteArray &data)
        : m_bytes(reinterpret_cast<const uchar *>(data.constData())), m_size(quint64(data.size())),
          // Every object a list without shared arrays or dictionaries makes
          // takes at least a byte; shared ones may make a few times more.
          m_maxObjects(4 * m_size + 1024)
    {}

    // True when the list is nested at most MaxDepth deep, refers to no
    // container from within itself, would make a bounded number of objects
    // and has no key holding U+0000.
    bool isSafe()
    {
        constexpr quint64 trailerSize = 32;
        if (m_size < 8 + trailerSize)
            return false;
        const quint64 trailer = m_size - trailerSize;
        m_offsetSize = m_bytes[trailer + 6];
        m_referenceSize = m_bytes[trailer + 7];
        m_objectCount = qFromBigEndian<quint64>(m_bytes + trailer + 8);
        const quint64 top = qFromBigEndian<quint64>(m_bytes + trailer + 16);
        m_offsetTable = qFromBigEndian<quint64>(m_bytes + trailer + 24);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_referenceSize < 1 || m_referenceSize > 8 ||
            m_offsetTable < 8 || m_offsetTable >= trailer || m_objectCount == 0 ||
            m_objectCount > (trailer - m_offsetTable) / m_offsetSize || top >= m_objectCount)
            return false;

        m_state.assign(m_objectCount, Unvisited);
        m_made.assign(m_objectCount, 0);
        m_keyChecked.assign(m_objectCount, false);
        std::vector<Frame> stack;
        Frame root;
        if (!open(top, root))
            return false;
        if (root.references == 0)
            return true; // not a container, or an empty one
        stack.push_back(root);
        while (!stack.empty()) {
            Frame &frame = stack.back();
            if (frame.next == frame.references) {
                const Frame done = frame;
                m_state[done.index] = Done;
                m_made[done.index] = done.made;
                stack.pop_back();
                if (!stack.empty() && !count(stack.back(), done.made))
                    return false;
                continue;
            }
            const quint64 position = frame.next++;
            const quint64 child =
                readNumber(frame.firstReference + position * m_referenceSize, m_referenceSize);
            if (child >= m_objectCount)
                return false;
            if (frame.isDictionary && position < frame.references / 2 && !isKey(child))
                return false;
            if (m_state[child] == Open)
                return false; // refers to itself
            if (m_state[child] == Done) {
                if (!count(frame, m_made[child]))
                    return false;
                continue;
            }
            Frame next;
            if (!open(child, next))
                return false;
            if (next.isContainer && stack.size() >= size_t(PropertyList::MaxDepth))
                return false;
            if (next.references == 0) {
                m_state[child] = Done;
                m_made[child] = 1;
                if (!count(frame, 1))
                    return false;
            } else {
                stack.push_back(next);
            }
        }
        return true;
    }

    // True when a 16-byte integer of the list holds more than 64 bits, which
    // libplist would cut to its low 64 (2^64 + 1 read as 1). Writers use that
    // form for the integers from 2^63 to 2^64 - 1 only.
    bool hasIntegerBeyondSixtyFourBits() const
    {
        for (quint64 index = 0; index < m_objectCount; ++index) {
            const quint64 at = offset(index);
            if (at < 8 || at >= m_offsetTable || m_bytes[at] != 0x14 || at + 17 > m_offsetTable)
                continue;
            if (readNumber(at + 1, 8) != 0)
                return true;
        }
        return false;
    }

    // Each NUL byte of the list's ASCII texts made 0xFF in `data`, a copy of
    // the list checked: libplist copies an ASCII text up to its first NUL
    // and loses the rest, but keeps a byte that is not ASCII, which reads as
    // U+FFFD, as U+0000 is written. Keys holding U+0000 were refused.
    void markNulsInAsciiTexts(QByteArray &data) const
    {
        for (quint64 index = 0; index < m_objectCount; ++index) {
            const quint64 at = offset(index);
            if (at < 8 || at >= m_offsetTable || (m_bytes[at] >> 4) != 0x5)
                continue;
            quint64 length = 0;
            quint64 contents = 0;
            if (!objectLength(at, m_bytes[at] & 0x0F, length, contents))
                continue;
            length = std::min(length, m_offsetTable - contents);
            for (quint64 i = 0; i < length; ++i) {
                if (m_bytes[contents + i] == 0)
                    data[qsizetype(contents + i)] = char(0xFF);
            }
        }
    }

private:
    enum State : quint8
    {
        Unvisited,
        Open,
        Done
    };
    struct Frame
    {
        quint64 index = 0;
        quint64 firstReference = 0;
        quint64 references = 0;
        quint64 next = 0;
        quint64 made = 1;
        bool isContainer = false;
        bool isDictionary = false;
    };

    quint64 readNumber(quint64 at, int size) const
    {
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | m_bytes[at + quint64(i)];
        return value;
    }

    quint64 offset(quint64 index) const
    {
        return readNumber(m_offsetTable + index * m_offsetSize, m_offsetSize);
    }

    // The length of the object at `at` whose marker's low bits are `low`, and
    // where its contents start; false when it runs past the objects.
    bool objectLength(quint64 at, quint8 low, quint64 &length, quint64 &contents) const
    {
        length = low;
        contents = at + 1;
        if (low == 0xF) {
            // The length follows as an integer object of 1, 2, 4 or 8 bytes.
            if (contents >= m_offsetTable || (m_bytes[contents] & 0xF0) != 0x10 ||
                (m_bytes[contents] & 0x0F) > 3)
                return false;
            const int size = 1 << (m_bytes[contents] & 0x0F);
            if (contents + 1 + quint64(size) > m_offsetTable)
                return false;
            length = readNumber(contents + 1, size);
            contents += 1 + quint64(size);
        }
        return contents <= m_offsetTable;
    }

    // Reads the marker of object `index`; containers get their references.
    bool open(quint64 index, Frame &frame)
    {
        const quint64 at = offset(index);
        if (at < 8 || at >= m_offsetTable)
            return false;
        const quint8 marker = m_bytes[at];
        const quint8 type = marker >> 4;
        frame.index = index;
        if (type != 0xA && type != 0xC && type != 0xD)
            return true;
        quint64 length = 0;
        if (!objectLength(at, marker & 0x0F, length, frame.firstReference))
            return false;
        frame.isContainer = true;
        frame.isDictionary = type == 0xD;
        const quint64 room = (m_offsetTable - frame.firstReference) / m_referenceSize;
        if (length > (frame.isDictionary ? room / 2 : room))
            return false;
        frame.references = frame.isDictionary ? 2 * length : length;
        m_state[index] = Open;
        return true;
    }

    // False when a key holds U+0000; libplist refuses keys that are not texts.
    bool isKey(quint64 index)
    {
        if (m_keyChecked[index])
            return true;
        m_keyChecked[index] = true;
        const quint64 at = offset(index);
        if (at < 8 || at >= m_offsetTable)
            return false;
        const quint8 marker = m_bytes[at];
        const quint8 type = marker >> 4;
        if (type != 0x5 && type != 0x6)
            return true;
        quint64 length = 0;
        quint64 contents = 0;
        if (!objectLength(at, marker & 0x0F, length, contents))
            return false;
        const quint64 unit = type == 0x6 ? 2 : 1;
        if (length > (m_offsetTable - contents) / unit)
            return false;
        for (quint64 i = 0; i < length; ++i) {
            if (readNumber(contents + i * unit, int(unit)) == 0)
                return false;
        }
        return true;
    }

    bool count(Frame &frame, quint64 objects)
    {
        frame.made = std::min(frame.made + objects, m_maxObjects + 1);
        return frame.made <= m_maxObjects;
    }

    const uchar *m_bytes;
    quint64 m_size;
    quint64 m_maxObjects;
    int m_offsetSize = 0;
    int m_referenceSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_offsetTable = 0;
    std::vector<State> m_state;
    std::vector<quint64> m_made;
    std::vector<bool> m_keyChecked;
};

// A node libplist writes as an integer from 2^63 to 2^64 - 1: its own reader
// marks those it reads so, which its other calls cannot.
plist_t unsignedNode(quint64 value)
{
    const QByteArray xml =
        "<plist version=\"1.0\"><integer>" + QByteArray::number(value) + "</integer></plist>";
    plist_t node = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &node);
    return node;
}

// `text` with the characters XML 1.0 cannot carry replaced by U+FFFD: U+0000
// and the other control characters but tab, line feed and carriage return,
// U+FFFE, U+FFFF and surrogates that are not part of a pair. libplist writes
// them as they are, which other readers refuse, and stops a text at U+0000.
QString xmlText(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        const bool carried = unit == 0x9 || unit == 0xA || unit == 0xD ||
                             (unit >= 0x20 && unit < 0xD800) || (unit >= 0xE000 && unit <= 0xFFFD);
        if (!carried)
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

// The value of `node`, an invalid QVariant when it holds something else than
// a property list; `depth` counts the arrays and dictionaries around it.
// `tooDeep` is set when the nesting goes beyond MaxDepth.
QVariant toVariant(plist_t node, int depth, bool &tooDeep)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        // libplist keeps every integer in 64 bits; negative ones in two's
        // complement, told from those of 2^63 and more by a mark of its own.
        uint64_t bits = 0;
        plist_get_uint_val(node, &bits);
        const qint64 value = qint64(bits);
        if (value < 0) {
            const PlistPointer negative(plist_new_uint(bits));
            if (!plist_compare_node_value(node, negative.get()))
                return qulonglong(bits);
        }
        if (value >= std::numeric_limits<qint32>::min() &&
            value <= std::numeric_limits<qint32>::max())
            return int(value);
        return qlonglong(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING: {
        // With its length: a text may hold U+0000, which libplist's
        // plist_get_string_val() aborts on.
        uint64_t length = 0;
        const char *value = plist_get_string_ptr(node, &length);
        if (value == nullptr || length > uint64_t(std::numeric_limits<qsizetype>::max()))
            return u""_s;
        return QString::fromUtf8(value, qsizetype(length));
    }
    case PLIST_DATA: {
        char *value = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &value, &length);
        QByteArray bytes = value ? QByteArray(value, qsizetype(length)) : QByteArray("");
        free(value);
        return bytes;
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        if (seconds == std::numeric_limits<int32_t>::min() ||
            seconds == std::numeric_limits<int32_t>::max()) {
            // Outside what 32-bit seconds hold (or at their very edge). A
            // date beyond the years that can be written reads as the nearest
            // one that can, so that the list can be written back.
            const std::optional<double> exact = referenceSeconds(node);
            if (!exact || !std::isfinite(*exact))
                return QVariant();
            const double milliseconds =
                std::clamp(*exact * 1000.0, double(kFirstDateMSecs - kReferenceDateMSecs),
                           double(kLastDateMSecs - kReferenceDateMSecs));
            return QDateTime::fromMSecsSinceEpoch(
                kReferenceDateMSecs + qint64(std::llround(milliseconds)), Qt::UTC);
        }
        // libplist gives the whole seconds rounded toward zero and the
        // fraction without its sign: before the reference date the fraction
        // counts backwards. (Within the second after it, a date cannot be
        // told from one in the second before: that second reads forwards.)
        const qint64 fraction = seconds < 0 ? -qint64(microseconds) : qint64(microseconds);
        return QDateTime::fromMSecsSinceEpoch(
            kReferenceDateMSecs + qint64(seconds) * 1000 + fraction / 1000, Qt::UTC);
    }
    case PLIST_ARRAY: {
        if (depth >= PropertyList::MaxDepth) {
            tooDeep = true;
            return QVariant();
        }
        QVariantList list;
        list.reserve(plist_array_get_size(node));
        // Walked with an iterator: libplist finds an item of an array read
        // from a binary list by counting from the first, so indexing each
        // item in turn would be quadratic in the array's length.
        plist_array_iter iterator = nullptr;
        plist_array_new_iter(node, &iterator);
        for (;;) {
            plist_t child = nullptr;
            plist_array_next_item(node, iterator, &child);
            if (!child)
                break;
            const QVariant item = toVariant(child, depth + 1, tooDeep);
            if (!item.isValid()) {
                free(iterator);
                return QVariant();
            }
            list.append(item);
        }
        free(iterator);
        return list;
    }
    case PLIST_DICT: {
        if (depth >= PropertyList::MaxDepth) {
            tooDeep = true;
            return QVariant();
        }
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            // No key holds U+0000 (see BinaryListCheck and fromData()), which
            // libplist's plist_get_key_val() would abort on.
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            if (!key || !value) {
                free(key);
                break;
            }
            const QVariant item = toVariant(value, depth + 1, tooDeep);
            const QString name = QString::fromUtf8(key);
            free(key);
            if (!item.isValid()) {
                free(iterator);
                return QVariant();
            }
            map.insert(name, item);
        }
        free(iterator);
        return map;
    }
    case PLIST_UID: {
        // With the type the number has in the XML form.
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        QVariant number = qulonglong(value);
        if (value <= uint64_t(std::numeric_limits<qint32>::max()))
            number = int(value);
        else if (value <= uint64_t(std::numeric_limits<qint64>::max()))
            number = qlonglong(value);
        return QVariantMap{{u"CF$UID"_s, number}};
    }
    case PLIST_KEY:
    case PLIST_NONE:
        break;
    }
    return QVariant();
}

// The libplist node for `value`, null when a property list cannot hold it;
// `depth` counts the arrays and dictionaries around it.
plist_t fromVariant(const QVariant &value, int depth)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        if (number > qulonglong(std::numeric_limits<qint64>::max()))
            return unsignedNode(number);
        return plist_new_uint(number);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString:
        return plist_new_string(xmlText(value.toString()).toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime date = value.typeId() == QMetaType::QDate
                                   ? value.toDate().startOfDay(Qt::UTC)
                                   : value.toDateTime();
        if (!date.isValid() || date.toMSecsSinceEpoch() < kFirstDateMSecs ||
            date.toMSecsSinceEpoch() > kLastDateMSecs + 999)
            return nullptr;
        const qint64 milliseconds = date.toMSecsSinceEpoch() - kReferenceDateMSecs;
        const qint64 seconds = qint64(std::floor(double(milliseconds) / 1000.0));
        // Whole seconds: that is all the XML form keeps.
        if (seconds <= std::numeric_limits<int32_t>::min() ||
            seconds >= std::numeric_limits<int32_t>::max())
            return dateNode(double(seconds));
        return plist_new_date(int32_t(seconds), 0);
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        if (depth >= PropertyList::MaxDepth)
            return nullptr;
        PlistPointer array(plist_new_array());
        for (const QVariant &item : value.toList()) {
            plist_t node = fromVariant(item, depth + 1);
            if (!node)
                return nullptr;
            plist_array_append_item(array.get(), node);
        }
        return array.release();
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        if (depth >= PropertyList::MaxDepth)
            return nullptr;
        // In the order of the keys as written, so that the list reads back
        // with its keys in the same order.
        QVariantMap written;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            written.insert(xmlText(it.key()), it.value());
        PlistPointer dict(plist_new_dict());
        for (auto it = written.cbegin(); it != written.cend(); ++it) {
            plist_t node = fromVariant(it.value(), depth + 1);
            if (!node)
                return nullptr;
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), node);
        }
        return dict.release();
    }
    default:
        return nullptr;
    }
}

// The pieces in which readFile() reads a file.
constexpr qint64 kReadPieceSize = 64 * 1024;

const QByteArrayView kBinaryMarker("bplist00");

bool isBinary(QByteArrayView data)
{
    return data.startsWith(kBinaryMarker);
}

QString lowerFirst(QString text)
{
    if (!text.isEmpty())
        text[0] = text.at(0).toLower();
    return text;
}

// The value of a binary property list, read with libplist once checked.
QVariant binaryValue(const QByteArray &data, QString *error)
{
    const auto failed = [error](const QString &reason) {
        if (error)
            *error = reason;
        return QVariant();
    };
    if (data.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        return failed(u"the file is too large for a property list"_s);
    BinaryListCheck check(data);
    if (!check.isSafe())
        return failed(u"a damaged binary property list, or one that is nested too deep, "
                      "refers to itself, would multiply when read or has a key holding "
                      "U+0000"_s);
    if (check.hasIntegerBeyondSixtyFourBits())
        return failed(u"an integer beyond 64 bits"_s);
    QByteArray parsed = data;
    check.markNulsInAsciiTexts(parsed);
    plist_t root = nullptr;
    plist_from_bin(parsed.constData(), uint32_t(parsed.size()), &root);
    if (!root)
        return failed(u"a damaged binary property list"_s);
    PlistPointer owner(root);
    bool tooDeep = false;
    QVariant value = toVariant(root, 0, tooDeep);
    if (tooDeep) {
        // Only when the check above missed how deep libplist nested the
        // list: libplist frees recursively, and freeing a list nested that
        // deep could overflow the stack, so it is left in memory instead.
        (void)owner.release();
    }
    if (!value.isValid())
        return failed(u"not a property list"_s);
    return value;
}

} // namespace

QVariant PropertyList::fromData(const QByteArray &data, QString *error)
{
    if (isBinary(data))
        return binaryValue(data, error);
    XmlPropertyListReader reader;
    reader.feed(data);
    return reader.finish(error);
}

QVariant PropertyList::readFile(const QString &path, QString *error)
{
    QFile file(path);
    const auto failed = [&file, error] {
        if (error)
            *error = lowerFirst(file.errorString());
        return QVariant();
    };
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return failed();
    // An XML list is parsed piece by piece as it is read, so that its text is
    // never held whole beside its values; a binary one is read whole, as
    // libplist needs it.
    QByteArray buffer(kReadPieceSize, Qt::Uninitialized);
    qint64 size = 0;
    while (size < kBinaryMarker.size()) {
        const qint64 got = file.read(buffer.data() + size, buffer.size() - size);
        if (got < 0)
            return failed();
        if (got == 0)
            break;
        size += got;
    }
    QByteArrayView piece(buffer.constData(), size);
    if (isBinary(piece)) {
        const QByteArray rest = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return failed();
        return binaryValue(piece.toByteArray() + rest, error);
    }
    XmlPropertyListReader reader;
    while (!piece.isEmpty() && reader.feed(piece)) {
        const qint64 got = file.read(buffer.data(), buffer.size());
        if (got < 0)
            return failed();
        piece = QByteArrayView(buffer.constData(), got);
    }
    return reader.finish(error);
}

QByteArray PropertyList::toXml(const QVariant &value)
{
    PlistPointer root(fromVariant(value, 0));
    if (!root)
        return QByteArray();
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml)
        return QByteArray();
    QByteArray bytes(xml, qsizetype(length));
    plist_to_xml_free(xml);
    // libplist writes the years before 1000 with fewer than four digits,
    // which other readers refuse. A text cannot hold "<date>": it is escaped.
    const QByteArray tag("<date>");
    for (qsizetype at = bytes.indexOf(tag); at >= 0; at = bytes.indexOf(tag, at + tag.size())) {
        const qsizetype year = at + tag.size();
        qsizetype end = year;
        while (end < bytes.size() && bytes.at(end) >= '0' && bytes.at(end) <= '9')
            ++end;
        if (end > year && end - year < 4 && end < bytes.size() && bytes.at(end) == '-')
            bytes.insert(year, QByteArray(4 - (end - year), '0'));
    }
    // libplist writes a carriage return as it is, and every XML reader turns
    // it into a line feed ("\r\n" into "\n"): a reference keeps it. libplist
    // lays out the list with line feeds only, so each one is in a text.
    bytes.replace('\r', "&#13;");
    return bytes;
}

bool PropertyList::writeFile(const QString &path, const QVariant &value,
                             std::optional<QFileDevice::Permissions> permissions, QString *error)
{
    const auto failed = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QByteArray xml = toXml(value);
    if (xml.isNull())
        return failed(u"the value cannot be written as a property list"_s);
    return AtomicFile::write(path, xml, permissions, error);
}
