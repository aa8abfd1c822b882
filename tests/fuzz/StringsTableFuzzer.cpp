// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
// Strings tables: a table that reads, written out again with escapes for
// quotes, backslashes and every character outside printable ASCII, in UTF-8
// and in UTF-16 with a byte-order mark, reads back with the same entries.

#include <Quarvel/private/StringsTable.h>

#include "FuzzSupport.h"

using namespace Qt::StringLiterals;

using namespace FuzzSupport;

namespace {

QString quoted(const QString &text)
{
    QString out = u"\""_s;
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'"' || unit == u'\\')
            out += QLatin1Char('\\') + c;
        else if (unit < 0x20 || unit >= 0x7F)
            out += u"\\U%1"_s.arg(unit, 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

QString written(const StringsTable &table)
{
    QString text = u"/* written again */\n"_s;
    for (const QString &key : table.keys())
        text += quoted(key) + u" = "_s + quoted(table.value(key)) + u";\n"_s;
    return text;
}

bool sameEntries(const StringsTable &a, const StringsTable &b)
{
    if (!b.isValid() || a.count() != b.count())
        return false;
    for (const QString &key : a.keys()) {
        if (!b.contains(key) || b.value(key) != a.value(key))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const StringsTable table = StringsTable::fromData(bytes(data, size));
    require(table.isValid() == table.errorString().isEmpty(), "an error is given when invalid");
    if (!table.isValid())
        return 0;
    const QString text = written(table);
    require(sameEntries(table, StringsTable::fromData(text.toUtf8())),
            "the table written in UTF-8 reads back the same");
    QByteArray utf16("\xFF\xFE");
    for (QChar c : text) {
        utf16 += char(c.unicode() & 0xFF);
        utf16 += char(c.unicode() >> 8);
    }
    require(sameEntries(table, StringsTable::fromData(utf16)),
            "the table written in UTF-16 reads back the same");
    return 0;
}
