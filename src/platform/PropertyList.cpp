#include <Quarvel/PropertyList.h>

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <plist/plist.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
const qint64 kReferenceDateMSecs = 978307200000LL;

struct PlistDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

// The dates that can be written: years 0 to 9999, the four-digit years of the
// XML form.
const qint64 kFirstDateMSecs = -62167219200000LL; // 0000-01-01T00:00:00Z
const qint64 kLastDateMSecs = 253402300799000LL;  // 9999-12-31T23:59:59Z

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

QVariant toVariant(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        // libplist keeps every integer in 64 bits; negative ones in two's complement.
        uint64_t bits = 0;
        plist_get_uint_val(node, &bits);
        const qint64 value = qint64(bits);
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
        char *value = nullptr;
        plist_get_string_val(node, &value);
        const QString text = QString::fromUtf8(value ? value : "");
        free(value);
        return text;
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
            // Outside what 32-bit seconds hold (or at their very edge).
            const std::optional<double> exact = referenceSeconds(node);
            if (!exact || !std::isfinite(*exact))
                return QVariant();
            return QDateTime::fromMSecsSinceEpoch(
                kReferenceDateMSecs + qint64(std::llround(*exact * 1000.0)), Qt::UTC);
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
            const QVariant item = toVariant(child);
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
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            if (!key || !value) {
                free(key);
                break;
            }
            const QVariant item = toVariant(value);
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
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return QVariantMap{{QStringLiteral("CF$UID"), qlonglong(value)}};
    }
    case PLIST_KEY:
    case PLIST_NONE:
        break;
    }
    return QVariant();
}

plist_t fromVariant(const QVariant &value)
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
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::ULongLong: {
        // libplist writes 64-bit integers as signed numbers.
        const qulonglong number = value.toULongLong();
        if (number > qulonglong(std::numeric_limits<qint64>::max()))
            return nullptr;
        return plist_new_uint(number);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.contains(QChar(0)))
            return nullptr;
        return plist_new_string(text.toUtf8().constData());
    }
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
        PlistPointer array(plist_new_array());
        for (const QVariant &item : value.toList()) {
            plist_t node = fromVariant(item);
            if (!node)
                return nullptr;
            plist_array_append_item(array.get(), node);
        }
        return array.release();
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        PlistPointer dict(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (it.key().contains(QChar(0)))
                return nullptr;
            plist_t node = fromVariant(it.value());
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

} // namespace

QVariant PropertyList::fromData(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        return QVariant();
    plist_t root = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    if (!root)
        return QVariant();
    PlistPointer owner(root);
    return toVariant(root);
}

QVariant PropertyList::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QVariant();
    return fromData(file.readAll());
}

QByteArray PropertyList::toXml(const QVariant &value)
{
    PlistPointer root(fromVariant(value));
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
        return failed(QStringLiteral("the value cannot be written as a property list"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(QStringLiteral("%1: %2").arg(path, file.errorString()));
    if (permissions && !file.setPermissions(*permissions)) {
        file.cancelWriting();
        return failed(QStringLiteral("%1: cannot set its permissions").arg(path));
    }
    if (file.write(xml) != xml.size() || !file.commit())
        return failed(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return true;
}
