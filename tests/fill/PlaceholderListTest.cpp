// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/TemplateFiller.h>

#include "ZipBuilder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Content-type list of the test package, declaring word/document.xml as the main part of a Word
// document; the DOCX case builds its package from this list and that one part.
const QByteArray kWordTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)";

// One format's case: name labels the trace, document holds the bytes, and fileName is passed with
// them to detectFormat.
struct ListCase
{
    const char *name;
    QByteArray document;
    QString fileName;
};

} // namespace

// Every format reads its text as its filler does: a placeholder split by
// markup is one placeholder, and markup that only looks like one is none.
TEST(TemplateFillerPlaceholders, ListsTheBracketedPlaceholdersOfEveryFormat)
{
    // Each placeholder is listed once, though the text case holds [CLIENT NAME] twice. [1], [ ]
    // and a bracket around a line break are not listed, and neither are brackets in HTML
    // attributes, comments and scripts or in the RTF font table.
    const QStringList expected{u"[CLIENT NAME]"_s, u"[YOUR CITY]"_s};
    const ListCase cases[] = {
        {"text", "Dear [CLIENT NAME] of [YOUR CITY], [1] [ ] [CLIENT NAME] [a\nb]", u"a.txt"_s},
        {"HTML",
         "<html><body title=\"[NOT TEXT]\"><p>[CLIENT <b>NAME</b>]</p><!-- [NO] -->"
         "<script>x = \"[NO]\";</script>[YOUR CITY]</body></html>",
         u"a.html"_s},
        {"RTF", "{\\rtf1\\ansi{\\fonttbl{\\f0 [NO FONT];}}[CLIENT {\\b NAME}] [YOUR CITY]}",
         u"a.rtf"_s},
        {"DOCX",
         ZipBuilder()
             .add("[Content_Types].xml", kWordTypes)
             .add(
                 "word/document.xml",
                 R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>[CLIENT </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>NAME]</w:t></w:r></w:p><w:p><w:r><w:t>[YOUR CITY]</w:t></w:r></w:p></w:body></w:document>)")
             .build(),
         u"a.docx"_s},
    };
    for (const ListCase &test : cases) {
        SCOPED_TRACE(test.name);
        // The filler knows only [YOUR CITY], yet placeholders() lists [CLIENT NAME] too: the list
        // comes from the document, not from the replacements.
        TemplateFiller filler({{u"[YOUR CITY]"_s, u"Lyon"_s}});
        EXPECT_EQ(filler.placeholders(test.document,
                                      TemplateFiller::detectFormat(test.document, test.fileName)),
                  expected);
        EXPECT_EQ(filler.errorString(), QString());
        // After filling, the report names what is left.
        ASSERT_TRUE(
            filler.fill(test.document, TemplateFiller::detectFormat(test.document, test.fileName)));
        EXPECT_EQ(filler.report().unfilledPlaceholders(), QStringList{u"[CLIENT NAME]"_s});
    }
    // A truncated RTF, with its group and its bracket never closed, lists nothing and leaves an
    // error to read.
    TemplateFiller filler;
    EXPECT_EQ(filler.placeholders("{\\rtf1 [A"), QStringList());
    EXPECT_FALSE(filler.errorString().isEmpty());
}
