// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "MarkupReplacer.h"

#include <algorithm>

MarkupReplacer::MarkupReplacer(QByteArrayView document, const PlaceholderMatcher &matcher,
                               Insertion insertion, Encoder encoder)
    : m_document(document), m_matcher(matcher), m_insertion(std::move(insertion)),
      m_encoder(std::move(encoder))
{
    // Values are seldom much longer than their placeholders: the filled
    // document then fits without growing, which would hold two copies.
    m_filled.reserve(document.size() + document.size() / 8);
}

void MarkupReplacer::keep(char16_t character, const Source &source)
{
    if (m_head == qsizetype(m_text.size())) {
        m_text.clear();
        m_sources.clear();
        m_head = 0;
    }
    m_text.push_back(character);
    m_sources.push_back(source);
    // A match at the first character kept is known once the longest
    // placeholder would fit.
    while (qsizetype(m_text.size()) - m_head >=
           std::max<qsizetype>(m_matcher.longestPlaceholder(), 1))
        resolveFirst();
}

// Replaces the placeholder that starts at the first character kept, or lets
// that character go, then lets go of those that start no placeholder.
void MarkupReplacer::resolveFirst()
{
    const QStringView text = QStringView(m_text).sliced(m_head);
    const qsizetype index = m_matcher.matchAt(text);
    if (index >= 0) {
        const qsizetype length = m_matcher.replacements().at(index).placeholder.size();
        replace(m_head, m_head + length, index);
        m_head += length;
    } else {
        ++m_head;
    }
    while (m_head < qsizetype(m_text.size()) && !m_matcher.mayStartWith(m_text[m_head]))
        ++m_head;
    // What was let go is dropped from time to time, not at each character.
    if (m_head > 64 && 2 * m_head > qsizetype(m_text.size())) {
        m_text.erase(0, m_head);
        m_sources.erase(m_sources.begin(), m_sources.begin() + m_head);
        m_head = 0;
    }
}

void MarkupReplacer::replace(qsizetype first, qsizetype last, qsizetype index)
{
    const Source &start = m_sources[first];
    // A match never starts inside the previous one's last escape; were it
    // to, nothing is copied twice.
    const qsizetype begin = std::max(m_copied, start.begin);
    copy(m_copied, begin);
    if (start.separates)
        m_written += u' ';
    m_written += m_insertion(index, start.tag);
    // Between two characters of the match: markup to keep. Two characters of
    // one escape (a surrogate pair) have nothing between.
    for (qsizetype character = first + 1; character < last; ++character) {
        const Source &previous = m_sources[character - 1];
        const Source &current = m_sources[character];
        if (current.begin > previous.end)
            copy(previous.end, current.begin);
        if (current.separates && current.begin != previous.begin)
            m_written += u' ';
    }
    m_copied = std::max(begin, m_sources[last - 1].end);
}

void MarkupReplacer::copy(qsizetype begin, qsizetype end)
{
    // What the replacer wrote goes in first, encoded as one text, as the
    // values between two pieces of the document.
    if (!m_written.isEmpty()) {
        m_encoder(m_written, &m_filled);
        m_written.resize(0);
    }
    m_filled.append(m_document.sliced(begin, end - begin));
}

QByteArray MarkupReplacer::finish()
{
    while (m_head < qsizetype(m_text.size()))
        resolveFirst();
    copy(m_copied, m_document.size());
    return std::move(m_filled);
}
