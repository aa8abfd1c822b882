// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// A strings table: the localization files made of lines such as
//
//     /* a comment */
//     "IDS_COUNTRY_000" = "Afghanistan"; // another comment
//
// in UTF-8 (with or without a byte-order mark) or UTF-16 with a byte-order
// mark. Keys and values are quoted; inside the quotes \" \' \\ \a \b \f \n \r
// \t \v \? are escapes, \UXXXX or \uXXXX is a UTF-16 code unit in hexadecimal
// and \ followed by up to three octal digits is a character code. Anything
// else, such as a missing semicolon or an unquoted word, makes the whole
// table invalid. A key given twice keeps its last value.
class StringsTable
{
public:
    StringsTable() = default;

    static StringsTable fromData(const QByteArray &data);
    // An invalid table when the file cannot be read or is malformed.
    static StringsTable fromFile(const QString &path);

    bool isValid() const { return m_valid; }
    // Why the table is invalid ("line 3: expected ';'"); "" when it is valid.
    QString errorString() const { return m_error; }

    // The value of `key`; a null text when the key is absent or the table invalid.
    QString value(const QString &key) const { return m_entries.value(key); }
    bool contains(const QString &key) const { return m_entries.contains(key); }
    qsizetype count() const { return m_entries.size(); }
    // The keys, in no particular order.
    QStringList keys() const { return m_entries.keys(); }

private:
    QHash<QString, QString> m_entries;
    QString m_error;
    bool m_valid = false;
};
