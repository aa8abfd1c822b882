// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include "PlaceholderMatcher.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>
#include <string>
#include <vector>

// Replaces the placeholders in the text a reader sees in a marked-up
// document (RTF, HTML) while the reader reads it. The reader gives the text
// character by character, each with the bytes of the document it came from:
// a character of its own, an escape ("\'e9", "&eacute;"), a control word
// ("\emdash"). The replacer keeps only the few characters that may still
// belong to a placeholder, and copies the document's own bytes around what
// it replaces, so that filling takes little more memory than the document
// and the filled copy.
//
// The characters of a match are taken out and its value written where its
// first character was, in that character's formatting; what lies between
// them (tags, control words, braces) stays, so the structure of the
// document does not change. Matches are those PlaceholderMatcher::findAll()
// gives for the whole text.
class MarkupReplacer
{
public:
    // The value of the matcher's replacement `index` as the document writes
    // it, for a match whose first character the reader gave with `tag`
    // (RTF: the \uc count in force there).
    using Insertion = std::function<QString(qsizetype index, quint8 tag)>;
    // Appends `text`, which the replacer writes (values and the spaces that
    // end markup), to `bytes` in the document's encoding.
    using Encoder = std::function<void(QStringView text, QByteArray *bytes)>;

    MarkupReplacer(QByteArrayView document, const PlaceholderMatcher &matcher, Insertion insertion,
                   Encoder encoder);

    // The next character of the text, one UTF-16 unit (a surrogate pair comes
    // in two calls with the same bytes), read from document[begin, end).
    // `separates`: the character ends the markup before it (an RTF control
    // word without its space); taken out, it leaves a space in its place,
    // which the reader takes as that end and not as text.
    void append(char16_t character, qsizetype begin, qsizetype end, bool separates = false,
                quint8 tag = 0)
    {
        if (BracketedPlaceholders *collector = m_matcher.collector())
            collector->add(character);
        // Most characters start no placeholder and follow none: nothing to keep.
        if (m_head == qsizetype(m_text.size()) && !m_matcher.mayStartWith(character))
            return;
        keep(character, {begin, end, separates, tag});
    }

    // The document with every placeholder replaced; its bytes after the last
    // character are copied as they are.
    QByteArray finish();

private:
    struct Source
    {
        qsizetype begin;
        qsizetype end;
        bool separates;
        quint8 tag;
    };

    void keep(char16_t character, const Source &source);
    void resolveFirst();
    void replace(qsizetype first, qsizetype last, qsizetype index);
    void copy(qsizetype begin, qsizetype end);

    QByteArrayView m_document;
    const PlaceholderMatcher &m_matcher;
    Insertion m_insertion;
    Encoder m_encoder;
    // The characters kept, from m_head on, and where each came from.
    std::u16string m_text;
    std::vector<Source> m_sources;
    qsizetype m_head = 0;
    QByteArray m_filled;
    QString m_written; // written by the replacer, not yet encoded
    qsizetype m_copied = 0;
};
