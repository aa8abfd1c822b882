// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

// Internal header of the catalogue: not installed, not part of the API.
//
// How the catalogue cuts texts into the words it indexes and searches: a
// word is a run of letters and digits (with their accents), except that
// Chinese and Japanese characters, written without spaces, are a word each.
// Words are compared folded: without case and without accents, so that
// "Société" and "societe" are the same word.

#include <QList>
#include <QString>
#include <QStringList>

namespace CatalogueText {

/// A word of a text, where it is and how it compares.
struct Word
{
    qsizetype start = 0;    ///< in UTF-16 code units
    qsizetype length = 0;   ///< in UTF-16 code units
    QString folded;         ///< without case or accents
    bool ideograph = false; ///< a Chinese or Japanese character, a word of its own
};

/// `text` without case and without accents ("Société" → "societe").
QString fold(const QString &text);

/// The words of `text`, in order.
QList<Word> words(const QString &text);

/// The text the full-text index holds for `text`: its folded words, one space
/// between each.
QString indexText(const QString &text);

/// A full-text query (FTS5 syntax) that finds every entry holding all the
/// words of `userText`, each as the beginning of a word, and a run of
/// ideographs as that run. Only words reach it, each quoted: whatever the
/// user typed, it is never an operator, a column name or a syntax error. An
/// empty text when `userText` has no words.
QString ftsQuery(const QString &userText);

/// The terms of a query: each folded word on its own, a run of ideographs
/// as one list.
QList<QStringList> queryTerms(const QString &userText);

/// The runs of `text` (start, length) that match `terms`, as ftsQuery()
/// matches them.
QList<std::pair<qsizetype, qsizetype>> matches(const QString &text,
                                               const QList<QStringList> &terms);
/// The same, for the words of `userText`.
QList<std::pair<qsizetype, qsizetype>> matches(const QString &text, const QString &userText);

} // namespace CatalogueText
