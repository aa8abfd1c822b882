// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/FillReport.h>

#include <QByteArray>
#include <QString>
#include <QStringView>

class DocumentTextBuilder;
class PlaceholderMatcher;

// Fills the placeholders of an HTML or XHTML document, in its text only:
// never inside a tag, a comment, a script or a style sheet. Character
// references are read on both sides ("&amp;", "&#233;", "&eacute;" and the
// other common names), a run of white space reads as one space, and a
// placeholder that tags split ("[YOUR <b>NAME</b>]") is found as the reader
// sees it. Values are written escaped, with a line break as <br>.
class HtmlFiller
{
public:
    // True when the start of a text says HTML: a doctype or an <html>,
    // <head> or <body> tag near the beginning.
    static bool looksLikeHtml(QStringView text);

    // As OfficePackageFiller::fill(). The document is read in the encoding
    // TextEncoding finds and written back in it. Characters of the values
    // past ASCII are written as they are where the page says how it is
    // encoded (a byte-order mark, a UTF-8 declaration, XML without another
    // encoding); elsewhere as references, right whatever a browser guesses.
    static bool fill(const QByteArray &document, const PlaceholderMatcher &matcher,
                     QByteArray *filled, FillReport *report, QString *errorString);

    // The text of `document` as fill() reads it, for a person, into `text`:
    // block elements and <br> end lines, a table row's cells are separated
    // by tabs, the head is left out. Fails as fill() does.
    static bool text(const QByteArray &document, DocumentTextBuilder *text, QString *errorString);
};
