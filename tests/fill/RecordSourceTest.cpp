// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/private/CellFormat.h>
#include <Quarvel/RecordFile.h>

#include "TestSupport.h"
#include "ZipBuilder.h"

#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace {

// The records of `data` as "NAME=value|NAME=value" lines, a bad record as
// "bad: reason", and the end as "end" or "error: reason".
QStringList readAllRecords(RecordFile &data)
{
    QStringList lines;
    // One record object serves every read; the line for each good result is built from it right
    // after the call.
    RecordSource::Record record;
    // Only EndOfData and ReadError end the loop. A BadRecord adds its line and the reading goes
    // on, so the records after a bad one still show.
    for (;;) {
        const RecordSource::ReadResult result = data.readRecord(&record);
        if (result == RecordSource::EndOfData) {
            lines.append(u"end"_s);
            return lines;
        }
        if (result == RecordSource::ReadError) {
            lines.append(u"error: "_s + data.errorString());
            return lines;
        }
        if (result == RecordSource::BadRecord) {
            lines.append(u"bad: "_s + data.errorString());
            continue;
        }
        // A record with no fields joins to an empty line, as the JSON element {} shows.
        QStringList fields;
        for (const RecordSource::Field &field : record)
            fields.append(field.name + u'=' + field.value);
        lines.append(fields.join(u'|'));
    }
}

// Each test gets its own temporary folder, removed with the fixture, so the files of one test
// never reach another.
class RecordFileTest : public testing::Test
{
protected:
    // Returns the path whether or not the write succeeds; a failed write is recorded as a failed
    // expectation and does not stop the test.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(writeAll(path, bytes));
        return path;
    }
    // Has the data script write a workbook of the given kind to name in the folder, and returns
    // its path. A non-zero exit fails the test, and the script's error output is shown with it.
    QString python(const QString &kind, const QString &name)
    {
        const QString path = m_folder.filePath(name);
        const ProcessResult result = run(QStringLiteral(QUARVEL_TEST_OFFICE_PYTHON),
                                         {QStringLiteral(QUARVEL_TEST_DATA_SCRIPT), kind, path});
        EXPECT_EQ(result.exitCode, 0) << result.err.constData();
        return path;
    }

    QTemporaryDir m_folder;
};

struct CsvCase
{
    const char *name;
    QByteArray bytes;
    QStringList expected; // header, then the records
};

// Prefixes the UTF-16 little-endian mark, bytes FF FE, by hand: the encoder is built without the
// flag that writes one.
QByteArray utf16WithMark(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return QByteArray("\xff\xfe") + QByteArray(encoder.encode(text));
}

} // namespace

TEST_F(RecordFileTest, ReadsCsvAsSpreadsheetsWriteIt)
{
    // The separator follows the header's, so in the semicolon case "Lyon, France" stays one value,
    // and in the tab case "Lyon;Paris" does too. Quoted fields turn doubled quotes into one and
    // keep their CR LF. Bytes that are not UTF-8, as in the Latin-1 case, still read as their
    // characters.
    const CsvCase cases[] = {
        {"comma",
         "NAME,CITY\nAnn,Lyon\nBob,Paris\n",
         {u"NAME,CITY"_s, u"NAME=Ann|CITY=Lyon"_s, u"NAME=Bob|CITY=Paris"_s, u"end"_s}},
        {"semicolon, CR LF, no last line end",
         "NAME;CITY\r\nAnn;Lyon, France",
         {u"NAME,CITY"_s, u"NAME=Ann|CITY=Lyon, France"_s, u"end"_s}},
        {"tab",
         "NAME\tCITY\nAnn\tLyon;Paris\n",
         {u"NAME,CITY"_s, u"NAME=Ann|CITY=Lyon;Paris"_s, u"end"_s}},
        {"quoted line breaks, quotes and separators",
         "NAME,ADDRESS\n\"Ann \"\"A\"\"\",\"1 Main St\r\nLyon, FR\"\n",
         {u"NAME,ADDRESS"_s, u"NAME=Ann \"A\"|ADDRESS=1 Main St\r\nLyon, FR"_s, u"end"_s}},
        {"UTF-8 with a byte-order mark",
         "\xef\xbb\xbf[CLIENT NAME],CITY\nZo\xc3\xab,Z\xc3\xbcrich\n",
         {u"[CLIENT NAME],CITY"_s, u"[CLIENT NAME]=Zo\u00eb|CITY=Z\u00fcrich"_s, u"end"_s}},
        {"UTF-16 with a byte-order mark",
         utf16WithMark(u"NAME;CITY\nZo\u00eb;\u5317\u4eac\n"_s),
         {u"NAME,CITY"_s, u"NAME=Zo\u00eb|CITY=\u5317\u4eac"_s, u"end"_s}},
        {"Latin-1",
         "NAME,CITY\nZo\xeb,Z\xfcrich\n",
         {u"NAME,CITY"_s, u"NAME=Zo\u00eb|CITY=Z\u00fcrich"_s, u"end"_s}},
        {"blank lines skipped, short record gives what it has",
         "NAME,CITY\n\n\nAnn\n\r\n",
         {u"NAME,CITY"_s, u"NAME=Ann"_s, u"end"_s}},
        {"more values than headers",
         "NAME\nAnn,Lyon\nBob,\n",
         {u"NAME"_s, u"bad: line 2 has 2 fields, and the header names 1"_s, u"NAME=Bob"_s,
          u"end"_s}},
    };
    for (const CsvCase &test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh reader for each case; every case overwrites the same data.csv.
        RecordFile data;
        ASSERT_TRUE(data.open(write(u"data.csv"_s, test.bytes))) << qPrintable(data.errorString());
        EXPECT_EQ(data.kind(), RecordFile::Csv);
        // The first entry is the header names joined with commas, whatever the file's separator,
        // followed by the lines of readAllRecords.
        EXPECT_EQ(QStringList{data.fieldNames().join(u',')} + readAllRecords(data), test.expected);
    }
}

TEST_F(RecordFileTest, ReadsJsonArraysAndObjects)
{
    RecordFile data;
    // Numbers keep the text they were written with (1.50, not 1.5), true reads as "true", a null
    // field is left out, and the escaped surrogate pair becomes one character.
    ASSERT_TRUE(data.open(write(u"data.json"_s, R"([
        {"CLIENT NAME": "Acme \"Ltd\"\n\u00e9\ud83d\ude00", "AMOUNT": 1.50, "VIP": true, "GONE": null},
        {"CLIENT NAME": "Zed", "ITEMS": [1, 2]},
        "not an object",
        {}
    ])")));
    EXPECT_EQ(data.kind(), RecordFile::Json);
    // An array value and a non-object element each make a bad record, and the reading goes on; the
    // empty object makes a record with no fields.
    EXPECT_EQ(readAllRecords(data),
              (QStringList{u"CLIENT NAME=Acme \"Ltd\"\n\u00e9\U0001F600|AMOUNT=1.50|VIP=true"_s,
                           u"bad: the value of \"ITEMS\" is an array, not a text or a number"_s,
                           u"bad: the element is not an object"_s, u""_s, u"end"_s}));

    // The same reader opens a second file; a single top-level object reads as one record.
    ASSERT_TRUE(data.open(write(u"one.json"_s, R"({"[X]": "y"})")));
    EXPECT_EQ(readAllRecords(data), (QStringList{u"[X]=y"_s, u"end"_s}));
}

TEST_F(RecordFileTest, ShowsXlsxCellsAsTheirFormatsSay)
{
    const QString workbook = python(u"xlsx"_s, u"clients.xlsx"_s);
    RecordFile data;
    ASSERT_TRUE(data.open(workbook, u"Clients"_s)) << qPrintable(data.errorString());
    EXPECT_EQ(data.kind(), RecordFile::Xlsx);
    // Field names come from the first row as written, brackets included, as [AMOUNT] shows.
    EXPECT_EQ(data.fieldNames(), (QStringList{u"CLIENT NAME"_s, u"[AMOUNT]"_s, u"DUE"_s, u"RATE"_s,
                                              u"COUNT"_s, u"TIME"_s, u"PLAIN"_s}));
    EXPECT_EQ(readAllRecords(data),
              (QStringList{u"CLIENT NAME=Acme Ltd|[AMOUNT]=EUR 1,234.50|DUE=14 March 2026|"
                           "RATE=17.5%|COUNT=3|TIME=9:05 AM|PLAIN=0.1"_s,
                           u"CLIENT NAME=Zed & Co|[AMOUNT]=minus 42.00|DUE=01 January 2000|"
                           "RATE=100.0%|COUNT=1,500,000|TIME=5:30 PM|PLAIN=1.2345678901E+13"_s,
                           // openpyxl stores no computed value for the formula;
                           // blank cells at the row's end are empty values
                           // too, as blank cells between values are.
                           u"CLIENT NAME=Line one\nLine two|[AMOUNT]=|DUE=|RATE=|COUNT=|"
                           "TIME=|PLAIN="_s,
                           u"end"_s}));

    // The first sheet by default; a sheet that is not there is named.
    ASSERT_TRUE(data.open(workbook));
    EXPECT_EQ(readAllRecords(data), (QStringList{u"NOTE=first sheet"_s, u"end"_s}));
    EXPECT_FALSE(data.open(workbook, u"Missing"_s));
    // Only the end of the message is matched, since open errors begin with the file's path, as the
    // hostile cases check.
    EXPECT_TRUE(data.errorString().endsWith(
        u"the workbook has no sheet \"Missing\" (its sheets: Notes, Clients)"_s))
        << qPrintable(data.errorString());
}

TEST_F(RecordFileTest, ReadsOdsAsItShows)
{
    RecordFile data;
    ASSERT_TRUE(data.open(python(u"ods"_s, u"clients.ods"_s))) << qPrintable(data.errorString());
    // Runs of spaces in a cell stay as written, and the amount reads as the text the cell shows,
    // with its decimal comma and currency sign.
    EXPECT_EQ(data.kind(), RecordFile::Ods);
    // A row repeated twice is two records; a thousand empty rows are none.
    EXPECT_EQ(readAllRecords(data),
              (QStringList{u"CLIENT NAME=Acme|CITY=Lyon"_s, u"CLIENT NAME=Acme|CITY=Lyon"_s,
                           u"CLIENT NAME=Two   spaces|CITY=3,50 \u20ac"_s, u"end"_s}));
}

TEST(CellFormat, ShowsNumbersAsTheFormatCodeSays)
{
    struct Case
    {
        double value;
        const char *code;
        const char *shown;
    };
    // An empty code shows 0.1 + 0.2 as 0.3, not as its binary float digits. 0.256 under "0%" is
    // 25.6%, rounded to 26%. 45000.75 is serial 45000 plus three quarters of a day, 18:00. Serials
    // 60 and 61 give 1900-02-28 and 1900-03-01, so no 29 February 1900 is shown.
    const Case cases[] = {
        {3, "General", "3"},
        {0.1 + 0.2, "", "0.3"},
        {1234.567, "#,##0.00", "1,234.57"},
        {-1234.567, "#,##0.00", "-1,234.57"},
        {-5, "0.00;(0.00)", "(5.00)"},
        {0, "0.00;-0.00;\"nothing\"", "nothing"},
        {0.256, "0%", "26%"},
        {2.5, "[$\u20ac-407] #,##0.00", "\u20ac 2.50"},
        {2.5, "[Red]0.0\\ \"kg\"", "2.5 kg"},
        {45000, "yyyy-mm-dd", "2023-03-15"},
        {45000.75, "d/m/yy hh:mm", "15/3/23 18:00"},
        {60, "yyyy-mm-dd", "1900-02-28"},
        {61, "yyyy-mm-dd", "1900-03-01"},
        {1.5, "0.#", "1.5"},
        {2, "0.##", "2"},
        {12345, "0.00E+00", "12345"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.code);
        EXPECT_EQ(CellFormat::display(test.value, QString::fromUtf8(test.code)),
                  QString::fromUtf8(test.shown));
    }
    // With the third argument true, serial 0 shows as 1904-01-01.
    EXPECT_EQ(CellFormat::display(0, u"yyyy-mm-dd"_s, true), u"1904-01-01"_s);
}

// Hostile data: each gets a clear error and costs no more than its bounds.
TEST_F(RecordFileTest, RefusesHostileData)
{
    QByteArray manyColumns = "A";
    for (int i = 0; i < 1000000; ++i)
        manyColumns += ",c";
    QByteArray longLine = "NAME\n\"";
    longLine += QByteArray(64 << 20, 'x');
    // Here 100000 opening brackets are followed by as many closing ones; the error names the byte
    // at which the depth bound is passed.
    QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    QByteArray deepValue = "[{\"A\": " + QByteArray(100000, '{');
    const QByteArray document = "<w:document/>";
    // The entry holds 20 << 20 bytes of spaces but declares only 4096, so unpacking it goes past
    // its declared size.
    ZipBuilder::Entry bomb{"xl/workbook.xml", QByteArray(20 << 20, ' ')};
    bomb.declaredSize = 4096;
    const QByteArray bombed = ZipBuilder().add("[Content_Types].xml", "<Types/>").add(bomb).build();

    struct Case
    {
        const char *name;
        QString file;
        QByteArray bytes;
        bool opens; // the header reads, the records fail
        QString error;
    };
    // The NUL case passes its length, 9, so that the QByteArray keeps the bytes after the NUL
    // instead of stopping at it.
    const Case cases[] = {
        {"a million columns", u"wide.csv"_s, manyColumns, false,
         u"the record on line 1 has more than 10000 fields"_s},
        {"a 64 MiB line", u"long.csv"_s, longLine, true,
         u"the record that starts on line 2 is longer than 16777216 characters"_s},
        {"NUL bytes", u"nul.csv"_s, QByteArray("NAME\nA\0B\n", 9), false,
         u"the data holds a NUL character: it is not text (UTF-16 needs a byte-order mark)"_s},
        {"an unclosed quote", u"open.csv"_s, "NAME,CITY\nAnn,\"Lyon\nBob,Paris\n", true,
         u"the quoted field that starts on line 2 is never closed"_s},
        {"JSON nested 10^5 deep", u"deep.json"_s, deep, true,
         u"the JSON nests deeper than 512 levels (at byte 514)"_s},
        {"a JSON value nested 10^5 deep", u"deep-value.json"_s, deepValue, true,
         u"the JSON nests deeper than 512 levels (at byte 520)"_s},
        {"an XLSX bomb", u"bomb.xlsx"_s, bombed, false,
         u"the package's entry \"xl/workbook.xml\" unpacks to more than it declares"_s},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        RecordFile data;
        const QString path = write(test.file, test.bytes);
        ASSERT_EQ(data.open(path), test.opens) << qPrintable(data.errorString());
        if (test.opens) {
            const QStringList records = readAllRecords(data);
            // The error is the last line, since a ReadError ends readAllRecords. Only the 64 MiB
            // line passes the 32 << 20 size check below; stopping at its 16 MiB bound leaves the
            // reading about a quarter of the way through.
            EXPECT_EQ(records.constLast(), u"error: "_s + test.error);
            // The reading stopped at the bound, far from the end.
            if (test.bytes.size() > (32 << 20))
                EXPECT_LT(data.progress(), 0.5);
        } else {
            // An open error is the path, then ": ", then the reason.
            EXPECT_EQ(data.errorString(), path + u": "_s + test.error);
        }
    }
}

TEST_F(RecordFileTest, ReadsNoFifoOrDevice)
{
    const QString fifo = m_folder.filePath(u"fifo"_s);
    // mkfifo makes a named pipe that only its owner can read and write (0600); the test needs the
    // pipe to exist.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // /dev/zero never reaches an end, and a FIFO waits for a writer; open refuses both with the
    // same message.
    for (const QString &path : {fifo, u"/dev/zero"_s}) {
        RecordFile data;
        EXPECT_FALSE(data.open(path)); // and returns: nothing writes to the FIFO
        EXPECT_EQ(data.errorString(), path + u": not a regular file"_s);
    }
}
