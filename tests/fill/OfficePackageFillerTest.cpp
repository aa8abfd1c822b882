// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
//
// Office packages built in the test: how placeholders are found across the
// markup of each format, how values are written, and hostile packages.

#include "OfficeReplacements.h"
#include "ZipBuilder.h"

#include <Quarvel/private/ZipPackage.h>
#include <Quarvel/TemplateFiller.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds small Office packages in memory and checks how the template filler finds and replaces
// bracketed placeholders in Word, spreadsheet and OpenDocument markup. It also checks which
// package entries come out changed, and that malformed or oversized packages are refused. Each
// test builds a package with the shown zip builder, runs the filler, then reopens the result with
// the private zip reader. It compares single entries with the expected markup, or compares raw
// record bytes. The anonymous-namespace helpers hold no state: the fill helper makes a new filler
// for each call and copies out its result, error and report. This constant names the main document
// and the footnotes part, and only parts named here are filled.
const QByteArray WordContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/><Override PartName="/word/footnotes.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml"/></Types>)";

// Names the workbook, shared strings and first worksheet parts. Detection reads the workbook's
// content type from here, so a spreadsheet package needs no mimetype entry.
const QByteArray SheetContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)";

// Wraps a body fragment in the Word document root with the usual w prefix. Expected results go
// through the same wrapper, so a comparison fails only on a change inside the body.
QByteArray wordBody(const QByteArray &body)
{
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           "\n"
           R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" +
           body + "</w:body></w:document>";
}

// A Word package of content types, main document and picture. The picture is added with the third
// argument false, as the mimetype is elsewhere, so the tests can check that the filler returns its
// bytes unchanged.
QByteArray docx(const QByteArray &body, const QByteArray &picture = "picture bytes")
{
    return ZipBuilder()
        .add("[Content_Types].xml", WordContentTypes)
        .add("word/document.xml", wordBody(body))
        .add("word/media/image1.png", picture, false)
        .build();
}

// An OpenDocument text package whose mimetype entry is added first with compression off. The
// content wrapper declares only the office and text prefixes, so tests that use other prefixes
// declare them inline.
QByteArray odt(const QByteArray &paragraphs)
{
    return ZipBuilder()
        .add("mimetype", "application/vnd.oasis.opendocument.text", false)
        .add(
            "content.xml",
            R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:text>)" +
                paragraphs + "</office:text></office:body></office:document-content>")
        .build();
}

// The content of `name` in `package`, inflated; a null array if it is not
// there.
QByteArray entry(const QByteArray &package, const QByteArray &name)
{
    ZipPackage zip;
    // A package that does not open also gives a null array, the same as a missing name.
    if (!zip.open(package))
        return QByteArray();
    // A negative index is how the reader reports a name it does not hold.
    const qsizetype index = zip.indexOf(name);
    return index < 0 ? QByteArray() : zip.read(index);
}

// A part before and after filling.
struct PartCase
{
    const char *what;
    QByteArray before;
    QByteArray after;
};

// Holds everything one fill call leaves behind, whether or not it succeeded. The refusal tests can
// then check both the error text and that no document was produced.
struct Filled
{
    bool ok = false;
    QByteArray document;
    QString error;
    FillReport report;
};

// The format defaults to unknown so the filler detects it from the package. The refusal tests pass
// Docx so that detection is not what rejects a package.
Filled fill(const QByteArray &document,
            TemplateFiller::Format format = TemplateFiller::UnknownFormat)
{
    TemplateFiller filler(OfficeReplacements);
    Filled result;
    // The document, error and report are read even after a failed fill. On failure the refusal
    // cases expect the document to be empty.
    result.ok = filler.fill(document, format);
    result.document = filler.filledDocument();
    result.error = filler.errorString();
    result.report = filler.report();
    return result;
}

} // namespace

TEST(OfficePackageFiller, DetectsEachPackageFromItsContent)
{
    // Word is told apart from OpenDocument by content: the Word package has content types and no
    // mimetype entry, the ODT the reverse.
    EXPECT_EQ(TemplateFiller::detectFormat(docx("<w:p/>")), TemplateFiller::Docx);
    EXPECT_EQ(TemplateFiller::detectFormat(odt("<text:p/>")), TemplateFiller::Odt);
    QByteArray macroTypes = WordContentTypes;
    // A macro-enabled main content type is still reported as Docx, so detection accepts more than
    // the plain document type.
    macroTypes.replace(
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
        "application/vnd.ms-word.document.macroEnabled.main+xml");
    const QByteArray docm = ZipBuilder()
                                .add("[Content_Types].xml", macroTypes)
                                .add("word/document.xml", wordBody("<w:p/>"))
                                .build();
    EXPECT_EQ(TemplateFiller::detectFormat(docm), TemplateFiller::Docx);
    const QByteArray sheet = ZipBuilder()
                                 .add("[Content_Types].xml", SheetContentTypes)
                                 .add("xl/workbook.xml", "<workbook/>")
                                 .build();
    EXPECT_EQ(TemplateFiller::detectFormat(sheet), TemplateFiller::Xlsx);
    // An ODS template mimetype is enough on its own; the package holds no other entry.
    const QByteArray spreadsheet =
        ZipBuilder()
            .add("mimetype", "application/vnd.oasis.opendocument.spreadsheet-template", false)
            .build();
    EXPECT_EQ(TemplateFiller::detectFormat(spreadsheet), TemplateFiller::Ods);
    // An OpenDocument presentation is a valid package but not a fillable format, so it is reported
    // as unknown rather than as Odt.
    const QByteArray presentation =
        ZipBuilder()
            .add("mimetype", "application/vnd.oasis.opendocument.presentation", false)
            .build();
    EXPECT_EQ(TemplateFiller::detectFormat(presentation), TemplateFiller::UnknownFormat);

    // Asked for the wrong format, the filler says what the package is.
    const Filled wrong = fill(docx("<w:p/>"), TemplateFiller::Xlsx);
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.error, u"the package is a DOCX document, not XLSX"_s);
}

TEST(OfficePackageFiller, FindsWordPlaceholdersAcrossRunsAndMarks)
{
    // Each case gives the body before and after filling. The value goes where the placeholder
    // starts, and the text it spanned is cut from the later runs or text elements, even when that
    // leaves an empty text element. For example, "Hi [YOUR " and "NAME]!" become the value in the
    // first, italic run and "!" left alone in the bold run. Bookmarks, proofing marks and tracked
    // insertions between the pieces do not break a match.
    const QList<PartCase> cases{
        {"one run", "<w:p><w:r><w:t>Dear [YOUR NAME],</w:t></w:r></w:p>",
         "<w:p><w:r><w:t>Dear Jane Doe,</w:t></w:r></w:p>"},
        {"a bold end, the value keeps the first run's formatting",
         "<w:p><w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">Hi [YOUR </w:t></w:r>"
         "<w:r><w:rPr><w:b/></w:rPr><w:t>NAME]!</w:t></w:r></w:p>",
         "<w:p><w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">Hi Jane Doe</w:t></w:r>"
         "<w:r><w:rPr><w:b/></w:rPr><w:t>!</w:t></w:r></w:p>"},
        {"a bookmark, a proofing mark and an insertion in between",
         "<w:p><w:r><w:t>[VOTRE</w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"b\"/>"
         "<w:proofErr w:type=\"spellStart\"/><w:ins w:id=\"1\" w:author=\"x\"><w:r><w:t "
         "xml:space=\"preserve\"> VIL</w:t></w:r></w:ins>"
         "<w:bookmarkEnd w:id=\"0\"/><w:proofErr "
         "w:type=\"spellEnd\"/><w:r><w:t>LE]</w:t></w:r></w:p>",
         "<w:p><w:r><w:t>Lyon &amp; &lt;Villeurbanne&gt;</w:t></w:r><w:bookmarkStart w:id=\"0\" "
         "w:name=\"b\"/>"
         "<w:proofErr w:type=\"spellStart\"/><w:ins w:id=\"1\" w:author=\"x\"><w:r><w:t "
         "xml:space=\"preserve\"></w:t></w:r></w:ins>"
         "<w:bookmarkEnd w:id=\"0\"/><w:proofErr "
         "w:type=\"spellEnd\"/><w:r><w:t></w:t></w:r></w:p>"},
        {"deleted text is not searched nor changed",
         "<w:p><w:del w:id=\"1\" w:author=\"x\"><w:r><w:delText>[YOUR "
         "NAME]</w:delText></w:r></w:del></w:p>",
         "<w:p><w:del w:id=\"1\" w:author=\"x\"><w:r><w:delText>[YOUR "
         "NAME]</w:delText></w:r></w:del></w:p>"},
        {"a two-line value, spaces kept",
         "<w:p><w:r><w:t>[YOUR ADDRESS]</w:t><w:t>[YOUR COMPANY]</w:t></w:r></w:p>",
         "<w:p><w:r><w:t>1 Main Street</w:t><w:br/><w:t>Springfield</w:t>"
         "<w:t xml:space=\"preserve\"> Acme </w:t></w:r></w:p>"},
        {"an empty value removes the placeholder",
         "<w:p><w:r><w:t>Tel: [YOUR PHONE]</w:t></w:r></w:p>",
         "<w:p><w:r><w:t xml:space=\"preserve\">Tel: </w:t></w:r></w:p>"},
        {"a table cell and a text box, each its own paragraph",
         "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>[YOUR NAME]</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
         "<w:p><w:r><w:t>[YOUR</w:t></w:r><w:r><w:pict><w:txbxContent><w:p><w:r><w:t>[YOUR "
         "NAME]</w:t></w:r></w:p>"
         "</w:txbxContent></w:pict></w:r><w:r><w:t> NAME]</w:t></w:r></w:p>",
         "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>Jane Doe</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
         "<w:p><w:r><w:t>Jane Doe</w:t></w:r><w:r><w:pict><w:txbxContent><w:p><w:r><w:t>Jane "
         "Doe</w:t></w:r></w:p>"
         "</w:txbxContent></w:pict></w:r><w:r><w:t></w:t></w:r></w:p>"},
        {"tab stops in the paragraph's properties are not text",
         "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" "
         "w:pos=\"720\"/></w:tabs></w:pPr><w:r><w:t>[YOUR NAME]</w:t></w:r></w:p>",
         "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr><w:r><w:t>Jane "
         "Doe</w:t></w:r></w:p>"},
        {"a tab inside the text stops a match",
         "<w:p><w:r><w:t>[YOUR</w:t><w:tab/><w:t>NAME]</w:t></w:r></w:p>",
         "<w:p><w:r><w:t>[YOUR</w:t><w:tab/><w:t>NAME]</w:t></w:r></w:p>"},
        {"another prefix for Word's namespace",
         "<w:p><x:r "
         "xmlns:x=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><x:t>[YOUR "
         "NAME]</x:t></x:r></w:p>",
         "<w:p><x:r "
         "xmlns:x=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><x:t>Jane "
         "Doe</x:t></x:r></w:p>"},
        {"a paragraph inside a text element: only the inner one is filled",
         "<w:p><w:r><w:t>[YOUR <w:p><w:r><w:t>[YOUR NAME]</w:t></w:r></w:p> "
         "NAME]</w:t></w:r></w:p>",
         "<w:p><w:r><w:t>[YOUR <w:p><w:r><w:t>Jane Doe</w:t></w:r></w:p> NAME]</w:t></w:r></w:p>"},
        {"a reference in the placeholder", "<w:p><w:r><w:t>&#91;YOUR NAME&#x5d;</w:t></w:r></w:p>",
         "<w:p><w:r><w:t>Jane Doe</w:t></w:r></w:p>"},
    };
    // Every case runs on a fresh package that holds a picture with a PNG signature byte, and the
    // picture must come back with the same bytes.
    for (const PartCase &test : cases) {
        SCOPED_TRACE(test.what);
        const QByteArray picture = "\x89PNG not recompressed";
        const QByteArray original = docx(test.before, picture);
        const Filled filled = fill(original);
        ASSERT_TRUE(filled.ok) << filled.error.toStdString();
        EXPECT_EQ(filled.document.isEmpty(), false);
        // The main part is compared as a whole against the wrapped expected body, so any change in
        // the filled part outside the placeholder fails the case.
        EXPECT_EQ(entry(filled.document, "word/document.xml"), wordBody(test.after));
        EXPECT_EQ(entry(filled.document, "word/media/image1.png"), picture);
        // Only the deleted-text case and the tab case leave the body as it was. For those the
        // whole package must match the input byte for byte, not just its entries.
        if (test.before == test.after)
            EXPECT_EQ(filled.document, original) << "an unchanged package stays byte for byte";
    }
}

TEST(OfficePackageFiller, ReportsEachPlaceholder)
{
    // The first paragraph holds two name placeholders and one phone placeholder. The third and
    // fourth paragraphs split a name placeholder across a paragraph break, which must not count:
    // matches never cross paragraphs.
    const Filled filled =
        fill(docx("<w:p><w:r><w:t>[YOUR NAME] [YOUR NAME] [YOUR PHONE]</w:t></w:r></w:p>"
                  "<w:p><w:r><w:t>[YOUR</w:t></w:r></w:p><w:p><w:r><w:t>NAME]</w:t></w:r></w:p>"));
    ASSERT_TRUE(filled.ok);
    EXPECT_EQ(filled.report.count(u"[YOUR NAME]"_s), 2) << "not across paragraphs";
    EXPECT_EQ(filled.report.count(u"[YOUR PHONE]"_s), 1);
    // The phone placeholder's value is empty in the shared replacements, as the empty-value case
    // of the Word test shows, so the report lists it here.
    EXPECT_EQ(filled.report.emptyValuePlaceholders(), QStringList{u"[YOUR PHONE]"_s});
    // Three is the sum of the two counts above; the split placeholder adds nothing.
    EXPECT_EQ(filled.report.totalCount(), 3);
}

TEST(OfficePackageFiller, FillsThePartsTheContentTypesName)
{
    // Notes are filled because [Content_Types].xml says what they are; a part
    // it does not name, and Word's deleted text, stay as they are.
    const QByteArray note =
        R"(<w:footnotes xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
        R"(<w:footnote w:id="1"><w:p><w:r><w:t>[YOUR NAME]</w:t></w:r></w:p></w:footnote></w:footnotes>)";
    // The glossary part is a full Word body, but the content types do not name it, so it must come
    // out unchanged.
    const QByteArray unnamed = wordBody("<w:p><w:r><w:t>[YOUR NAME]</w:t></w:r></w:p>");
    const QByteArray original = ZipBuilder()
                                    .add("[Content_Types].xml", WordContentTypes)
                                    .add("word/document.xml", wordBody("<w:p/>"))
                                    .add("word/footnotes.xml", note)
                                    .add("word/glossary/document.xml", unnamed)
                                    .build();
    const Filled filled = fill(original);
    ASSERT_TRUE(filled.ok) << filled.error.toStdString();
    QByteArray expected = note;
    // Expected footnotes are the input with only the placeholder text swapped, so the rest of the
    // part's bytes must be kept.
    expected.replace("[YOUR NAME]", "Jane Doe");
    EXPECT_EQ(entry(filled.document, "word/footnotes.xml"), expected);
    EXPECT_EQ(entry(filled.document, "word/glossary/document.xml"), unnamed);
}

TEST(OfficePackageFiller, FillsSpreadsheetStrings)
{
    // The second shared string splits the placeholder across a bold and an italic run and carries
    // a phonetic run. The third holds a literal _x0041_ used as a placeholder of its own.
    const QByteArray sharedStrings =
        R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3">)"
        R"(<si><t>[YOUR NAME]</t></si>)"
        R"(<si><r><rPr><b/></rPr><t xml:space="preserve">[YOUR </t></r><r><rPr><i/></rPr><t>NAME]</t></r>)"
        R"(<rPh sb="0" eb="1"><t>[YOUR NAME]</t></rPh></si>)"
        R"(<si><t>[YOUR ADDRESS] _x0041_</t></si></sst>)";
    const QByteArray sheet =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        R"(<row r="1"><c r="A1" s="3" t="inlineStr"><is><t>[YOUR COMPANY]</t></is></c></row></sheetData></worksheet>)";
    const QByteArray workbook = ZipBuilder()
                                    .add("[Content_Types].xml", SheetContentTypes)
                                    .add("xl/workbook.xml", "<workbook/>")
                                    .add("xl/sharedStrings.xml", sharedStrings)
                                    .add("xl/worksheets/sheet1.xml", sheet)
                                    .build();
    // Adds a key and value that look like SpreadsheetML's _xHHHH_ escapes, to check matching
    // against the text as written and escaping on output.
    TemplateFiller filler(OfficeReplacements +
                          TemplateFiller::Replacements{{u"_x0041_"_s, u"_x0042_"_s}});
    ASSERT_TRUE(filler.fill(workbook)) << filler.errorString().toStdString();
    EXPECT_EQ(filler.format(), TemplateFiller::Xlsx);
    // The value lands in the bold run and the italic run is left empty. The phonetic run keeps its
    // placeholder because it is not cell text. The two-line value's break is written as a
    // character reference. The replacement _x0042_ is written with its underscore escaped as
    // _x005F_, so a reader does not decode it as a character.
    EXPECT_EQ(
        entry(filler.filledDocument(), "xl/sharedStrings.xml"),
        R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3">)"
        R"(<si><t>Jane Doe</t></si>)"
        R"(<si><r><rPr><b/></rPr><t xml:space="preserve">Jane Doe</t></r><r><rPr><i/></rPr><t></t></r>)"
        R"(<rPh sb="0" eb="1"><t>[YOUR NAME]</t></rPh></si>)"
        R"(<si><t>1 Main Street&#10;Springfield _x005F_x0042_</t></si></sst>)");
    // Inline strings in cells are filled too. The value's leading and trailing spaces get
    // xml:space="preserve" on its text element.
    EXPECT_EQ(
        entry(filler.filledDocument(), "xl/worksheets/sheet1.xml"),
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        R"(<row r="1"><c r="A1" s="3" t="inlineStr"><is><t xml:space="preserve"> Acme </t></is></c></row></sheetData></worksheet>)");
    // The workbook part is not searched, so it comes out unchanged.
    EXPECT_EQ(entry(filler.filledDocument(), "xl/workbook.xml"), "<workbook/>");
}

TEST(OfficePackageFiller, FillsOpenDocumentParagraphs)
{
    // The first case splits the placeholder with a space element and a styled span. Matching
    // treats the space element as one space, and the bookmark inside the span survives while the
    // span's text is removed. The comment cases show that an annotation between the pieces is
    // passed over, while a note is not: it ends the match.
    const QList<PartCase> cases{
        {"spans, a bookmark and a space element",
         R"(<text:p>Dear [YOUR<text:s/><text:span text:style-name="b">NAME<text:bookmark text:name="x"/>]</text:span>,</text:p>)",
         R"(<text:p>Dear Jane Doe<text:span text:style-name="b"><text:bookmark text:name="x"/></text:span>,</text:p>)"},
        {"a heading; a value with a line break, a tab and spaces",
         R"(<text:h text:outline-level="1">[YOUR ADDRESS]</text:h><text:p>[YOUR COMPANY]</text:p>)",
         R"(<text:h text:outline-level="1">1 Main Street<text:line-break/>Springfield</text:h><text:p> Acme </text:p>)"},
        {"a huge count of spaces", R"(<text:p>a<text:s text:c="2000000000"/>[YOUR NAME]</text:p>)",
         R"(<text:p>a<text:s text:c="2000000000"/>Jane Doe</text:p>)"},
        {"a note in the middle stops a match; its own paragraph is filled",
         R"(<text:p>[YOUR<text:note><text:note-citation>1</text:note-citation><text:note-body><text:p>[YOUR NAME]</text:p></text:note-body></text:note> NAME]</text:p>)",
         R"(<text:p>[YOUR<text:note><text:note-citation>1</text:note-citation><text:note-body><text:p>Jane Doe</text:p></text:note-body></text:note> NAME]</text:p>)"},
        {"a comment in the middle is passed over and kept; its own text is filled",
         R"(<text:p>Dear [YOUR <office:annotation xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:creator>Ann</dc:creator><text:p>[YOUR NAME]?</text:p></office:annotation>NAME],</text:p>)",
         R"(<text:p>Dear Jane Doe<office:annotation xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:creator>Ann</dc:creator><text:p>Jane Doe?</text:p></office:annotation>,</text:p>)"},
        {"a comment on a range that starts and ends inside",
         R"(<text:p>[YOUR <office:annotation office:name="c1"><text:p>here</text:p></office:annotation>NA<office:annotation-end office:name="c1"/>ME]!</text:p>)",
         R"(<text:p>Jane Doe<office:annotation office:name="c1"><text:p>here</text:p></office:annotation><office:annotation-end office:name="c1"/>!</text:p>)"},
    };
    // Each case compares only content.xml, taking the expected part from a package built with the
    // same wrapper.
    for (const PartCase &test : cases) {
        SCOPED_TRACE(test.what);
        const Filled filled = fill(odt(test.before));
        ASSERT_TRUE(filled.ok) << filled.error.toStdString();
        EXPECT_EQ(entry(filled.document, "content.xml"), entry(odt(test.after), "content.xml"));
        // The mimetype stays first and stored.
        ZipPackage zip;
        ASSERT_TRUE(zip.open(filled.document));
        EXPECT_EQ(zip.entries().constFirst().name, "mimetype");
        EXPECT_EQ(zip.entries().constFirst().method, 0);
        // A local file header has 30 fixed bytes before the name, so the first record's name sits
        // at offset 30. Offset 30 must read "mimetype" for the entry to be the package's first
        // bytes after the header.
        EXPECT_EQ(filled.document.mid(30, 8), "mimetype");
    }

    // Characters XML cannot carry become U+FFFD; others, astral ones too,
    // stay.
    TemplateFiller control({{u"[YOUR NAME]"_s, u"A\u0001B \U0001F600 \u00e9"_s}});
    ASSERT_TRUE(control.fill(docx("<w:p><w:r><w:t>[YOUR NAME]</w:t></w:r></w:p>")));
    EXPECT_EQ(entry(control.filledDocument(), "word/document.xml"),
              wordBody("<w:p><w:r><w:t>A\xef\xbf\xbd"
                       "B \xf0\x9f\x98\x80 \xc3\xa9</w:t></w:r></w:p>"));

    // Three spaces then a tab: in ODF, runs of spaces collapse. So the first space is written as
    // text, the other two as one space element with a count of 2, and the tab as a tab element.
    TemplateFiller spaced({{u"[X]"_s, u"a   b\tc"_s}});
    ASSERT_TRUE(spaced.fill(odt("<text:p>[X]</text:p>")));
    EXPECT_TRUE(entry(spaced.filledDocument(), "content.xml")
                    .contains(R"(<text:p>a <text:s text:c="2"/>b<text:tab/>c</text:p>)"));
}

TEST(OfficePackageFiller, FillsWorksheetHeadersAndFooters)
{
    // The text of each element as written, escaped for XML.
    const QList<PartCase> cases{
        {"codes around the placeholder kept, its value's & doubled",
         R"(<oddHeader>&amp;L&amp;"Arial,Bold"&amp;12[VOTRE VILLE]&amp;R&amp;P of &amp;N</oddHeader>)",
         R"(<oddHeader>&amp;L&amp;"Arial,Bold"&amp;12Lyon &amp;&amp; &lt;Villeurbanne&gt;&amp;R&amp;P of &amp;N</oddHeader>)"},
        {"font changes inside the placeholder stay after the value",
         R"(<evenHeader>&amp;C[YOUR &amp;B&amp;"-,Italic"&amp;KFF0000NA&amp;9ME]!</evenHeader>)",
         R"(<evenHeader>&amp;CJane Doe&amp;B&amp;"-,Italic"&amp;KFF0000&amp;9!</evenHeader>)"},
        {"a digit after a font size is set apart from it",
         "<firstHeader>&amp;14[AMOUNT] and [YOUR &amp;10NAME]7 and &amp;8 [AMOUNT]</firstHeader>",
         "<firstHeader>&amp;14 5 and Jane Doe&amp;10 7 and &amp;8 5</firstHeader>"},
        {"a section or a field inside stops a match",
         "<oddFooter>&amp;L[YOUR &amp;CNAME] [YOUR &amp;PNAME] [YOUR &amp;QNAME]</oddFooter>",
         "<oddFooter>&amp;L[YOUR &amp;CNAME] [YOUR &amp;PNAME] [YOUR &amp;QNAME]</oddFooter>"},
        {"an ampersand of the placeholder is written &&",
         "<evenFooter>[R&amp;&amp;D] [R&amp;D]&amp;</evenFooter>",
         "<evenFooter>x [R&amp;D]&amp;</evenFooter>"},
        {"two lines; spaces at the ends kept",
         "<firstFooter>[YOUR ADDRESS]</firstFooter><oddFooter>[YOUR COMPANY]</oddFooter>",
         "<firstFooter>1 Main Street&#10;Springfield</firstFooter>"
         R"(<oddFooter xml:space="preserve"> Acme </oddFooter>)"},
        {"an element inside the text: left alone",
         "<oddHeader>[YOUR NAME]<x/></oddHeader><oddFooter/>",
         "<oddHeader>[YOUR NAME]<x/></oddHeader><oddFooter/>"},
    };
    // The worksheet holds one oddHeader outside headerFooter. Every case expects that element to
    // keep its placeholder, so it also checks the scope of the search.
    const QByteArray worksheet =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData/>)"
        R"(<headerFooter differentOddEven="1" differentFirst="1">%1</headerFooter>)"
        R"(<oddHeader>[YOUR NAME]</oddHeader></worksheet>)";
    for (const PartCase &test : cases) {
        SCOPED_TRACE(test.what);
        const QByteArray workbook =
            ZipBuilder()
                .add("[Content_Types].xml", SheetContentTypes)
                .add("xl/workbook.xml", "<workbook/>")
                .add("xl/worksheets/sheet1.xml", QByteArray(worksheet).replace("%1", test.before))
                .build();
        // [AMOUNT] gives a digit value for the font-size case; [R&D] tests an ampersand in a key.
        // "[R&&D]" in a header is the literal text [R&D] and matches it. "[R&D]" with one
        // ampersand holds the code &D and does not match.
        TemplateFiller filler(OfficeReplacements + TemplateFiller::Replacements{
                                                       {u"[AMOUNT]"_s, u"5"_s},
                                                       {u"[R&D]"_s, u"x"_s},
                                                   });
        ASSERT_TRUE(filler.fill(workbook)) << filler.errorString().toStdString();
        // Only the elements of <headerFooter> are a header's text.
        EXPECT_EQ(entry(filler.filledDocument(), "xl/worksheets/sheet1.xml"),
                  QByteArray(worksheet).replace("%1", test.after));
        // When the part is unchanged, nothing may be counted either, so the report cannot claim
        // matches that were not written.
        if (test.before == test.after)
            EXPECT_EQ(filler.report().totalCount(), 0);
    }
}

// A hostile worksheet's header of millions of characters and codes is read
// in one pass, as any other text.
TEST(OfficePackageFiller, AHugeWorksheetHeaderIsFilled)
{
    // Each repeat holds one placeholder split by an italic code, so 200000 placeholders must be
    // found. Each code moves after its value, which gives the repeated "&BJane Doe&I " pattern
    // checked below.
    const QByteArray text = QByteArray("&amp;B[YOUR &amp;INAME] ").repeated(200000);
    const QByteArray workbook =
        ZipBuilder()
            .add("[Content_Types].xml", SheetContentTypes)
            .add("xl/workbook.xml", "<workbook/>")
            .add("xl/worksheets/sheet1.xml",
                 R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                 "<headerFooter><oddHeader>" +
                     text + "</oddHeader></headerFooter></worksheet>")
            .build();
    TemplateFiller filler(OfficeReplacements);
    ASSERT_TRUE(filler.fill(workbook)) << filler.errorString().toStdString();
    EXPECT_EQ(filler.report().count(u"[YOUR NAME]"_s), 200000);
    EXPECT_TRUE(entry(filler.filledDocument(), "xl/worksheets/sheet1.xml")
                    .contains(QByteArray("&amp;BJane Doe&amp;I ").repeated(3)));
}

TEST(OfficePackageFiller, FillsOpenDocumentHeadersInStyles)
{
    // The text namespace is bound to the prefix t here rather than the usual text prefix, so the
    // line-break element inserted for the two-line value must use t.
    const QByteArray styles =
        R"(<office:document-styles xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
        R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:t="urn:oasis:names:tc:opendocument:xmlns:text:1.0">)"
        R"(<style:master-page><style:header><t:p>[YOUR ADDRESS]</t:p></style:header></style:master-page></office:document-styles>)";
    const QByteArray original =
        ZipBuilder()
            .add("mimetype", "application/vnd.oasis.opendocument.text-template", false)
            .add("styles.xml", styles)
            .build();
    const Filled filled = fill(original);
    ASSERT_TRUE(filled.ok) << filled.error.toStdString();
    // The text-template mimetype is detected as Odt, and a package with only styles.xml and no
    // content.xml is still filled.
    EXPECT_EQ(TemplateFiller::detectFormat(original), TemplateFiller::Odt);
    // The line break is written with the prefix the part gives the namespace.
    EXPECT_TRUE(entry(filled.document, "styles.xml")
                    .contains("<t:p>1 Main Street<t:line-break/>Springfield</t:p>"));
}

TEST(OfficePackageFiller, CopiesUnchangedEntriesByteForByte)
{
    // Entries with a data descriptor and a stored one keep their records
    // exactly; the filled part, stored with a descriptor, is deflated in its
    // place without one, the order kept.
    ZipBuilder::Entry described{"customXml/item1.xml", "<x>[YOUR NAME]</x>", true};
    described.flags = 0x0808;
    ZipBuilder::Entry body{"word/document.xml",
                           wordBody("<w:p><w:r><w:t>[YOUR NAME]</w:t></w:r></w:p>"), false};
    body.flags = 0x0008;
    const QByteArray original = ZipBuilder()
                                    .add("[Content_Types].xml", WordContentTypes)
                                    .add(described)
                                    .add(body)
                                    .add("word/vbaProject.bin", QByteArray(5000, '\x07'))
                                    .build();
    const Filled filled = fill(original);
    ASSERT_TRUE(filled.ok) << filled.error.toStdString();
    ZipPackage before;
    ZipPackage after;
    ASSERT_TRUE(before.open(original));
    ASSERT_TRUE(after.open(filled.document));
    ASSERT_EQ(before.entries().size(), after.entries().size());
    // Entry order must match by index. Every entry other than the main document is compared as the
    // raw bytes from its local header to the end of its record, which includes any data
    // descriptor.
    for (qsizetype i = 0; i < before.entries().size(); ++i) {
        const ZipPackage::Entry &a = before.entries().at(i);
        const ZipPackage::Entry &b = after.entries().at(i);
        EXPECT_EQ(a.name, b.name);
        if (a.name == "word/document.xml") {
            EXPECT_EQ(b.method, 8);
            EXPECT_EQ(b.flags & 0x0008, 0);
            EXPECT_EQ(after.read(i), wordBody("<w:p><w:r><w:t>Jane Doe</w:t></w:r></w:p>"));
        } else {
            EXPECT_EQ(original.mid(a.localOffset, a.recordEnd - a.localOffset),
                      filled.document.mid(b.localOffset, b.recordEnd - b.localOffset))
                << a.name.constData();
        }
    }
}

TEST(OfficePackageFiller, RefusesHostilePackages)
{
    const QByteArray document = wordBody("<w:p><w:r><w:t>[YOUR NAME]</w:t></w:r></w:p>");
    // Each hostile package starts with the Word content types and then adds its entries in the
    // given order.
    const auto package = [&](const QList<ZipBuilder::Entry> &entries) {
        ZipBuilder builder;
        builder.add("[Content_Types].xml", WordContentTypes);
        for (const ZipBuilder::Entry &entry : entries)
            builder.add(entry);
        return builder.build();
    };
    const auto withBody = [&](const QByteArray &xml) {
        return package({{"word/document.xml", xml}});
    };
    // 20 MiB of spaces that claims 4096 bytes once unpacked, so the reader must stop at the
    // declared size rather than trust the data.
    ZipBuilder::Entry bomb{"word/document.xml", QByteArray(20 << 20, ' ')};
    bomb.declaredSize = 4096;
    // Only 1 MiB of real data, but it declares 300 MiB, above the 256 MiB bound named in the
    // error. The size is refused before any data is inflated.
    ZipBuilder::Entry overBound{"word/document.xml", QByteArray(1 << 20, ' ')};
    overBound.declaredSize = qint64(300) << 20;
    // A small deflated body declaring 100 MiB: deflate cannot expand that few bytes to that size,
    // so the declaration is refused on its own.
    ZipBuilder::Entry tooDense{"word/document.xml", document};
    tooDense.declaredSize = 100 << 20;
    // Flag bit 0 is the zip encryption bit.
    ZipBuilder::Entry encrypted{"word/document.xml", document};
    encrypted.flags = 1;
    // An entry whose record hides inside another's data.
    const QByteArray inner = ZipBuilder().add("word/b.xml", document, false).build();
    // The outer entry's data is the inner package's first record: a 30-byte header, the
    // 10-character name "word/b.xml" and the document. The hidden entry is given offset 40, where
    // that data starts (30 bytes of header plus the 10-character name "word/a.xml"), so its record
    // lies inside outer's data.
    ZipBuilder::Entry outer{"word/a.xml", inner.left(30 + 10 + document.size()), false};
    ZipBuilder::Entry hidden{"word/b.xml", document, false};
    hidden.localOffset = 30 + 10;
    const QByteArray overlapping =
        ZipBuilder().add(outer).add(hidden).add("[Content_Types].xml", WordContentTypes).build();
    QByteArray truncated = docx("<w:p/>");
    // Chopping ten bytes cuts into the end-of-central-directory record, so the end record is no
    // longer found.
    truncated.chop(10);
    QByteArray zip64 = docx("<w:p/>");
    // With an empty archive comment, the central directory's offset is the four bytes that begin
    // six from the end of the end record. All ones there is the zip64 marker.
    zip64.replace(zip64.size() - 6, 4, "\xff\xff\xff\xff");

    struct Case
    {
        const char *what;
        QByteArray package;
        QString reason;
    };
    // Each reason is a piece of the expected error text, matched by containment, so the rest of
    // the message can change without breaking these cases.
    const QList<Case> cases{
        {"a bomb", package({bomb}), u"unpacks to more than it declares"_s},
        {"past the bound", package({overBound}), u"unpacks to more than 256 MiB"_s},
        {"more than deflate can hold", package({tooDense}), u"declares more than it holds"_s},
        {"a name that climbs", package({{"word/../../evil.xml", document}}), u"climbs"_s},
        {"an absolute name", package({{"/etc/evil.xml", document}}), u"absolute"_s},
        {"a drive letter", package({{"C:/evil.xml", document}}), u"absolute"_s},
        {"a backslash", package({{"word\\document.xml", document}}), u"backslash"_s},
        {"a name twice",
         package({{"word/document.xml", document}, {"word/document.xml", document}}),
         u"two entries named"_s},
        {"a name twice in other case",
         package({{"word/document.xml", document}, {"WORD/Document.xml", document}}),
         u"two entries named"_s},
        {"encryption", package({encrypted}), u"encrypted"_s},
        {"overlapping entries", overlapping, u"entries overlap"_s},
        {"a truncated package", truncated, u"not a zip package"_s},
        {"zip64", zip64, u"zip64"_s},
        {"no zip at all", "PK but nothing else", u"not a zip package"_s},
        {"a document type with entities",
         withBody(
             R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]>)"
             R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">&b;</w:document>)"),
         u"document type"_s},
        {"an external entity", withBody(R"(<!DOCTYPE w SYSTEM "file:///etc/passwd"><w:document/>)"),
         u"document type"_s},
        {"an undefined entity",
         withBody(
             R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>&xxe;</w:t></w:r></w:p></w:body></w:document>)"),
         u"entity it does not define"_s},
        {"nesting too deep",
         withBody("<w:document>" + QByteArray("<a>").repeated(300) +
                  QByteArray("</a>").repeated(300) + "</w:document>"),
         u"deeper than 256"_s},
        {"an element left open", withBody("<w:document><w:body>"), u"ends early"_s},
        {"tags that cross", withBody("<w:document><a><b></a></b></w:document>"), u"did not open"_s},
        {"UTF-16", withBody(R"(<?xml version="1.0" encoding="UTF-16"?><w:document/>)"),
         u"not in UTF-8"_s},
    };
    // Every case asks for Docx outright. A failure must leave no partial document, and the error
    // must name the reason.
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        const Filled filled = fill(test.package, TemplateFiller::Docx);
        EXPECT_FALSE(filled.ok);
        EXPECT_TRUE(filled.error.contains(test.reason)) << filled.error.toStdString();
        EXPECT_TRUE(filled.document.isEmpty());
    }
}

// A prefix declared again inside an element means the new namespace there,
// and the old one again after the element closes.
TEST(OfficePackageFiller, NamespacesHoldWithinTheirElement)
{
    // The same paragraph appears twice: once under an sdt that rebinds w to another namespace, and
    // once after the sdt closes.
    const QByteArray paragraph = "<w:p><w:r><w:t>[YOUR NAME]</w:t></w:r></w:p>";
    const Filled filled =
        fill(docx(R"(<w:sdt xmlns:w="urn:not-word">)" + paragraph + "</w:sdt>" + paragraph));
    ASSERT_TRUE(filled.ok) << filled.error.toStdString();
    // Only the second paragraph is filled. Inside the sdt the w elements are not Word elements,
    // and after it closes w means Word again.
    EXPECT_EQ(entry(filled.document, "word/document.xml"),
              wordBody(R"(<w:sdt xmlns:w="urn:not-word">)" + paragraph +
                       "</w:sdt><w:p><w:r><w:t>Jane Doe</w:t></w:r></w:p>"));
}

// A hostile part declares a hundred thousand prefixes and then holds millions
// of elements: each element's namespace is still found at once, rather than
// after a search through every declaration (hours for this part).
TEST(OfficePackageFiller, ManyNamespaceDeclarationsCostNothingPerElement)
{
    QByteArray declarations;
    // A hundred thousand prefix declarations on the root, all bound to the same namespace.
    for (int index = 0; index < 100000; ++index)
        declarations += " xmlns:n" + QByteArray::number(index) + "=\"urn:n\"";
    // Two million empty elements come before the one paragraph. Each must have its namespace
    // resolved while the hundred thousand declarations are in scope, and the single placeholder
    // must still be found and counted once.
    const QByteArray part =
        R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")" +
        declarations + "><w:body>" + QByteArray("<x/>").repeated(2000000) +
        "<w:p><w:r><w:t>[YOUR NAME]</w:t></w:r></w:p></w:body></w:document>";
    const QByteArray package = ZipBuilder()
                                   .add("[Content_Types].xml", WordContentTypes)
                                   .add("word/document.xml", part)
                                   .build();
    const Filled filled = fill(package);
    ASSERT_TRUE(filled.ok) << filled.error.toStdString();
    EXPECT_EQ(filled.report.count(u"[YOUR NAME]"_s), 1);
}
