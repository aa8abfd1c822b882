// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "MappedText.h"

#include <algorithm>

void MappedText::append(QStringView characters, qsizetype begin, qsizetype end, bool separates)
{
    for (const QChar character : characters) {
        m_text.append(character);
        m_begin.append(qint32(begin));
        m_length.append(quint16(end - begin));
        m_separates.append(separates);
    }
}

QString MappedText::replace(QStringView source, const QList<PlaceholderMatcher::Match> &matches,
                            const Insertion &insertion) const
{
    QString result;
    result.reserve(source.size());
    qsizetype copied = 0;
    for (const PlaceholderMatcher::Match &match : matches) {
        const qsizetype first = match.position;
        const qsizetype last = match.position + match.length - 1;
        // A match never starts inside the previous one's last escape; were
        // it to, nothing is copied twice.
        const qsizetype start = std::max(copied, sourceBegin(first));
        result.append(source.sliced(copied, start - copied));
        if (m_separates.at(first))
            result.append(u' ');
        result.append(insertion(match));
        // Between two characters of the match: markup to keep. Two
        // characters of one escape (a surrogate pair) have nothing between.
        for (qsizetype index = first + 1; index <= last; ++index) {
            const qsizetype gapBegin = sourceEnd(index - 1);
            const qsizetype gapEnd = sourceBegin(index);
            if (gapEnd > gapBegin)
                result.append(source.sliced(gapBegin, gapEnd - gapBegin));
            if (m_separates.at(index) && m_begin.at(index) != m_begin.at(index - 1))
                result.append(u' ');
        }
        copied = std::max(start, sourceEnd(last));
    }
    result.append(source.sliced(copied));
    return result;
}
