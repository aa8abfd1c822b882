#pragma once

#include <Quarvel/quarvel_export.h>

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QVariant>

#include <optional>

// Property-list files (XML or binary) read into QVariant values and written
// back as XML, through libplist.
//
//   string  <-> QString          integer <-> int, or qlonglong beyond 32 bits
//   real    <-> double           true/false <-> bool
//   date    <-> QDateTime (UTC)  data <-> QByteArray
//   array   <-> QVariantList     dict <-> QVariantMap
//
// Writing also takes the other integer types, QStringList, QVariantHash and
// QDate. Dates are written to the second, and must lie in the years 0 to
// 9999 (four-digit years in XML). A keyed-archive UID, which
// only binary lists hold, reads as a dictionary {"CF$UID": n}, the form XML
// gives it.
class PropertyList
{
public:
    PropertyList() = delete;

    // The value held by an XML or binary property list; an invalid QVariant
    // when the bytes are not one.
    static QVariant fromData(const QByteArray &data);
    static QVariant readFile(const QString &path);

    // The XML form of `value`; a null QByteArray when it holds something a
    // property list cannot (an invalid QVariant, a text with a NUL character,
    // an unsigned number above 2^63 - 1, a date out of range, another type).
    static QByteArray toXml(const QVariant &value);

    // Writes the XML form of `value` to `path` atomically: to a temporary
    // file beside it that then takes the old file's place, so the old file
    // stays whole when anything fails. With `permissions`, the new file gets
    // them; without, an existing file's permissions are kept. On failure,
    // `error` (when given) says why.
    static bool writeFile(const QString &path, const QVariant &value,
                          std::optional<QFileDevice::Permissions> permissions = std::nullopt,
                          QString *error = nullptr);
};
