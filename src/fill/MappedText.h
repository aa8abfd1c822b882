// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include "PlaceholderMatcher.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// The text a reader sees in a marked-up document (RTF, HTML), character by
// character, with the part of the source each character came from: a
// character of its own, an escape ("\'e9", "&eacute;"), a control word
// ("\emdash"). The filler searches the text and replaces in the source.
class MappedText
{
public:
    // The longest piece of source one character may come from: a reader
    // gives a longer run (of white space) as several characters.
    static constexpr qsizetype kLongestSpan = 0xffff;

    // Appends `characters` (one, or a surrogate pair) read from
    // source[begin, end), at most kLongestSpan long. Sources are up to 2 GiB. `separates`: the
    // character ends the markup before it (an RTF control word without its space); taken out, it
    // leaves a space in its place, which the reader takes as that end and not as text.
    void append(QStringView characters, qsizetype begin, qsizetype end, bool separates = false);

    const QString &text() const { return m_text; }
    // Where character `index` of the text starts in the source.
    qsizetype sourceBegin(qsizetype index) const { return m_begin.at(index); }
    qsizetype sourceEnd(qsizetype index) const { return m_begin.at(index) + m_length.at(index); }

    using Insertion = std::function<QString(const PlaceholderMatcher::Match &match)>;

    // `source` with the characters of each match taken out and what
    // `insertion` gives for the match written where its first character
    // was, in that character's formatting. What lies between the characters
    // of a match (tags, control words, braces) stays, so the structure of
    // the document does not change.
    QString replace(QStringView source, const QList<PlaceholderMatcher::Match> &matches,
                    const Insertion &insertion) const;

private:
    // Nine bytes a character: documents of millions of characters are filled
    // in memory.
    QString m_text;
    QList<qint32> m_begin;
    QList<quint16> m_length;
    QList<bool> m_separates;
};
