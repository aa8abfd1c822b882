// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/FillReport.h>

#include <QByteArray>
#include <QString>

class DocumentTextBuilder;
class PlaceholderMatcher;

// Fills the placeholders of an RTF document. The text is read as a reader
// sees it: groups and control words between the characters of a placeholder
// ("[YOUR {\b NAME}]") do not stop it, "\'e9" (in the document's ANSI code
// page) and "\u233?" read as the characters they stand for, and the
// destinations that hold no text (font and colour tables, style sheet,
// document information, pictures, "\*" groups) are not searched. A value is
// written where its placeholder starts, in that character's formatting:
// "\", "{" and "}" escaped, characters past ASCII as "\uN" with a fallback
// in the code page, a line break as "\line".
class RtfFiller
{
public:
    // As OfficePackageFiller::fill(). Fails on a document that does not
    // start with "{\rtf", whose braces do not balance, or whose groups nest
    // deeper than a reader needs.
    static bool fill(const QByteArray &document, const PlaceholderMatcher &matcher,
                     QByteArray *filled, FillReport *report, QString *errorString);

    // The text of `document`, read as fill() reads it, into `text`: "\par"
    // and the like end a line, a table's cells are separated by tabs and
    // each row ends a line. Fails as fill() does.
    static bool text(const QByteArray &document, DocumentTextBuilder *text, QString *errorString);
};
