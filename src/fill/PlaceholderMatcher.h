// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/FillReport.h>
#include <Quarvel/TemplateFiller.h>

#include <QBitArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QStringView>

// The bracketed texts ("[CLIENT NAME]") a filler's texts hold, in the order
// first seen, each once: what a document holds that looks like a placeholder.
// A bracketed placeholder is "[", then 1 to 100 characters with at least one
// letter and no bracket or control character, then "]".
class BracketedPlaceholders
{
public:
    static constexpr qsizetype kLongest = 100;

    // Notes each bracketed placeholder of `text`.
    void collect(QStringView text);
    // Notes the bracketed placeholders of a text given a character at a time
    // (by a filler that reads its document as it goes), as collect() would.
    void add(char16_t character)
    {
        if (character == u'[') {
            m_open = QString(QChar(u'['));
            m_letter = false;
        } else if (!m_open.isEmpty()) {
            add(QChar(character));
        }
    }
    const QStringList &found() const { return m_found; }

private:
    void add(QChar character);
    void note(const QString &placeholder);

    QStringList m_found;
    QSet<QString> m_seen;
    // The text since the last "[" while it may still be a placeholder.
    QString m_open;
    bool m_letter = false;
};

// Finds the placeholders of a replacement list in a text. Every format's
// filler turns its document into plain texts (a paragraph's runs joined, an
// RTF group's text with its escapes decoded) and asks the matcher where the
// placeholders are, so that all formats agree on what matches.
class PlaceholderMatcher
{
public:
    struct Match
    {
        qsizetype position = 0; // in the text searched
        qsizetype length = 0;   // of the placeholder
        qsizetype index = 0;    // in replacements()
    };

    // Empty placeholders are dropped; of equal placeholders the first stays.
    // The values' line breaks (LF, CR LF or CR) are all LF in replacements().
    explicit PlaceholderMatcher(const TemplateFiller::Replacements &replacements);

    const TemplateFiller::Replacements &replacements() const { return m_replacements; }
    bool isEmpty() const { return m_replacements.isEmpty(); }
    // The length of the longest placeholder: a filler that reads a text in
    // pieces keeps this much of one piece to find a match across the next.
    qsizetype longestPlaceholder() const { return m_longest; }

    // The matches in `text`, in order, without overlaps: at each position
    // the longest placeholder that starts there, and the search goes on
    // after it.
    QList<Match> findAll(QStringView text) const;

    // Whether a placeholder starts with `character`: a filler that reads a
    // text as it goes keeps only what follows such a character.
    bool mayStartWith(char16_t character) const { return m_firstCharacters.testBit(character); }
    // The index in replacements() of the longest placeholder that `text`
    // starts with; -1 when none does.
    qsizetype matchAt(QStringView text) const;

    // A report that lists every placeholder, none found yet.
    FillReport emptyReport() const;

    // From now on findAll() also notes, in `collector`, the bracketed
    // placeholders of every text it searches (every filler searches all of
    // its document's text), matched or not; null stops it.
    void setCollector(BracketedPlaceholders *collector) { m_collector = collector; }
    // The collector, for a filler that reads its text a character at a time
    // and never calls findAll(); null when there is none.
    BracketedPlaceholders *collector() const { return m_collector; }

private:
    TemplateFiller::Replacements m_replacements;
    // Candidates by first character, longest first.
    QHash<char16_t, QList<qsizetype>> m_byFirstCharacter;
    QBitArray m_firstCharacters{0x10000};
    qsizetype m_longest = 0;
    BracketedPlaceholders *m_collector = nullptr;
};
