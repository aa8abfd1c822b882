// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "PreparedTemplate.h"

#include "PlaceholderMatcher.h"

#include <algorithm>

using namespace Qt::StringLiterals;

bool PreparedTemplate::prepare(const QByteArray &document, TemplateFiller::Format format,
                               QString *errorString)
{
    m_document = document;
    m_format =
        format == TemplateFiller::UnknownFormat ? TemplateFiller::detectFormat(document) : format;
    // Both part lists are cleared, so preparing again does not keep parts of the previous
    // document.
    m_parts.clear();
    m_bracketParts.clear();
    TemplateFiller lister;
    // Listing runs for every format. A non-empty errorString() is the only sign of failure, and
    // the list is kept for placeholders().
    m_placeholders = lister.placeholders(document, m_format);
    if (!lister.errorString().isEmpty()) {
        *errorString = lister.errorString();
        return false;
    }
    // Only the four package formats use the prepared parts. Every other format keeps its bytes and
    // is filled whole on each call.
    m_office = m_format == TemplateFiller::Docx || m_format == TemplateFiller::Xlsx ||
               m_format == TemplateFiller::Odt || m_format == TemplateFiller::Ods;
    if (m_office) {
        if (!OfficePackageFiller::readParts(document, m_format, &m_zip, &m_parts, errorString))
            return false;
        for (const OfficePackageFiller::Part &part : std::as_const(m_parts)) {
            // This tests the raw XML before any decoding. A part with "&#" may write "[" as a
            // character reference, so it is kept too.
            if (part.xml.contains('[') || part.xml.contains("&#"))
                m_bracketParts.append(part);
        }
    }
    return true;
}

bool PreparedTemplate::fill(const TemplateFiller::Replacements &replacements, QByteArray *filled,
                            QString *errorString)
{
    if (!m_office) {
        // A new TemplateFiller fills the stored bytes on each call, so nothing from an earlier
        // fill carries over.
        TemplateFiller filler(replacements);
        if (!filler.fill(m_document, m_format)) {
            *errorString = filler.errorString();
            return false;
        }
        *filled = filler.filledDocument();
        return true;
    }
    const PlaceholderMatcher matcher(replacements);
    // Parts without "[" or a reference can be skipped only when every placeholder is bracketed;
    // one unbracketed placeholder makes every part scanned. An empty list counts as all bracketed.
    const bool allBracketed = std::all_of(
        matcher.replacements().cbegin(), matcher.replacements().cend(),
        [](const TemplateFiller::Replacement &r) { return r.placeholder.startsWith(u'['); });
    // The report starts from emptyReport(), so every placeholder is listed before fillParts()
    // counts any.
    FillReport report = matcher.emptyReport();
    return OfficePackageFiller::fillParts(m_zip, allBracketed ? m_bracketParts : m_parts, matcher,
                                          filled, &report, errorString);
}
