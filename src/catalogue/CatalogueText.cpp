// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CatalogueText.h"

using namespace Qt::StringLiterals;

namespace CatalogueText {

namespace {

// Scripts written without spaces between words: each character is a word.
bool isIdeograph(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return true;
    default:
        return false;
    }
}

bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

bool isWordCharacter(char32_t c)
{
    return QChar::isLetterOrNumber(c) || isMark(c);
}

// The code point at `i` of `text` and how many code units it takes.
char32_t codePointAt(const QString &text, qsizetype i, qsizetype *units)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    *units = 1;
    return c.unicode();
}

} // namespace

QString fold(const QString &text)
{
    // Decomposed, the accents are marks of their own, left out; then case
    // folding.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size();) {
        qsizetype units = 0;
        const char32_t c = codePointAt(decomposed, i, &units);
        if (!isMark(c))
            folded.append(decomposed.mid(i, units));
        i += units;
    }
    // Unicode's full folding makes "ß" "ss"; Qt's does not.
    return folded.toCaseFolded().replace(u'ß', u"ss"_s);
}

QList<Word> words(const QString &text)
{
    QList<Word> result;
    qsizetype wordStart = -1;
    const auto endWord = [&](qsizetype end) {
        if (wordStart >= 0) {
            const QString folded = fold(text.mid(wordStart, end - wordStart));
            if (!folded.isEmpty())
                result.append({wordStart, end - wordStart, folded, false});
        }
        wordStart = -1;
    };
    for (qsizetype i = 0; i < text.size();) {
        qsizetype units = 0;
        const char32_t c = codePointAt(text, i, &units);
        if (isIdeograph(c)) {
            endWord(i);
            result.append({i, units, fold(text.mid(i, units)), true});
        } else if (isWordCharacter(c)) {
            // A mark at the start of a word belongs to nothing: left out.
            if (wordStart < 0 && !isMark(c))
                wordStart = i;
        } else {
            endWord(i);
        }
        i += units;
    }
    endWord(text.size());
    return result;
}

QString indexText(const QString &text)
{
    QStringList folded;
    for (const Word &word : words(text))
        folded.append(word.folded);
    return folded.join(u' ');
}

QList<QStringList> queryTerms(const QString &userText)
{
    QList<QStringList> terms;
    bool inRun = false;
    for (const Word &word : words(userText)) {
        if (word.ideograph && inRun)
            terms.last().append(word.folded);
        else
            terms.append(QStringList{word.folded});
        inRun = word.ideograph;
    }
    return terms;
}

QString ftsQuery(const QString &userText)
{
    // A word holds letters, digits and marks only, never a quote; quoted, it
    // is a string to FTS5 whatever it says ("NEAR", "AND", "keywords").
    QStringList parts;
    for (const QStringList &term : queryTerms(userText)) {
        const bool phrase = term.size() > 1 || isIdeograph(term.first().front().unicode());
        parts.append(u'"' + term.join(u' ') + (phrase ? u"\""_s : u"\"*"_s));
    }
    return parts.join(u' ');
}

QList<std::pair<qsizetype, qsizetype>> matches(const QString &text, const QString &userText)
{
    return matches(text, queryTerms(userText));
}

QList<std::pair<qsizetype, qsizetype>> matches(const QString &text, const QList<QStringList> &terms)
{
    const QList<Word> textWords = words(text);
    QList<bool> matched(textWords.size(), false);
    for (const QStringList &term : terms) {
        if (term.size() == 1 && !textWords.isEmpty()) {
            for (qsizetype i = 0; i < textWords.size(); ++i) {
                const Word &word = textWords.at(i);
                if (word.ideograph ? word.folded == term.first()
                                   : word.folded.startsWith(term.first()))
                    matched[i] = true;
            }
            continue;
        }
        // A run of ideographs matches where the text has the same run.
        for (qsizetype i = 0; i + term.size() <= textWords.size(); ++i) {
            bool same = true;
            for (qsizetype k = 0; same && k < term.size(); ++k)
                same = textWords.at(i + k).ideograph && textWords.at(i + k).folded == term.at(k);
            if (same) {
                for (qsizetype k = 0; k < term.size(); ++k)
                    matched[i + k] = true;
            }
        }
    }
    QList<std::pair<qsizetype, qsizetype>> runs;
    for (qsizetype i = 0; i < textWords.size(); ++i) {
        if (matched.at(i))
            runs.append({textWords.at(i).start, textWords.at(i).length});
    }
    return runs;
}

} // namespace CatalogueText
