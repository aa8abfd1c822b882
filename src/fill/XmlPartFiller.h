// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class FillReport;
class PlaceholderMatcher;

// Fills the placeholders of one XML part of an office package: a Word
// document's body, headers, footers and notes; a workbook's shared strings or
// a worksheet's inline strings and print headers and footers (see
// HeaderFooterText); an OpenDocument's content or styles.
//
// The text of each paragraph (a Word paragraph, a spreadsheet string, an
// OpenDocument paragraph or heading) is read across its runs and spans, so
// that a placeholder split by formatting, bookmarks, proofing or revision
// marks is found. The value goes into the piece of text where the placeholder
// starts, keeping that run's formatting; the placeholder's other pieces lose
// their share of it. Only the pieces of text that change are rewritten; every
// other byte of the part stays as it was.
class XmlPartFiller
{
public:
    enum Dialect
    {
        WordprocessingML,
        SpreadsheetML,
        OpenDocument,
    };

    // The namespaces of a Word document's text (transitional and strict) and
    // of an OpenDocument's.
    static bool isWordNamespace(QByteArrayView uri);
    static constexpr QByteArrayView OdfTextNamespace =
        "urn:oasis:names:tc:opendocument:xmlns:text:1.0";

    XmlPartFiller(Dialect dialect, const PlaceholderMatcher &matcher);

    // Fills `part`; `filled` is null when nothing was replaced. Counts each
    // replacement in `report`. False, with the reason in errorString(), when
    // the part is refused (see XmlScanner).
    bool fill(const QByteArray &part, QByteArray *filled, FillReport *report);

    QString errorString() const { return m_errorString; }

private:
    Dialect m_dialect;
    const PlaceholderMatcher &m_matcher;
    QString m_errorString;
};
