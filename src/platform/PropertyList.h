// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QVariant>

#include <optional>

// Property-list files (XML or binary) read into QVariant values and written
// back as XML: XML is read with libxml2 (see XmlPropertyListReader), binary
// lists and writing go through libplist.
//
//   string  <-> QString          integer <-> int, or qlonglong beyond 32 bits,
//   real    <-> double                       or qulonglong from 2^63 on
//   date    <-> QDateTime (UTC)  true/false <-> bool
//   array   <-> QVariantList     data <-> QByteArray
//   dict    <-> QVariantMap
//
// Writing also takes the other integer types, QStringList, QVariantHash and
// QDate. Dates are written to the second, and must lie in the years 0 to
// 9999 (four-digit years in XML); a binary list's dates beyond those read as
// the nearest that can be written. A keyed-archive UID, which only binary
// lists hold, reads as a dictionary {"CF$UID": n}, the form XML gives it.
//
// Characters that XML 1.0 cannot carry (U+0000, the other control characters
// but tab, line feed and carriage return, U+FFFE, U+FFFF, lone surrogates) are
// written as U+FFFD in texts and keys, so that one such character never makes
// a list unwritable or unreadable to other programs. Texts read keep U+0000,
// but for the ASCII texts of binary lists, where it reads as U+FFFD (the rest
// of the text is kept).
//
// Hostile input is refused before anything walks it recursively: lists nested
// deeper than MaxDepth, binary lists whose shared objects would multiply when
// read or that refer to themselves, and keys holding U+0000.
class PropertyList
{
public:
    PropertyList() = delete;

    // The deepest nesting of arrays and dictionaries read or written: a list
    // nested deeper is refused, before anything walks it recursively.
    static constexpr int MaxDepth = 512;

    // The dates that can be written, in milliseconds since 1970: the years 0
    // to 9999, the four-digit years of the XML form.
    static constexpr qint64 FirstDateMSecs = -62167219200000LL; // 0000-01-01T00:00:00Z
    static constexpr qint64 LastDateMSecs = 253402300799000LL;  // 9999-12-31T23:59:59Z

    // The value held by an XML or binary property list; an invalid QVariant
    // when the bytes are not one, and then `error` (when given) says why, in
    // one line ("XML syntax error at line 12: ..."). An integer that no
    // 64-bit form holds is damage, not the nearest number. readFile() reads
    // an XML list in pieces as it parses it, never holding the whole text.
    static QVariant fromData(const QByteArray &data, QString *error = nullptr);
    static QVariant readFile(const QString &path, QString *error = nullptr);

    // The XML form of `value`; a null QByteArray when it holds something a
    // property list cannot (an invalid QVariant, a date out of range, nesting
    // deeper than MaxDepth, another type).
    static QByteArray toXml(const QVariant &value);

    // Writes the XML form of `value` to `path` atomically (see AtomicFile):
    // to a temporary file beside it that then takes the old file's place, so
    // the old file stays whole when anything fails, and what killed writes
    // left there is removed. With `permissions`, the new file gets them;
    // without, an existing file's permissions are kept. On failure, `error`
    // (when given) says why.
    static bool writeFile(const QString &path, const QVariant &value,
                          std::optional<QFileDevice::Permissions> permissions = std::nullopt,
                          QString *error = nullptr);
};
