// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
// The template filler on RTF, HTML and plain text. Whatever the input: a
// document without placeholders comes back byte for byte; what fills as RTF
// opens again as RTF (it starts with "{\rtf" and its braces balance); and
// nothing crashes or runs away.

#include <Quarvel/TemplateFiller.h>

#include "FuzzSupport.h"

using namespace FuzzSupport;

namespace {

// Placeholders and values with what each format escapes: braces and
// backslashes, markup characters, line breaks, characters past ASCII and
// past the Basic Multilingual Plane.
const TemplateFiller::Replacements &replacements()
{
    static const TemplateFiller::Replacements list = {
        {u"[YOUR NAME]"_s, u"Ann {\\b} <Lee> & \u00e9\n\U0001F600"_s},
        {u"[A]"_s, u"\\par}{"_s},
        {u"a"_s, u"\r\n\t\u20ac"_s},
        {u"\u00e9"_s, u""_s},
        {u"\""_s, u"&amp;"_s},
    };
    return list;
}

// Braces balance outside escapes, and the first group is the whole document
// (white space and NULs may follow it). Documents with binary data (\bin) are
// not checked: only a full reader knows where such data ends.
bool bracesBalance(const QByteArray &rtf)
{
    if (rtf.contains("\\bin"))
        return true;
    qsizetype depth = 0;
    for (qsizetype index = 0; index < rtf.size(); ++index) {
        const char character = rtf.at(index);
        if (depth == 0 && index > 0) {
            if (character != ' ' && character != '\r' && character != '\n' && character != '\t' &&
                character != '\0' && character != '\v' && character != '\f')
                return false;
            continue;
        }
        if (character == '\\')
            ++index;
        else if (character == '{')
            ++depth;
        else if (character == '}')
            --depth;
    }
    return depth == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray document = bytes(data, size);
    (void)TemplateFiller::detectFormat(document, u"template.html"_s);

    for (const TemplateFiller::Format format :
         {TemplateFiller::Rtf, TemplateFiller::Html, TemplateFiller::PlainText}) {
        TemplateFiller unchanged;
        if (unchanged.text(document, format).isNull())
            require(!unchanged.errorString().isEmpty(), "a text refused has a reason");
        if (unchanged.fill(document, format))
            require(unchanged.filledDocument() == document,
                    "a document without placeholders comes back byte for byte");

        TemplateFiller filler(replacements());
        const bool filled = filler.fill(document, format);
        if (!filled) {
            require(!filler.errorString().isEmpty() && filler.filledDocument().isEmpty(),
                    "a failure has a reason and no document");
            // Only Latin-1 text refuses values (those it cannot hold).
            require(format == TemplateFiller::PlainText || !unchanged.errorString().isEmpty(),
                    "whether RTF or HTML fills does not depend on the values");
            continue;
        }
        if (format == TemplateFiller::Rtf) {
            const QByteArray rtf = filler.filledDocument();
            require(rtf.startsWith("{\\rtf"), "filled RTF starts with {\\rtf");
            require(bracesBalance(rtf), "filled RTF's braces balance");
            TemplateFiller again;
            require(again.fill(rtf, TemplateFiller::Rtf), "filled RTF reads again as RTF");
        }
    }
    return 0;
}
