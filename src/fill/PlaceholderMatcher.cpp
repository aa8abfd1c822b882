// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "PlaceholderMatcher.h"

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

// Finds "[...]" with at least one letter and no control character, closed within kLongest
// characters of the '['. "[[NAME]" yields "[NAME]", while "[]" and "[12]" yield nothing.
void BracketedPlaceholders::collect(QStringView text)
{
    qsizetype open = text.indexOf(u'[');
    while (open >= 0) {
        qsizetype next = -1;
        bool letter = false;
        const qsizetype end = std::min(text.size(), open + kLongest + 2);
        for (qsizetype at = open + 1; at < end; ++at) {
            const QChar c = text.at(at);
            if (c == u']') {
                if (letter && at > open + 1)
                    note(text.sliced(open, at + 1 - open).toString());
                next = at + 1;
                break;
            }
            if (c == u'[') {
                next = at;
                break;
            }
            if (c.unicode() < 0x20)
                break;
            letter = letter || c.isLetter();
        }
        // Without a closing bracket in the window, the search restarts just after this '['; after
        // a ']' or a nested '[' it restarts there.
        open = text.indexOf(u'[', next < 0 ? open + 1 : next);
    }
}

// The character-at-a-time counterpart of collect(). A ']' ends the candidate, which is noted only
// if it holds a letter and more than one character. A control character, or a candidate longer
// than kLongest, drops it.
void BracketedPlaceholders::add(QChar character)
{
    if (character == u']') {
        if (m_letter && m_open.size() > 1)
            note(m_open + character);
        m_open.clear();
    } else if (character.unicode() < 0x20 || m_open.size() > kLongest) {
        m_open.clear();
    } else {
        m_open.append(character);
        m_letter = m_letter || character.isLetter();
    }
}

// Each placeholder is noted once, and m_found keeps the order in which they were first seen.
void BracketedPlaceholders::note(const QString &placeholder)
{
    if (!m_seen.contains(placeholder)) {
        m_seen.insert(placeholder);
        m_found.append(placeholder);
    }
}

// Empty placeholders are dropped, and for a placeholder given twice only the first value is kept.
// Line breaks are normalised: "a\r\nb\rc" becomes "a\nb\nc".
PlaceholderMatcher::PlaceholderMatcher(const TemplateFiller::Replacements &replacements)
{
    QSet<QString> seen;
    for (const TemplateFiller::Replacement &replacement : replacements) {
        if (replacement.placeholder.isEmpty() || seen.contains(replacement.placeholder))
            continue;
        seen.insert(replacement.placeholder);
        // A line break comes as LF, CR LF or CR; each is one break, and
        // every filler writes it as its format's break from an LF.
        QString value = replacement.value;
        value.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
        m_replacements.append({replacement.placeholder, value});
    }
    // Each placeholder is indexed by its first code unit; a bit per code unit gives a quick
    // first-character test.
    for (qsizetype index = 0; index < m_replacements.size(); ++index) {
        const QString &placeholder = m_replacements.at(index).placeholder;
        m_byFirstCharacter[placeholder.front().unicode()].append(index);
        m_firstCharacters.setBit(placeholder.front().unicode());
        m_longest = std::max(m_longest, placeholder.size());
    }
    // Longest first within each bucket, so given "Mr" and "Mrs", "Mrs Smith" matches "Mrs". The
    // sort is stable, so placeholders of equal length keep their given order.
    for (QList<qsizetype> &candidates : m_byFirstCharacter) {
        std::stable_sort(candidates.begin(), candidates.end(), [this](qsizetype a, qsizetype b) {
            return m_replacements.at(a).placeholder.size() >
                   m_replacements.at(b).placeholder.size();
        });
    }
}

// Returns the index of the longest placeholder that starts the text, or -1.
qsizetype PlaceholderMatcher::matchAt(QStringView text) const
{
    if (text.isEmpty() || !mayStartWith(text.front().unicode()))
        return -1;
    const auto candidates = m_byFirstCharacter.constFind(text.front().unicode());
    for (qsizetype index : *candidates) {
        // Compared as they are, code unit by code unit: the fillers ask at
        // every character that may start a placeholder.
        const QString &placeholder = m_replacements.at(index).placeholder;
        if (placeholder.size() <= text.size() &&
            std::memcmp(placeholder.constData(), text.data(),
                        size_t(placeholder.size()) * sizeof(QChar)) == 0)
            return index;
    }
    return -1;
}

// The collector sees every text, even when there are no replacements. Matches are taken left to
// right and never overlap, because the search resumes after each match.
QList<PlaceholderMatcher::Match> PlaceholderMatcher::findAll(QStringView text) const
{
    if (m_collector)
        m_collector->collect(text);
    QList<Match> matches;
    if (m_replacements.isEmpty())
        return matches;
    qsizetype position = 0;
    while (position < text.size()) {
        // Placeholders that all start alike (with "[") let the search jump.
        if (m_byFirstCharacter.size() == 1) {
            position = text.indexOf(QChar(m_byFirstCharacter.cbegin().key()), position);
            if (position < 0)
                break;
        }
        const qsizetype matched = matchAt(text.sliced(position));
        if (matched < 0) {
            ++position;
            continue;
        }
        const qsizetype length = m_replacements.at(matched).placeholder.size();
        matches.append({position, length, matched});
        position += length;
    }
    return matches;
}

// One entry per distinct placeholder, marked by whether its value is empty.
FillReport PlaceholderMatcher::emptyReport() const
{
    FillReport report;
    for (const TemplateFiller::Replacement &replacement : m_replacements)
        report.addPlaceholder(replacement.placeholder, replacement.value.isEmpty());
    return report;
}
