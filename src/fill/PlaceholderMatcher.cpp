// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "PlaceholderMatcher.h"

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;
#include <QSet>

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
    for (qsizetype index = 0; index < m_replacements.size(); ++index) {
        const QString &placeholder = m_replacements.at(index).placeholder;
        m_byFirstCharacter[placeholder.front().unicode()].append(index);
        m_firstCharacters.setBit(placeholder.front().unicode());
        m_longest = std::max(m_longest, placeholder.size());
    }
    for (QList<qsizetype> &candidates : m_byFirstCharacter) {
        std::stable_sort(candidates.begin(), candidates.end(), [this](qsizetype a, qsizetype b) {
            return m_replacements.at(a).placeholder.size() >
                   m_replacements.at(b).placeholder.size();
        });
    }
}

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

QList<PlaceholderMatcher::Match> PlaceholderMatcher::findAll(QStringView text) const
{
    QList<Match> matches;
    qsizetype position = 0;
    while (position < text.size()) {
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

FillReport PlaceholderMatcher::emptyReport() const
{
    FillReport report;
    for (const TemplateFiller::Replacement &replacement : m_replacements)
        report.addPlaceholder(replacement.placeholder, replacement.value.isEmpty());
    return report;
}
