// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/private/StringsTable.h>

#include "TestSupport.h"

#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Encodes text as UTF-16 in the given byte order, with a byte order mark only when asked.
QByteArray utf16(const QString &text, QStringEncoder::Encoding encoding, bool withMark)
{
    QStringEncoder encoder(encoding, withMark ? QStringEncoder::Flag::WriteBom
                                              : QStringEncoder::Flag::Default);
    return encoder.encode(text);
}

} // namespace

TEST(StringsTable, ReadsEntriesBetweenCommentsAndSpace)
{
    // Mixes a two-line block comment, a line comment, no space around "=", a space before ";", a
    // comment between entries, one entry spread over lines, and an empty value.
    const StringsTable table = StringsTable::fromData(
        "/* A heading comment\n   over two lines */\n"
        "\"IDS_COUNTRY_000\" = \"Afghanistan\";\n"
        "// a line comment\n"
        "  \"IDS_COUNTRY_001\"=\"Albania\" ; /* after */ \"spread\"\n=\n\"out\"\n;\n"
        "\"empty\" = \"\";");
    ASSERT_TRUE(table.isValid()) << qPrintable(table.errorString());
    EXPECT_EQ(table.count(), 4);
    EXPECT_EQ(table.value(u"IDS_COUNTRY_000"_s), u"Afghanistan"_s);
    EXPECT_EQ(table.value(u"IDS_COUNTRY_001"_s), u"Albania"_s);
    EXPECT_EQ(table.value(u"spread"_s), u"out"_s);
    EXPECT_TRUE(table.contains(u"empty"_s));
    EXPECT_EQ(table.value(u"empty"_s), u""_s);
    // An empty value is a non-null empty string, while a missing key gives a null string, so the
    // two can be told apart.
    EXPECT_FALSE(table.value(u"empty"_s).isNull());
    EXPECT_TRUE(table.value(u"missing"_s).isNull());
}

TEST(StringsTable, EmptyTextAndCommentsOnlyAreValidEmptyTables)
{
    // Empty text, whitespace only, and comments only each give a valid table with no entries.
    for (const QByteArray &data :
         {QByteArray(""), QByteArray(" \n\t"), QByteArray("/* nothing */ // here")}) {
        const StringsTable table = StringsTable::fromData(data);
        EXPECT_TRUE(table.isValid()) << data.constData();
        EXPECT_EQ(table.count(), 0);
    }
}

TEST(StringsTable, DecodesEscapes)
{
    struct Case
    {
        const char *escaped;
        QString expected;
    };
    const Case cases[] = {
        {R"(say \"hi\")", u"say \"hi\""_s},
        {R"(back\\slash)", u"back\\slash"_s},
        {R"(a\nb\tc\rd)", u"a\nb\tc\rd"_s},
        {R"(\a\b\f\v\?\')", u"\a\b\f\v?'"_s},
        {R"(caf\U00e9)", u"caf\u00e9"_s},
        {R"(\u4E2D\u56FD)", u"\u4e2d\u56fd"_s},
        {R"(\UD83D\UDE00)", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {R"(\101\102C)", u"ABC"_s},
        {R"(\0)", QString(QChar(0))},
        {"raw\nnewline", u"raw\nnewline"_s},
    };
    for (const Case &c : cases) {
        const StringsTable table =
            StringsTable::fromData(QByteArray("\"k\" = \"") + c.escaped + "\";");
        ASSERT_TRUE(table.isValid()) << c.escaped << ": " << qPrintable(table.errorString());
        EXPECT_EQ(table.value(u"k"_s), c.expected) << c.escaped;
    }
}

TEST(StringsTable, LaterEntryOfAKeyWins)
{
    // The same key twice keeps one entry, holding the later value.
    const StringsTable table = StringsTable::fromData("\"k\" = \"first\";\n\"k\" = \"second\";");
    ASSERT_TRUE(table.isValid());
    EXPECT_EQ(table.count(), 1);
    EXPECT_EQ(table.value(u"k"_s), u"second"_s);
}

TEST(StringsTable, ReadsUtf8AndUtf16WithByteOrderMarks)
{
    const QString text = u"/* \u4e2d */ \"IDS_STATE_000\" = \"\u4e0a\u6d77\u5e02 \u00e9\";"_s;
    // UTF-8 with and without a mark, then UTF-16 in both byte orders, each with its mark.
    const QByteArray encodings[] = {
        text.toUtf8(),
        QByteArray("\xEF\xBB\xBF") + text.toUtf8(),
        utf16(text, QStringEncoder::Utf16LE, true),
        utf16(text, QStringEncoder::Utf16BE, true),
    };
    for (const QByteArray &data : encodings) {
        const StringsTable table = StringsTable::fromData(data);
        ASSERT_TRUE(table.isValid()) << qPrintable(table.errorString());
        EXPECT_EQ(table.value(u"IDS_STATE_000"_s), u"\u4e0a\u6d77\u5e02 \u00e9"_s);
    }
}

TEST(StringsTable, RejectsMalformedTablesWholeWithTheLine)
{
    struct Case
    {
        QByteArray data;
        int line;
    };
    const QString text = u"\"k\" = \"v\";"_s;
    const Case cases[] = {
        {"\"a\" = \"1\";\n\"b\" = \"2\"\n\"c\" = \"3\";", 3}, // missing semicolon
        {"\"a\" \"1\";", 1},                                  // missing '='
        {"a = \"1\";", 1},                                    // unquoted key
        {"\"a\" = 1;", 1},                                    // unquoted value
        {"\"a\" = \"1\";\n\n\"b\" = \"never closed;", 3},     // unterminated string
        {"\"a\" = \"1\"; /* open", 1},                        // unterminated comment
        {"\"a\" = \"\\q\";", 1},                              // unknown escape
        {"\"a\" = \"\\U12G4\";", 1},                          // short \U
        {"\"a\" = \"1\"; \"b\" =", 1},                        // cut short
        {"\"a\";", 1},                                        // key alone
    };
    for (const Case &c : cases) {
        const StringsTable table = StringsTable::fromData(c.data);
        EXPECT_FALSE(table.isValid()) << c.data.constData();
        // A malformed table is rejected whole: even "a", which parsed before the fault, is absent.
        EXPECT_EQ(table.count(), 0) << c.data.constData();
        EXPECT_TRUE(table.value(u"a"_s).isNull());
        EXPECT_TRUE(table.errorString().startsWith(u"line %1:"_s.arg(c.line)))
            << c.data.constData() << " -> " << qPrintable(table.errorString());
    }
    // Text that is not in a supported encoding.
    for (const QByteArray &data :
         {QByteArray("\"k\" = \"\xC3\x28\";"),                 // invalid UTF-8
          utf16(text, QStringEncoder::Utf16LE, false),         // UTF-16 without its mark
          utf16(text, QStringEncoder::Utf16LE, true) + 'x'}) { // odd length
        const StringsTable table = StringsTable::fromData(data);
        EXPECT_FALSE(table.isValid());
        EXPECT_FALSE(table.errorString().isEmpty());
    }
}

TEST(StringsTable, FromFileReportsAMissingFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"Localizable.strings"_s);
    StringsTable table = StringsTable::fromFile(path);
    EXPECT_FALSE(table.isValid());
    // A missing file's error starts with its path.
    EXPECT_TRUE(table.errorString().startsWith(path));

    ASSERT_TRUE(TestSupport::writeAll(path, "\"k\" = \"v\";"));
    table = StringsTable::fromFile(path);
    EXPECT_TRUE(table.isValid());
    EXPECT_EQ(table.value(u"k"_s), u"v"_s);
    // An empty path gives an invalid table.
    EXPECT_FALSE(StringsTable::fromFile(QString()).isValid());
}
