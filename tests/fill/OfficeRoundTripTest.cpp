// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
//
// Templates written by independent writers (python-docx, openpyxl, odfpy)
// with placeholders split on purpose, filled, then read back by the same
// libraries and opened by LibreOffice.

#include "OfficeReplacements.h"
#include "TestSupport.h"

#include <Quarvel/TemplateFiller.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList Documents{u"letter.docx"_s, u"sheet.xlsx"_s, u"letter.odt"_s, u"sheet.ods"_s};

// "letter.docx" filled is "filled-letter-docx.docx": LibreOffice names its
// output after the document, and the letters come as DOCX and ODT.
QString filledName(const QString &name)
{
    const QString suffix = name.section(u'.', -1);
    return u"filled-%1-%2.%2"_s.arg(name.section(u'.', 0, 0), suffix);
}

QJsonObject readBack(const QString &path)
{
    const TestSupport::ProcessResult result =
        TestSupport::run(QStringLiteral(QUARVEL_TEST_OFFICE_PYTHON),
                         {QStringLiteral(QUARVEL_TEST_OFFICE_SCRIPT), u"read"_s, path});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    return QJsonDocument::fromJson(result.out).object();
}

class OfficeRoundTrip : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir;
        const TestSupport::ProcessResult written = TestSupport::run(
            QStringLiteral(QUARVEL_TEST_OFFICE_PYTHON),
            {QStringLiteral(QUARVEL_TEST_OFFICE_SCRIPT), u"write"_s, s_folder->path()});
        ASSERT_EQ(written.exitCode, 0) << written.err.constData();
        for (const QString &name : Documents) {
            TemplateFiller filler(OfficeReplacements);
            const QByteArray original = TestSupport::readAll(s_folder->filePath(name));
            ASSERT_TRUE(filler.fill(original)) << filler.errorString().toStdString();
            ASSERT_TRUE(TestSupport::writeAll(s_folder->filePath(filledName(name)),
                                              filler.filledDocument()));
        }
    }
    static void TearDownTestSuite() { delete s_folder; }

    // The entries of the original and the filled package: the same names in
    // the same order and compression, equal content except for `changed`.
    static void expectOtherEntriesEqual(const QString &name, const QStringList &changed)
    {
        const QJsonArray before = readBack(s_folder->filePath(name))["entries"_L1].toArray();
        const QJsonArray after =
            readBack(s_folder->filePath(filledName(name)))["entries"_L1].toArray();
        ASSERT_EQ(before.size(), after.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            const QJsonObject a = before.at(i).toObject();
            const QJsonObject b = after.at(i).toObject();
            const QString entry = a["name"_L1].toString();
            EXPECT_EQ(entry, b["name"_L1].toString());
            EXPECT_EQ(a["compression"_L1], b["compression"_L1]) << entry.toStdString();
            if (changed.contains(entry))
                EXPECT_NE(a["content"_L1], b["content"_L1]) << entry.toStdString();
            else
                EXPECT_EQ(a["content"_L1], b["content"_L1]) << entry.toStdString();
        }
    }

    static QJsonObject filled(const QString &name)
    {
        return readBack(s_folder->filePath(filledName(name)));
    }

    static inline QTemporaryDir *s_folder = nullptr;
};

QString textOf(const QJsonValue &paragraph)
{
    return paragraph["text"_L1].toString();
}

// The comment that the ODT letter has on part of "[YOUR NAME]", as odfpy
// reads it from `letter`: still there, with the end of its range.
void expectCommentKept(const QJsonObject &letter)
{
    const QJsonArray comments = letter["annotations"_L1].toArray();
    ASSERT_EQ(comments.size(), 1);
    EXPECT_EQ(comments[0]["name"_L1].toString(), u"check"_s);
    EXPECT_EQ(comments[0]["text"_L1].toString(), u"Is this the right name?"_s);
    EXPECT_EQ(letter["annotation_ends"_L1].toArray(), QJsonArray{u"check"_s});
}

} // namespace

TEST_F(OfficeRoundTrip, Docx)
{
    const QJsonObject document = filled(u"letter.docx"_s);
    const QJsonArray body = document["body"_L1].toArray();
    EXPECT_EQ(textOf(body[0]), u"Dear Jane Doe,"_s);
    // The split placeholder takes the formatting of its first run.
    const QJsonArray signedRuns = body[1]["runs"_L1].toArray();
    ASSERT_EQ(signedRuns.size(), 4);
    EXPECT_EQ(signedRuns[1]["text"_L1].toString(), u"Jane Doe"_s);
    EXPECT_TRUE(signedRuns[1]["italic"_L1].toBool());
    EXPECT_FALSE(signedRuns[1]["bold"_L1].toBool());
    EXPECT_EQ(signedRuns[2]["text"_L1].toString(), u""_s);
    EXPECT_EQ(signedRuns[3]["text"_L1].toString(), u" of Lyon & <Villeurbanne>."_s);
    EXPECT_EQ(textOf(body[2]), u"Lyon & <Villeurbanne>"_s);
    EXPECT_FALSE(body[2]["runs"_L1][0]["underline"_L1].toBool());
    EXPECT_EQ(textOf(body[3]), u"1 Main Street\nSpringfield"_s);
    EXPECT_EQ(textOf(body[4]), u"Untouched [NOT A PLACEHOLDER] text."_s);
    EXPECT_EQ(textOf(document["cells"_L1][1]), u" Acme "_s);
    EXPECT_EQ(textOf(document["header"_L1][0]), u"Jane Doe - "_s);
    EXPECT_EQ(textOf(document["footer"_L1][0]), u"Lyon & <Villeurbanne>"_s);
    for (const QJsonValue &text : document["texts"_L1].toArray()) {
        EXPECT_FALSE(text.toString().contains(u"[YOUR"_s)) << text.toString().toStdString();
        EXPECT_FALSE(text.toString().contains(u"[VOTRE"_s)) << text.toString().toStdString();
    }
    expectOtherEntriesEqual(u"letter.docx"_s,
                            {u"word/document.xml"_s, u"word/header1.xml"_s, u"word/footer1.xml"_s});
}

TEST_F(OfficeRoundTrip, Xlsx)
{
    const QJsonObject workbook = filled(u"sheet.xlsx"_s);
    const QJsonObject cells = workbook["cells"_L1].toObject();
    EXPECT_EQ(cells["A1"_L1]["value"_L1].toString(), u"Jane Doe"_s);
    EXPECT_TRUE(cells["A1"_L1]["bold"_L1].toBool());
    EXPECT_EQ(cells["A2"_L1]["value"_L1].toString(), u"Lives in Lyon & <Villeurbanne>"_s);
    EXPECT_EQ(cells["A3"_L1]["value"_L1].toString(), u"1 Main Street\nSpringfield"_s);
    EXPECT_EQ(cells["B1"_L1]["value"_L1].toInt(), 42);
    EXPECT_EQ(cells["B2"_L1]["value"_L1].toString(), u"Untouched"_s);
    // Print headers and footers, as openpyxl reads them: its own codes kept,
    // "&" in a value written "&&" (which openpyxl leaves doubled).
    const QJsonObject headers = workbook["headers"_L1].toObject();
    const QJsonObject left = headers["oddHeader"_L1]["left"_L1].toObject();
    EXPECT_EQ(left["text"_L1].toString(), u"Jane Doe"_s);
    EXPECT_EQ(left["font"_L1].toString(), u"Arial,Bold"_s);
    EXPECT_EQ(left["size"_L1].toInt(), 14);
    EXPECT_EQ(headers["oddHeader"_L1]["center"_L1]["text"_L1].toString(), u"Page &P of &N"_s);
    EXPECT_EQ(headers["oddHeader"_L1]["right"_L1]["text"_L1].toString(),
              u"Lyon && <Villeurbanne>"_s);
    EXPECT_EQ(headers["oddFooter"_L1]["center"_L1]["text"_L1].toString(), u" Acme &I"_s);
    EXPECT_EQ(headers["firstHeader"_L1]["center"_L1]["text"_L1].toString(),
              u"1 Main Street\nSpringfield"_s);
    // openpyxl writes its strings inline, in the worksheet.
    expectOtherEntriesEqual(u"sheet.xlsx"_s, {u"xl/worksheets/sheet1.xml"_s});
}

TEST_F(OfficeRoundTrip, OpenDocument)
{
    for (const QString &name : {u"letter.odt"_s, u"sheet.ods"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QJsonArray paragraphs = filled(name)["paragraphs"_L1].toArray();
        ASSERT_EQ(paragraphs.size(), 4);
        EXPECT_EQ(textOf(paragraphs[0]), u"Dear Jane Doe,"_s);
        EXPECT_EQ(textOf(paragraphs[1]), u"Signed: Jane Doe of Lyon & <Villeurbanne>."_s);
        // The bold span held the placeholder's end only: it is empty now.
        EXPECT_EQ(paragraphs[1]["spans"_L1].toArray(), QJsonArray{u""_s});
        EXPECT_EQ(textOf(paragraphs[2]), u"1 Main Street\nSpringfield"_s);
        EXPECT_EQ(textOf(paragraphs[3]), u"Untouched [NOT A PLACEHOLDER] text."_s);
        // mimetype stays first and stored (compression 0).
        expectOtherEntriesEqual(name, {u"content.xml"_s});
    }
    // The letter's comment inside "[YOUR NAME]" did not hide it, and is kept.
    const QJsonObject letter = filled(u"letter.odt"_s);
    expectCommentKept(letter);
}

// LibreOffice opens each filled document and finds the values: one run for
// the text documents, one for the spreadsheets, in a profile of their own.
TEST_F(OfficeRoundTrip, LibreOfficeOpensTheFilledDocuments)
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (tools/install-dependencies --tests)";
    QTemporaryDir output;
    const QString profile = u"-env:UserInstallation=file://"_s + output.filePath(u"profile"_s);
    const auto convert = [&](const QString &filter, const QStringList &names) {
        QStringList arguments{profile, u"--headless"_s, u"--convert-to"_s,
                              filter,  u"--outdir"_s,   output.path()};
        for (const QString &name : names)
            arguments.append(s_folder->filePath(filledName(name)));
        const TestSupport::ProcessResult result = TestSupport::run(soffice, arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    };
    convert(u"txt:Text (encoded):UTF8"_s, {u"letter.docx"_s, u"letter.odt"_s});
    // The ODT letter saved again by LibreOffice keeps its comment.
    convert(u"odt"_s, {u"letter.odt"_s});
    const QJsonObject saved = readBack(output.filePath(filledName(u"letter.odt"_s)));
    EXPECT_EQ(textOf(saved["paragraphs"_L1][0]), u"Dear Jane Doe,"_s);
    expectCommentKept(saved);
    convert(u"csv:Text - txt - csv (StarCalc):44,34,76"_s, {u"sheet.xlsx"_s, u"sheet.ods"_s});
    // A spreadsheet's print headers and footers show in its PDF only.
    convert(u"pdf"_s, {u"sheet.xlsx"_s});
    for (const QString &name : {u"filled-letter-docx.txt"_s, u"filled-letter-odt.txt"_s,
                                u"filled-sheet-xlsx.csv"_s, u"filled-sheet-ods.csv"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QString text = QString::fromUtf8(TestSupport::readAll(output.filePath(name)));
        EXPECT_TRUE(text.contains(u"Jane Doe"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"Lyon & <Villeurbanne>"_s));
        EXPECT_TRUE(text.contains(u"Springfield"_s));
        EXPECT_FALSE(text.contains(u"[YOUR"_s));
    }
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed (tools/install-dependencies --tests)";
    const TestSupport::ProcessResult pdf =
        TestSupport::run(pdftotext, {output.filePath(u"filled-sheet-xlsx.pdf"_s), u"-"_s});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err.constData();
    const QString printed = QString::fromUtf8(pdf.out);
    // The first page has the first page's header, the second the odd pages'
    // header and footer.
    for (const QString &shown : {u"1 Main Street"_s, u"Springfield"_s, u"Lyon & <Villeurbanne>"_s,
                                 u"Page 2 of 2"_s, u"Acme"_s})
        EXPECT_TRUE(printed.contains(shown)) << shown.toStdString() << printed.toStdString();
    EXPECT_FALSE(printed.contains(u"[YOUR"_s)) << printed.toStdString();
    EXPECT_FALSE(printed.contains(u"&&"_s)) << printed.toStdString();
}
