// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
//
// The text of a document for a preview (TemplateFiller::text()): office
// documents written by independent writers (python-docx, openpyxl, odfpy),
// documents written here for what those writers do not make, hostile ones,
// and the bound on the text.

#include "TestSupport.h"
#include "ZipBuilder.h"

#include <Quarvel/TemplateFiller.h>

#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Mixes accented Latin letters, a dash and CJK characters, so each reader has to carry text well
// past ASCII through to the expected string.
const QString Greeting = u"Grüße — 東京"_s;

// A document, the format handed to text(), and the exact text expected. UnknownFormat leaves the
// format to the filler's detection, as the DOCX, ODT, RTF, HTML and UTF-16 cases do.
struct TextCase
{
    const char *what;
    QByteArray document;
    TemplateFiller::Format format;
    QString text;
};

// Each case's text, read in the format it names and in the one detected.
void expectTexts(const QList<TextCase> &cases)
{
    for (const TextCase &test : cases) {
        SCOPED_TRACE(test.what);
        TemplateFiller filler;
        const QString text = filler.text(test.document, test.format);
        // An empty error string is required even for an empty document, so a success that leaves a
        // stale error behind still fails.
        EXPECT_TRUE(filler.errorString().isEmpty()) << filler.errorString().toStdString();
        // Compared as std::string so that gtest prints both texts readably when they differ.
        EXPECT_EQ(text.toStdString(), test.text.toStdString());
        // A null QString is how text() reports a refusal (see RefusesWhatFillRefuses), so even the
        // empty-text case must come back empty but not null.
        EXPECT_FALSE(text.isNull());
    }
}

// Entries go into the zip in the order given, which docx() relies on to put the footer ahead of
// the body.
QByteArray package(const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    ZipBuilder builder;
    for (const auto &[name, content] : entries)
        builder.add(name, content);
    return builder.build();
}

// Declares the document, footnotes and footer parts. The refusal cases reuse it so that their
// packages still carry DOCX content types.
const QByteArray WordContentTypes =
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/word/footnotes.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml"/>)"
    R"(<Override PartName="/word/footer1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"/>)"
    R"(</Types>)";

// Starts with a space so it can be appended straight after an element name, as in "<w:ftr" +
// WordNamespaces.
const QByteArray WordNamespaces =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")";

// A DOCX whose footer comes before its body in the package, with notes.
QByteArray docx(const QByteArray &body, const QByteArray &footnotes = QByteArray())
{
    // The footer goes in before word/document.xml, yet every expected text ends with "Footer".
    // Reading order therefore follows the document's parts, not their order in the zip.
    QList<std::pair<QByteArray, QByteArray>> entries{
        {"[Content_Types].xml", WordContentTypes},
        {"word/footer1.xml",
         "<w:ftr" + WordNamespaces + "><w:p><w:r><w:t>Footer</w:t></w:r></w:p></w:ftr>"},
        {"word/document.xml",
         "<w:document" + WordNamespaces + "><w:body>" + body + "</w:body></w:document>"}};
    // The footnotes part is added only when notes are given. Without notes the content types still
    // name a footnotes part that the package does not hold.
    if (!footnotes.isEmpty())
        entries.append({"word/footnotes.xml",
                        "<w:footnotes" + WordNamespaces + ">" + footnotes + "</w:footnotes>"});
    return package(entries);
}

QByteArray odt(const QByteArray &body)
{
    // The mimetype entry comes first, and the draw and svg namespaces are declared so that the
    // frame case's markup is valid.
    return package(
        {{"mimetype", "application/vnd.oasis.opendocument.text"},
         {"content.xml",
          R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
          R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
          R"( xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0")"
          R"( xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0">)"
          R"(<office:body><office:text>)" +
              body + "</office:text></office:body></office:document-content>"}});
}

QByteArray ods(const QByteArray &tables)
{
    return package(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
         {"content.xml",
          R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
          R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
          R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0">)"
          R"(<office:body><office:spreadsheet>)" +
              tables + "</office:spreadsheet></office:body></office:document-content>"}});
}

QByteArray utf16(const QString &text)
{
    // Little-endian with a byte order mark. The UTF-16 case passes UnknownFormat, and its expected
    // text shows each CRLF coming out as a single line feed.
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

} // namespace

// Documents from the writers people's templates come from.
TEST(DocumentText, ReadsOfficeDocumentsAsTheirWritersWroteThem)
{
    // The office writers run in the test's Python and leave text.docx, text.xlsx, text.odt and
    // text.ods in this folder.
    QTemporaryDir folder;
    const TestSupport::ProcessResult written =
        TestSupport::run(QStringLiteral(QUARVEL_TEST_OFFICE_PYTHON),
                         {QStringLiteral(QUARVEL_TEST_TEXT_SCRIPT), folder.path()});
    // A failed script would leave nothing to read, so its stderr is shown and the test stops here.
    ASSERT_EQ(written.exitCode, 0) << written.err.constData();
    const auto read = [&](const char *name) {
        return TestSupport::readAll(folder.filePath(QString::fromLatin1(name)));
    };
    // Header text leads and footer text closes each word-processing text. Table cells are joined
    // by tabs, and the XLSX row after an empty one starts with a tab for its empty first cell.
    expectTexts({
        {"DOCX", read("text.docx"), TemplateFiller::UnknownFormat,
         u"Header [YOUR NAME]\n"
         "Dear [CLIENT NAME],\n"
         "Tab:\tafter\nnext line\n"
         "%1\n"
         "Terms\n"
         "First item\n"
         "Name\t[CLIENT NAME]\n"
         "City\tZürich\n"
         "Page footer\n"_s.arg(Greeting)},
        {"XLSX", read("text.xlsx"), TemplateFiller::Xlsx,
         u"Clients\n"
         "Name\tAmount\tDate\n"
         "[CLIENT NAME]\t1,234.50\t2026-03-14\n"
         "Notes\n"
         "%1\n"
         "\tafter an empty row\n"_s.arg(Greeting)},
        {"ODT", read("text.odt"), TemplateFiller::UnknownFormat,
         u"Header [YOUR NAME]\n"
         "Terms\n"
         "Dear [CLIENT NAME],\n"
         "Tab:\tafter\nnext line\n"
         "a   b\n"
         "%1\n"
         "First item\n"
         "Name\t[CLIENT NAME]\n"
         "City\tZürich\n"
         "Commented\n"
         "Page footer\n"_s.arg(Greeting)},
        {"ODS", read("text.ods"), TemplateFiller::Ods,
         u"Clients\n"
         "Name\tAmount\n"
         "[CLIENT NAME]\t1,234.50\n"
         "x\tx\n"
         "Notes\n"
         "%1\n"_s.arg(Greeting)},
    });
}

// What the writers above do not make: text boxes, notes, markup a reader
// leaves out, and the text formats.
TEST(DocumentText, ReadsWhatAReaderSees)
{
    // The box sits in both the Choice and the Fallback of an AlternateContent. The expected "In
    // the box" appears once, so only one branch is read, and it comes before the rest of its
    // paragraph.
    const QByteArray textBox =
        "<w:p><w:r><w:t>Before</w:t></w:r><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\">"
        "<w:drawing><w:txbxContent><w:p><w:r><w:t>In the box</w:t></w:r></w:p></w:txbxContent>"
        "</w:drawing></mc:Choice><mc:Fallback><w:pict><w:txbxContent><w:p><w:r><w:t>In the box"
        "</w:t></w:r></w:p></w:txbxContent></w:pict></mc:Fallback></mc:AlternateContent></w:r>"
        "<w:r><w:t xml:space=\"preserve\"> after</w:t></w:r></w:p>";
    // Tab stops, deleted text and field instructions leave nothing, while &amp; decodes to &. The
    // empty paragraph gives an empty line. Two paragraphs in one cell join with a space ("one
    // cell"), and the empty middle cell leaves two tabs in a row.
    const QByteArray leftOut =
        "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
        "<w:r><w:t>Kept</w:t></w:r><w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText></w:r>"
        "<w:r><w:t>&amp;1</w:t></w:r></w:p><w:p/>"
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>one</w:t></w:r></w:p><w:p><w:r><w:t>cell</w:t></w:r>"
        "</w:p></w:tc><w:tc><w:p/></w:tc><w:tc><w:p><w:r><w:t>last</w:t></w:r></w:p></w:tc>"
        "</w:tr></w:tbl>";
    // The separator footnote yields no text. The real note follows the body and comes before the
    // footer.
    const QByteArray notes =
        "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p>"
        "</w:footnote><w:footnote w:id=\"1\"><w:p><w:r><w:t>A note</w:t></w:r></w:p></w:footnote>";
    // In the ODT case the tracked deletion and the picture title are dropped, the span-split
    // placeholder comes back whole, and the newline and run of spaces fold to one space. The ODS
    // row repeated twice gives "r" twice, the million empty rows give nothing, and the empty sheet
    // still gives its name.
    expectTexts({
        {"a DOCX text box, once", docx(textBox), TemplateFiller::Docx,
         u"In the box\nBefore after\nFooter\n"_s},
        {"DOCX markup that is no text", docx(leftOut, notes), TemplateFiller::Docx,
         u"Kept&1\n\none cell\t\tlast\nA note\nFooter\n"_s},
        {"ODT spans, frames and changes",
         odt("<text:tracked-changes><text:changed-region><text:deletion><text:p>gone</text:p>"
             "</text:deletion></text:changed-region></text:tracked-changes>"
             "<text:p>[CLIENT <text:span>NA</text:span>ME]<draw:frame><svg:title>a picture"
             "</svg:title><draw:text-box><text:p>In the frame</text:p></draw:text-box>"
             "</draw:frame> and\n   more</text:p>"),
         TemplateFiller::Odt, u"In the frame\n[CLIENT NAME] and more\n"_s},
        {"an ODS row repeated, an empty sheet",
         ods("<table:table table:name=\"One\"><table:table-row table:number-rows-repeated=\"2\">"
             "<table:table-cell><text:p>r</text:p></table:table-cell></table:table-row>"
             "<table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell/>"
             "</table:table-row></table:table><table:table table:name=\"Empty\"/>"),
         TemplateFiller::Ods, u"One\nr\nr\nEmpty\n"_s},
        {"RTF",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
         "{\\stylesheet{\\s0 Normal;}}{\\info{\\title A title}}{\\*\\generator Writer;}\\f0 "
         "Dear [CLIENT {\\b NAME}],\\par Caf\\'e9 \\u26481?\\u20140?\\tab end\\line x\\par"
         "{\\pict\\pngblip 0123abcd}\\trowd\\cellx100\\cellx200\\cellx300 a\\cell\\cell "
         "b\\cell\\row}",
         TemplateFiller::UnknownFormat, u"Dear [CLIENT NAME],\nCafé 東京\tend\nx\na\t\tb\n"_s},
        {"HTML",
         "<!DOCTYPE html><html><head><title>Letter</title><style>p { color: red }</style>"
         "</head><body><h1>Dear [CLIENT <b>NAME</b>],</h1><p>Caf&eacute; &amp; &#26481;&#x4EAC;"
         "<br>next \n   line</p><script>var x = \"<p>no</p>\";</script><table><tr><td>a</td>"
         "<td><p>b</p></td></tr><tr><th>c</th><td>d</td></tr></table><ul><li>one</li>"
         "<li>two</li></ul>tail</body></html>",
         TemplateFiller::UnknownFormat,
         u"Dear [CLIENT NAME],\nCafé & 東京\nnext line\na\tb\nc\td\none\ntwo\ntail\n"_s},
        {"UTF-16 text", utf16(u"%1\r\n[CLIENT NAME]\r\n"_s.arg(Greeting)),
         TemplateFiller::UnknownFormat, u"%1\n[CLIENT NAME]\n"_s.arg(Greeting)},
        {"Latin-1 text", "Caf\xe9\rold Mac line", TemplateFiller::PlainText,
         u"Café\nold Mac line\n"_s},
        {"an empty text", "", TemplateFiller::PlainText, u""_s},
    });
}

TEST(DocumentText, RefusesWhatFillRefuses)
{
    // The entry holds 20 MiB of spaces but its header declares 4096 bytes, which the reader must
    // refuse rather than unpack.
    ZipBuilder::Entry bomb{"word/document.xml", QByteArray(20 << 20, ' ')};
    bomb.declaredSize = 4096;
    QByteArray truncated = docx("<w:p/>");
    // Cutting the last ten bytes damages the end of the zip, where its central directory is found.
    truncated.chop(10);
    // 300 nested paragraphs inside document, body and root elements go past the 256 levels named
    // in the reason.
    const QByteArray deep =
        docx(QByteArray("<w:p>").repeated(300) + QByteArray("</w:p>").repeated(300));
    struct Case
    {
        const char *what;
        QByteArray document;
        TemplateFiller::Format format;
        QString reason;
    };
    // The entity case is refused for having a document type at all, before &b; could expand. The
    // RTF case opens 600 groups inside \rtf1, past 512. One more closing brace than 600 keeps the
    // braces balanced, so depth is the only fault.
    const QList<Case> cases{
        {"a zip bomb", ZipBuilder().add("[Content_Types].xml", WordContentTypes).add(bomb).build(),
         TemplateFiller::Docx, u"unpacks to more than it declares"_s},
        {"a damaged package", truncated, TemplateFiller::Docx, u"not a zip package"_s},
        {"nesting too deep", deep, TemplateFiller::Docx, u"deeper than 256"_s},
        {"an entity blow-up",
         package({{"[Content_Types].xml", WordContentTypes},
                  {"word/document.xml",
                   "<!DOCTYPE w [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;\">]><w:document" +
                       WordNamespaces + ">&b;</w:document>"}}),
         TemplateFiller::Docx, u"document type"_s},
        {"a DOCX asked as XLSX", docx("<w:p/>"), TemplateFiller::Xlsx,
         u"is a DOCX document, not XLSX"_s},
        {"an ODS with a damaged sheet", ods("<table:table table:name=\"A\"><table:table-row>"),
         TemplateFiller::Ods, u"did not open"_s},
        {"RTF whose braces do not balance", "{\\rtf1 {\\b open}", TemplateFiller::Rtf,
         u"do not balance"_s},
        {"RTF nested too deep", "{\\rtf1 " + QByteArray(600, '{') + QByteArray(601, '}'),
         TemplateFiller::Rtf, u"nest more than 512"_s},
        {"not RTF", "plain words", TemplateFiller::Rtf, u"not RTF"_s},
        {"binary as text", QByteArray("a\0b", 3), TemplateFiller::PlainText, u"binary"_s},
        {"binary as HTML", QByteArray("<p>\x01</p>"), TemplateFiller::Html, u"binary"_s},
        {"a zip of no format", ZipBuilder().add("a.txt", "a").build(),
         TemplateFiller::UnknownFormat, u"not one the filler knows"_s},
        {"a text past 64 MiB", QByteArray(64 * 1024 * 1024 + 1, 'a'), TemplateFiller::PlainText,
         u"larger than 64 MiB"_s},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        TemplateFiller filler;
        const QString text = filler.text(test.document, test.format);
        // Every refusal gives a null text, never a partial one, whatever the reason.
        EXPECT_TRUE(text.isNull());
        EXPECT_TRUE(filler.errorString().contains(test.reason))
            << filler.errorString().toStdString();
    }
}

// Documents whose text would grow far past their size: the text stops at
// its bound, with an ellipsis line.
TEST(DocumentText, HugeTextsStopAtTheBound)
{
    // With 4 MiB, the ODT case's 5000 runs of 2,000,000,000 spaces would be 10^13 characters. The
    // ODS case's million rows of 16 "cell" cells would be about 80 characters a row, 80 million in
    // all. Both must stop at the bound.
    constexpr qsizetype Bound = 4 * 1024 * 1024;
    struct Case
    {
        const char *what;
        QByteArray document;
        TemplateFiller::Format format;
    };
    const QList<Case> cases{
        {"a long text", QByteArray(Bound + 10, 'a'), TemplateFiller::PlainText},
        {"many empty lines", QByteArray(Bound + 10, '\n'), TemplateFiller::PlainText},
        {"ODT space runs as long as they say",
         odt("<text:p>" + QByteArray("<text:s text:c=\"2000000000\"/>").repeated(5000) +
             "</text:p>"),
         TemplateFiller::Odt},
        {"an ODS row repeated a million times",
         ods("<table:table table:name=\"A\"><table:table-row table:number-rows-repeated="
             "\"1000000\"><table:table-cell table:number-columns-repeated=\"16\"><text:p>"
             "cell</text:p></table:table-cell></table:table-row></table:table>"),
         TemplateFiller::Ods},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        TemplateFiller filler;
        const QString text = filler.text(test.document, test.format);
        EXPECT_TRUE(filler.errorString().isEmpty()) << filler.errorString().toStdString();
        // Reaching the bound is no error: the text is kept and closed with an ellipsis line.
        EXPECT_TRUE(text.endsWith(u"\n…\n"_s)) << text.right(20).toStdString();
        // The ellipsis line, and the line feeds of the lines open at the bound.
        EXPECT_LE(text.size(), Bound + 16);
        // More than half the bound must arrive, so the reader may not give up long before it.
        EXPECT_GT(text.size(), Bound / 2);
    }
}

// Reading a text is no fill: the filler's replacements and last results stay.
TEST(DocumentText, KeepsTheLastFill)
{
    // The filler is given one replacement and filled once before text() is called on a different
    // document.
    TemplateFiller filler({{u"[CLIENT NAME]"_s, u"Ann"_s}});
    ASSERT_TRUE(filler.fill("Dear [CLIENT NAME]", TemplateFiller::PlainText));
    // The placeholder stays as written because text() applies no replacement. Called without a
    // format, the input is read as plain text and given a closing line feed.
    EXPECT_EQ(filler.text("Dear [CLIENT NAME], [OTHER]"), u"Dear [CLIENT NAME], [OTHER]\n"_s);
    // The fill's output, format, report and replacements are all still those of the fill before
    // text() was called.
    EXPECT_EQ(filler.filledDocument(), "Dear Ann");
    EXPECT_EQ(filler.format(), TemplateFiller::PlainText);
    EXPECT_EQ(filler.report().count(u"[CLIENT NAME]"_s), 1);
    EXPECT_EQ(filler.replacements().size(), 1);
}
