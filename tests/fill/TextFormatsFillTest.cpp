// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// Filling plain text, HTML and RTF: each format's escapes on both sides of
// the search, its line breaks, and the documents it refuses.

#include <Quarvel/TemplateFiller.h>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct FillCase
{
    const char *name;
    QByteArray document;
    TemplateFiller::Replacements replacements;
    QByteArray expected;
    qint32 replaced = 1;
    TemplateFiller::Format format = TemplateFiller::UnknownFormat;
};

// The rows of one format's table.
std::vector<FillCase> rows(TemplateFiller::Format format, std::initializer_list<FillCase> cases)
{
    std::vector<FillCase> result(cases);
    for (FillCase &row : result)
        row.format = format;
    return result;
}

std::string caseName(const testing::TestParamInfo<FillCase> &info)
{
    return info.param.name;
}

QByteArray utf16(const QString &text, bool littleEndian)
{
    QByteArray bytes = littleEndian ? QByteArray("\xff\xfe") : QByteArray("\xfe\xff");
    for (const QChar character : text) {
        const char low = char(character.unicode() & 0xff);
        const char high = char(character.unicode() >> 8);
        bytes.append(littleEndian ? low : high);
        bytes.append(littleEndian ? high : low);
    }
    return bytes;
}

const TemplateFiller::Replacements kName = {{u"[YOUR NAME]"_s, u"Ann"_s}};

class FillTest : public testing::TestWithParam<FillCase>
{
};

TEST_P(FillTest, FillsInTheFormatsOwnTerms)
{
    const FillCase &row = GetParam();
    TemplateFiller filler(row.replacements);
    ASSERT_TRUE(filler.fill(row.document, row.format)) << filler.errorString().toStdString();
    EXPECT_EQ(filler.format(), row.format);
    EXPECT_EQ(filler.filledDocument(), row.expected);
    EXPECT_EQ(filler.report().totalCount(), row.replaced);
    EXPECT_TRUE(filler.errorString().isEmpty());
    // What the format detection makes of it agrees with the format given.
    const QString name = row.format == TemplateFiller::Html ? u"x.html"_s : QString();
    EXPECT_EQ(TemplateFiller::detectFormat(row.document, name), row.format);
}

const TemplateFiller::Replacements kAddress = {{u"[ADDRESS]"_s, u"1 Main St\nSpringfield"_s}};

INSTANTIATE_TEST_SUITE_P(
    PlainText, FillTest,
    testing::ValuesIn(rows(
        TemplateFiller::PlainText,
        {FillCase{"Utf8", "Dear [YOUR NAME], [YOUR NAME]!\n", kName, "Dear Ann, Ann!\n", 2},
         FillCase{"Utf8WithByteOrderMark",
                  "\xef\xbb\xbf\xc3\xa0 [YOUR NAME]",
                  {{u"[YOUR NAME]"_s, u"Zo\u00eb"_s}},
                  "\xef\xbb\xbf\xc3\xa0 Zo\xc3\xab"},
         FillCase{"Utf16LittleEndian",
                  utf16(u"\u00e0 [YOUR NAME]\r\n"_s, true),
                  {{u"[YOUR NAME]"_s, u"\u0141\u00f3d\u017a"_s}},
                  utf16(u"\u00e0 \u0141\u00f3d\u017a\r\n"_s, true)},
         FillCase{"Utf16BigEndian", utf16(u"[YOUR NAME]"_s, false), kName, utf16(u"Ann"_s, false)},
         // Not UTF-8: Latin-1, written back as Latin-1.
         FillCase{"Latin1",
                  "caf\xe9 [YOUR NAME]",
                  {{u"[YOUR NAME]"_s, u"Jos\u00e9"_s}},
                  "caf\xe9 Jos\xe9"},
         FillCase{"LineBreakAsTheDocumentsCrLf", "To:\r\n[ADDRESS]\r\n", kAddress,
                  "To:\r\n1 Main St\r\nSpringfield\r\n"},
         FillCase{"LineBreakAsTheDocumentsLf",
                  "To:\n[ADDRESS]\n",
                  {{u"[ADDRESS]"_s, u"1 Main St\r\nSpringfield"_s}},
                  "To:\n1 Main St\nSpringfield\n"},
         FillCase{
             "EmptyValueRemovesThePlaceholder", "a[YOUR NAME]b", {{u"[YOUR NAME]"_s, u""_s}}, "ab"},
         // A value is not searched again.
         FillCase{"ValuesAreNotFilledAgain",
                  "[A] [B]",
                  {{u"[A]"_s, u"[B]"_s}, {u"[B]"_s, u"2"_s}},
                  "[B] 2",
                  2}})),
    caseName);

TEST(PlainTextFillFailure, LatinOneCannotHoldEveryValue)
{
    TemplateFiller filler({{u"[YOUR CITY]"_s, u"\u0141\u00f3d\u017a"_s}});
    EXPECT_FALSE(filler.fill("caf\xe9 [YOUR CITY]"));
    EXPECT_EQ(filler.format(), TemplateFiller::PlainText);
    EXPECT_TRUE(filler.errorString().contains(u"Latin-1"_s)) << filler.errorString().toStdString();
    EXPECT_TRUE(filler.errorString().contains(u"U+0141"_s)) << filler.errorString().toStdString();
    EXPECT_TRUE(filler.filledDocument().isEmpty());
    EXPECT_EQ(filler.report().totalCount(), 0);
}

TEST(PlainTextFillFailure, BinaryDataIsNotText)
{
    const QByteArray cases[] = {
        QByteArray("\x01\x02\x03 [YOUR NAME] \x80"), // control bytes, not UTF-8
        QByteArray("\x1b[YOUR NAME]"),               // control bytes, valid UTF-8
        QByteArray("[YOUR NAME]\0", 12),             // a NUL
        QByteArray("\xff\xfe[\0A", 5),               // UTF-16 with an odd length
    };
    for (const QByteArray &document : cases) {
        SCOPED_TRACE(document.toHex().toStdString());
        EXPECT_EQ(TemplateFiller::detectFormat(document, u"letter.txt"_s),
                  TemplateFiller::UnknownFormat);
        TemplateFiller filler(kName);
        EXPECT_FALSE(filler.fill(document, TemplateFiller::PlainText));
        EXPECT_TRUE(filler.errorString().contains(u"binary"_s));
    }
}

// Whatever the encoding, a document without placeholders comes back byte for
// byte: no byte is lost to decoding.
TEST(PlainTextFill, ADocumentWithoutPlaceholdersComesBackUnchanged)
{
    const QByteArray cases[] = {
        utf16(u"\xd800 lone surrogate\r\n"_s, true), // not valid UTF-16, kept
        QByteArray("\x80\x9f windows-1252 quotes \x93x\x94"),
        QByteArray("\xef\xbb\xbf\xff not UTF-8 after the mark"),
        QByteArray("\xef\xbb\xbf"),
        QByteArray("\xef\xbb\xbf\xef\xbb\xbf"
                   "a second mark is text"),
        QByteArray("\xff\xfe\xff\xfe"),
        QByteArray("mixed\r\nline\nendings\r"),
    };
    for (const QByteArray &document : cases) {
        SCOPED_TRACE(document.toHex().toStdString());
        TemplateFiller filler(kName);
        ASSERT_TRUE(filler.fill(document, TemplateFiller::PlainText))
            << filler.errorString().toStdString();
        EXPECT_EQ(filler.filledDocument(), document);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Html, FillTest,
    testing::ValuesIn(rows(
        TemplateFiller::Html,
        {FillCase{"Plain", "<p>Dear [YOUR NAME],</p>", kName, "<p>Dear Ann,</p>"},
         // References in the document read as their characters.
         FillCase{"References",
                  "<p>[R&amp;D] [CIT&Eacute;] [CIT&#201;] [CIT&#xc9;]</p>",
                  {{u"[R&D]"_s, u"1"_s}, {u"[CIT\u00c9]"_s, u"2"_s}},
                  "<p>1 2 2 2</p>",
                  4},
         // The last of the Latin-1 names, and two others.
         FillCase{"NamedReferences",
                  "<p>[&yuml;&nbsp;&euro;]</p>",
                  {{u"[\u00ff\u00a0\u20ac]"_s, u"1"_s}},
                  "<p>1</p>"},
         FillCase{"UnknownReferenceIsText",
                  "<p>&bogus; [A&bogus;]</p>",
                  {{u"[A&bogus;]"_s, u"1"_s}},
                  "<p>&bogus; 1</p>"},
         // White space reads as one space: editors wrap lines anywhere.
         FillCase{"WrappedLine", "<p>[YOUR\n    NAME]</p>", kName, "<p>Ann</p>"},
         // Split by tags: the value goes where the placeholder starts, the
         // tags stay.
         FillCase{"SplitByTags", "<p>[YOUR <b>NAME</b>]</p>", kName, "<p>Ann<b></b></p>"},
         FillCase{"NotInTagsCommentsScriptsOrStyles",
                  "<a title=\"[YOUR NAME]\" data-x='>[YOUR NAME]'>[YOUR NAME]</a>"
                  "<!-- [YOUR NAME] --><SCRIPT>s = \"<p>[YOUR NAME]\";</SCRIPT>"
                  "<style>p::after { content: \"[YOUR NAME]\" }</style><?pi [YOUR NAME]?>",
                  kName,
                  "<a title=\"[YOUR NAME]\" data-x='>[YOUR NAME]'>Ann</a>"
                  "<!-- [YOUR NAME] --><SCRIPT>s = \"<p>[YOUR NAME]\";</SCRIPT>"
                  "<style>p::after { content: \"[YOUR NAME]\" }</style><?pi [YOUR NAME]?>"},
         FillCase{"ValuesEscaped",
                  "<td>[A]</td>",
                  {{u"[A]"_s, u"R&D <\"x\">"_s}},
                  "<td>R&amp;D &lt;&quot;x&quot;&gt;</td>"},
         FillCase{"LineBreak", "<!DOCTYPE html><p>[ADDRESS]</p>", kAddress,
                  "<!DOCTYPE html><p>1 Main St<br>Springfield</p>"},
         FillCase{"XhtmlLineBreak",
                  "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
                  "<p>[ADDRESS]</p></html>",
                  kAddress,
                  "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
                  "<p>1 Main St<br />Springfield</p></html>"},
         // Characters past ASCII as they are where the page says UTF-8
         // (or has a mark), as references where a browser would guess.
         FillCase{"DeclaredUtf8",
                  "<meta charset=\"UTF-8\"><p>\xc3\xa0 [YOUR NAME]</p>",
                  {{u"[YOUR NAME]"_s, u"Zo\u00eb"_s}},
                  "<meta charset=\"UTF-8\"><p>\xc3\xa0 Zo\xc3\xab</p>"},
         FillCase{"DeclaredUtf8HttpEquiv",
                  "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">[A]",
                  {{u"[A]"_s, u"\u00eb"_s}},
                  "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                  "\xc3\xab"},
         FillCase{"Utf8WithMark",
                  "\xef\xbb\xbf<p>[A]</p>",
                  {{u"[A]"_s, u"\u00eb"_s}},
                  "\xef\xbb\xbf<p>\xc3\xab</p>"},
         FillCase{"XmlDefaultsToUtf8",
                  "<?xml version=\"1.0\"?><p>[A]</p>",
                  {{u"[A]"_s, u"\u00eb"_s}},
                  "<?xml version=\"1.0\"?><p>\xc3\xab</p>"},
         FillCase{"XmlInLatin1",
                  "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><p>[A]</p>",
                  {{u"[A]"_s, u"\u00eb"_s}},
                  "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><p>&#235;</p>"},
         FillCase{"Undeclared",
                  "<p>\xc3\xa0 [A]</p>",
                  {{u"[A]"_s, u"\u00eb"_s}},
                  "<p>\xc3\xa0 &#235;</p>"},
         FillCase{"DeclaredLatin1",
                  "<meta charset=\"iso-8859-1\"><p>[A]</p>",
                  {{u"[A]"_s, u"\u00eb"_s}},
                  "<meta charset=\"iso-8859-1\"><p>&#235;</p>"},
         // A Latin-1 page gets references for what it may not hold.
         FillCase{"Latin1",
                  "<p>caf\xe9 [YOUR NAME]</p>",
                  {{u"[YOUR NAME]"_s, u"Zo\u00eb \u0141\U0001F600"_s}},
                  "<p>caf\xe9 Zo&#235; &#321;&#128512;</p>"},
         FillCase{"LessThanAsText", "<p>1 < 2 [YOUR NAME]</p>", kName, "<p>1 < 2 Ann</p>"},
         // The filler reads as it goes and keeps only what may start a
         // placeholder: these read as the whole page always has.
         // A run of white space longer than 65535 reads as two spaces.
         FillCase{"AcrossAVeryLongRunOfWhiteSpace",
                  "<p>[A" + QByteArray(70000, ' ') + "B]</p>",
                  {{u"[A  B]"_s, u"1"_s}},
                  "<p>1</p>"},
         // The end tag is found as a case-insensitive search finds it:
         // U+017F folds to "s".
         FillCase{"ScriptEndsAtAFoldedEndTag",
                  "<script>[A]</\xc5\xbf"
                  "cript>[A]",
                  {{u"[A]"_s, u"1"_s}},
                  "<script>[A]</\xc5\xbf"
                  "cript>1"},
         FillCase{
             "SpacesInANumericReference", "<p>[&# 65 ;]</p>", {{u"[A]"_s, u"1"_s}}, "<p>1</p>"},
         FillCase{"Utf16SurrogatePairs",
                  utf16(u"<p>[\U0001F600][\U0001F600]</p>"_s, true),
                  {{u"[\U0001F600]"_s, u"\u00e9"_s}},
                  utf16(u"<p>\u00e9\u00e9</p>"_s, true),
                  2}})),
    caseName);

const TemplateFiller::Replacements kCity = {{u"[CIT\u00c9]"_s, u"Lyon"_s}};

INSTANTIATE_TEST_SUITE_P(
    Rtf, FillTest,
    testing::ValuesIn(rows(
        TemplateFiller::Rtf,
        {FillCase{"Plain", "{\\rtf1\\ansi Dear [YOUR NAME],\\par}", kName,
                  "{\\rtf1\\ansi Dear Ann,\\par}"},
         // Groups and control words between the pieces: the value takes the
         // formatting of the first character, and every brace stays.
         FillCase{"SplitByAGroup", "{\\rtf1 [YOUR {\\b NAME}]}", kName, "{\\rtf1 Ann{\\b }}"},
         FillCase{"StartsInABoldGroup", "{\\rtf1 {\\b [YOUR} NAME]}", kName, "{\\rtf1 {\\b Ann}}"},
         FillCase{"SplitByControlWords", "{\\rtf1 [YOUR \\i NA\\i0 ME]}", kName,
                  "{\\rtf1 Ann\\i \\i0 }"},
         FillCase{"HexEscape", "{\\rtf1\\ansi\\ansicpg1252 [CIT\\'c9] [CIT\\'C9]}", kCity,
                  "{\\rtf1\\ansi\\ansicpg1252 Lyon Lyon}", 2},
         FillCase{"UnicodeEscape", "{\\rtf1 [CIT\\u201?] {\\uc2[CIT\\u201\\'c9?]}}", kCity,
                  "{\\rtf1 Lyon {\\uc2 Lyon}}", 2},
         // A fallback ends at a brace, even inside a "\'" escape.
         FillCase{"FallbackEndsAtABrace",
                  "{\\rtf1 {\\uc2 \\u233\\'e}[A]}",
                  {{u"[A]"_s, u"1"_s}},
                  "{\\rtf1 {\\uc2 \\u233\\'e}1}"},
         FillCase{"Windows1252Quote",
                  "{\\rtf1\\ansi [\\'93A\\'94] [\\ldblquote A\\rdblquote ]}",
                  {{u"[\u201cA\u201d]"_s, u"1"_s}},
                  "{\\rtf1\\ansi 1 1}",
                  2},
         FillCase{"EscapedBraces", "{\\rtf1 \\{[A]\\}}", {{u"[A]"_s, u"1"_s}}, "{\\rtf1 \\{1\\}}"},
         // The destinations without text are not searched.
         FillCase{"DestinationsSkipped",
                  "{\\rtf1{\\fonttbl{\\f0 [A];}}{\\colortbl;}{\\stylesheet{[A];}}"
                  "{\\info{\\title [A]}}{\\*\\bkmkstart [A]}{\\field{\\*\\fldinst [A]}"
                  "{\\fldrslt [A]}}[A]}",
                  {{u"[A]"_s, u"1"_s}},
                  "{\\rtf1{\\fonttbl{\\f0 [A];}}{\\colortbl;}{\\stylesheet{[A];}}"
                  "{\\info{\\title [A]}}{\\*\\bkmkstart [A]}{\\field{\\*\\fldinst [A]}"
                  "{\\fldrslt 1}}1}",
                  2},
         // A paragraph ends a placeholder.
         FillCase{"NotAcrossParagraphs", "{\\rtf1 [YOUR\\par NAME]}", kName,
                  "{\\rtf1 [YOUR\\par NAME]}", 0},
         // Binary data is skipped whatever it holds.
         FillCase{"BinaryData",
                  "{\\rtf1 {\\pict\\bin5 }{\\[A]}[A]}",
                  {{u"[A]"_s, u"1"_s}},
                  "{\\rtf1 {\\pict\\bin5 }{\\[A]}1}"},
         FillCase{"ValuesEscaped",
                  "{\\rtf1 [A]}",
                  {{u"[A]"_s, u"a\\b{c}\td"_s}},
                  "{\\rtf1 a\\\\b\\{c\\}\\tab d}"},
         FillCase{"LineBreak", "{\\rtf1 [ADDRESS]}", kAddress,
                  "{\\rtf1 1 Main St\\line Springfield}"},
         // Past ASCII: \u with the code page's byte, or '?', as fallback.
         FillCase{"NonAsciiValue",
                  "{\\rtf1\\ansi [A]}",
                  {{u"[A]"_s, u"Zo\u00eb \u0141\u20ac\U0001F600"_s}},
                  "{\\rtf1\\ansi Zo\\u235\\'eb \\u321?\\u8364\\'80\\u-10179?\\u-8704?}"},
         FillCase{"NoFallbackWithUc0",
                  "{\\rtf1\\uc0 [A]}",
                  {{u"[A]"_s, u"\u00e9"_s}},
                  "{\\rtf1\\uc0 \\u233 }"},
         FillCase{"TwoFallbacksWithUc2",
                  "{\\rtf1\\uc2 [A]}",
                  {{u"[A]"_s, u"\u00e9"_s}},
                  "{\\rtf1\\uc2 \\u233\\'e9?}"},
         // A control word that the placeholder's first character ended gets
         // a space, so that the value does not run into it.
         FillCase{"AfterAnOpenControlWord",
                  "{\\rtf1\\b[A]\\b0[B]}",
                  {{u"[A]"_s, u"x"_s}, {u"[B]"_s, u"1"_s}},
                  "{\\rtf1\\b x\\b0 1}",
                  2},
         FillCase{"OpenControlWordInside",
                  "{\\rtf1 [A\\b0]1}",
                  {{u"[A]"_s, u"x"_s}},
                  "{\\rtf1 x\\b0 1}"},
         FillCase{"TrailingNulAndNewLine",
                  QByteArray("{\\rtf1 [A]}\r\n\0", 14),
                  {{u"[A]"_s, u"1"_s}},
                  QByteArray("{\\rtf1 1}\r\n\0", 12)},
         // The filler reads as it goes: a value written before the header's
         // code page is named still gets that page's fallback byte.
         FillCase{"CodePageNamedAfterAValue",
                  "{\\rtf1 [A]\\ansicpg1251 [A]}",
                  {{u"[A]"_s, u"\u0414"_s}},
                  "{\\rtf1 \\u1044\\'c4\\ansicpg1251 \\u1044\\'c4}",
                  2},
         FillCase{"BackToBackAfterFallbacks",
                  "{\\rtf1 [A\\u233\\'e9][A\\u233\\'e9]}",
                  {{u"[A\u00e9]"_s, u"1"_s}},
                  "{\\rtf1 11}",
                  2}})),
    caseName);

TEST(RtfFillFailure, RefusesWhatIsNotWholeRtf)
{
    const struct
    {
        const char *name;
        QByteArray document;
        const char *reason;
    } cases[] = {
        {"NotRtf", "Dear [YOUR NAME]", "not RTF"},
        {"Unclosed", "{\\rtf1 [YOUR NAME]", "braces do not balance"},
        {"ClosedTwice", "{\\rtf1 [YOUR NAME]}}", "goes on after its last brace"},
        {"TextAfterTheEnd", "{\\rtf1 [YOUR NAME]}\n\xa0", "goes on after its last brace"},
        {"NestedTooDeep", "{\\rtf1 " + QByteArray(600, '{') + QByteArray(601, '}'),
         "nest more than 512"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        TemplateFiller filler(kName);
        EXPECT_FALSE(filler.fill(row.document, TemplateFiller::Rtf));
        EXPECT_TRUE(filler.errorString().contains(QLatin1String(row.reason)))
            << filler.errorString().toStdString();
        EXPECT_TRUE(filler.filledDocument().isEmpty());
    }
}

TEST(RtfFill, ReadsTheDocumentsCodePage)
{
    // Windows-1251: 0xc3 is U+0413; the fallback of a value's character
    // is that page's byte.
    TemplateFiller filler({{u"[\u0413]"_s, u"\u0414"_s}});
    ASSERT_TRUE(filler.fill("{\\rtf1\\ansi\\ansicpg1251 [\\'c3]}"));
    EXPECT_EQ(filler.filledDocument(), "{\\rtf1\\ansi\\ansicpg1251 \\u1044\\'c4}");
    // The header's page holds: later ones are not read (a hostile document
    // would have the table rebuilt at each).
    ASSERT_TRUE(filler.fill("{\\rtf1\\ansicpg1251\\ansicpg1252 [\\'c3]}"));
    EXPECT_EQ(filler.report().totalCount(), 1);
}

// Text formats are read whole: past a bound, a document is refused rather
// than read into memory many times its size.
TEST(TextFormatsFill, RefusesDocumentsLargerThanATemplate)
{
    QByteArray document = "{\\rtf1 [YOUR NAME]}";
    document.append(QByteArray(64 * 1024 * 1024 + 1 - document.size(), ' '));
    for (const TemplateFiller::Format format :
         {TemplateFiller::PlainText, TemplateFiller::Html, TemplateFiller::Rtf}) {
        SCOPED_TRACE(TemplateFiller::formatName(format).toStdString());
        TemplateFiller filler(kName);
        EXPECT_FALSE(filler.fill(document, format));
        EXPECT_TRUE(filler.errorString().contains(u"larger than 64 MiB"_s))
            << filler.errorString().toStdString();
        EXPECT_EQ(filler.report().totalCount(), 0);
    }
}

// A run of white space longer than one character's map holds is still read
// as white space, and the text around it is filled.
TEST(HtmlFill, AVeryLongRunOfWhiteSpace)
{
    const QByteArray document = "<p>[A]" + QByteArray(200000, ' ') + "[A]</p>";
    TemplateFiller filler({{u"[A]"_s, u"1"_s}});
    ASSERT_TRUE(filler.fill(document, TemplateFiller::Html));
    EXPECT_EQ(filler.filledDocument(), "<p>1" + QByteArray(200000, ' ') + "1</p>");
}

TEST(FormatDetection, FromContentThenFromTheName)
{
    const struct
    {
        const char *name;
        QByteArray document;
        QString fileName;
        TemplateFiller::Format expected;
    } cases[] = {
        {"Rtf", "{\\rtf1 x}", u"letter.txt"_s, TemplateFiller::Rtf},
        {"Doctype", "\n<!DOCTYPE html><p>x</p>", QString(), TemplateFiller::Html},
        {"HtmlTag", "<!-- saved --><HTML><body>x</body></HTML>", QString(), TemplateFiller::Html},
        {"HtmlAfterByteOrderMark", "\xef\xbb\xbf<html>", QString(), TemplateFiller::Html},
        {"HtmlNamedTxtIsText", "<html><body>x</body></html>", u"page.TXT"_s,
         TemplateFiller::PlainText},
        {"TextNamedHtmIsHtml", "Dear [YOUR NAME]", u"/a.b/letter.htm"_s, TemplateFiller::Html},
        {"ExtensionAlone", "Dear [YOUR NAME]", u"html"_s, TemplateFiller::Html},
        {"Text", "Dear [YOUR NAME]", QString(), TemplateFiller::PlainText},
        {"Utf16Text", utf16(u"Dear"_s, true), QString(), TemplateFiller::PlainText},
        {"Empty", "", QString(), TemplateFiller::PlainText},
        {"ZipButNoOfficePackage", QByteArray("PK\x03\x04\x14\0\0\0", 8), u"a.txt"_s,
         TemplateFiller::UnknownFormat},
        {"Binary", QByteArray("\x00\x01\x02\x03", 4), u"a.txt"_s, TemplateFiller::UnknownFormat},
        // A name does not make text of a package, nor a package of text.
        {"DocxNameOnText", "Dear [YOUR NAME]", u"letter.docx"_s, TemplateFiller::PlainText},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TemplateFiller::detectFormat(row.document, row.fileName), row.expected);
    }
}

} // namespace
