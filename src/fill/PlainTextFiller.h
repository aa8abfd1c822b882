// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/FillReport.h>

#include <QByteArray>
#include <QString>

class DocumentTextBuilder;
class PlaceholderMatcher;

// Fills the placeholders of a plain text: UTF-8, UTF-16 with a byte-order
// mark, or Latin-1 (see TextEncoding), written back in the same encoding,
// byte-order mark included. A line break in a value becomes the document's
// own line ending (CRLF where the document uses it).
class PlainTextFiller
{
public:
    // As OfficePackageFiller::fill(). A Latin-1 document fails when a value
    // holds a character Latin-1 cannot carry.
    static bool fill(const QByteArray &document, const PlaceholderMatcher &matcher,
                     QByteArray *filled, FillReport *report, QString *errorString);

    // The text of `document`, decoded as fill() decodes it, into `text`,
    // with its line endings (CRLF, CR) as line feeds. Fails as fill() does.
    static bool text(const QByteArray &document, DocumentTextBuilder *text, QString *errorString);
};
