// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "QtPrinters.h"
#include <Quarvel/private/CatalogueText.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Folding lowercases, strips accents, turns ß into "ss" and the ligature into "fi", and leaves
// ideographs as they are. A decomposed "é" folds the same as a precomposed one.
TEST(CatalogueText, FoldsCaseAndAccents)
{
    const struct
    {
        const char *name;
        QString text;
        QString folded;
    } cases[] = {
        {"French", u"Société Générale"_s, u"societe generale"_s},
        {"Spanish", u"AÑO Contratación"_s, u"ano contratacion"_s},
        {"German sharp s", u"Straße"_s, u"strasse"_s},
        {"ligature", u"ﬁche"_s, u"fiche"_s},
        {"Chinese unchanged", u"销售合同"_s, u"销售合同"_s},
        {"decomposed input", u"Socie\u0301te\u0301"_s, u"societe"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CatalogueText::fold(c.text), c.folded);
    }
}

TEST(CatalogueText, CutsWordsAndIdeographs)
{
    // Splits at spaces, hyphens, commas and apostrophes; each ideograph is a word of its own.
    const QList<CatalogueText::Word> words =
        CatalogueText::words(u"Facture-2024 销售合同, l'été"_s);
    QStringList folded;
    for (const CatalogueText::Word &word : words)
        folded.append(word.folded);
    EXPECT_EQ(folded, (QStringList{u"facture"_s, u"2024"_s, u"销"_s, u"售"_s, u"合"_s, u"同"_s,
                                   u"l"_s, u"ete"_s}));
    // Positions are in the original text.
    EXPECT_EQ(words.at(2).start, 13);
    EXPECT_EQ(words.at(2).length, 1);
    EXPECT_EQ(words.last().start, 21);
    EXPECT_EQ(words.last().length, 3);
}

// Whatever the user types, the query holds quoted words only: no operator,
// column filter or stray quote reaches FTS5.
TEST(CatalogueText, QueriesAreQuotedWordsWhateverTheInput)
{
    // Each Latin word is folded, quoted and given * for prefix search. An ideograph run becomes
    // one quoted phrase without *. Punctuation is dropped, and words like AND or NEAR are quoted
    // like any other. Input with no words gives an empty query.
    const struct
    {
        const char *name;
        QString input;
        QString query;
    } cases[] = {
        {"prefix", u"inv"_s, u"\"inv\"*"_s},
        {"two words", u"Invoice  2024"_s, u"\"invoice\"* \"2024\"*"_s},
        {"quote", u"\"unbalanced"_s, u"\"unbalanced\"*"_s},
        {"star", u"*"_s, QString()},
        {"NEAR", u"NEAR(a b)"_s, u"\"near\"* \"a\"* \"b\"*"_s},
        {"column filter", u"keywords:secret"_s, u"\"keywords\"* \"secret\"*"_s},
        {"operators", u"a AND -b OR NOT c"_s, u"\"a\"* \"and\"* \"b\"* \"or\"* \"not\"* \"c\"*"_s},
        {"SQL", u"'); DROP TABLE entries; --"_s, u"\"drop\"* \"table\"* \"entries\"*"_s},
        {"caret and plus", u"^first + second"_s, u"\"first\"* \"second\"*"_s},
        {"ideographs are a phrase", u"合同"_s, u"\"合 同\""_s},
        {"mixed", u"合同 Société"_s, u"\"合 同\" \"societe\"*"_s},
        {"nothing", u"  \t"_s, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CatalogueText::ftsQuery(c.input), c.query);
    }
}

TEST(CatalogueText, MatchesAreTheWordsTheQueryFinds)
{
    using Runs = QList<std::pair<qsizetype, qsizetype>>;
    // Runs are (start, length) of whole words: "Invoice" at 0 with length 7, and "Société" at 12,
    // after "Invoice for ".
    EXPECT_EQ(CatalogueText::matches(u"Invoice for Société"_s, u"inv soc"_s),
              (Runs{{0, 7}, {12, 7}}));
    EXPECT_EQ(CatalogueText::matches(u"Invoice"_s, u"voice"_s), Runs{});
    // Each ideograph of 合同 is a run of its own. Reversed (同合), there is no match.
    EXPECT_EQ(CatalogueText::matches(u"销售合同"_s, u"合同"_s), (Runs{{2, 1}, {3, 1}}));
    EXPECT_EQ(CatalogueText::matches(u"同合"_s, u"合同"_s), Runs{});
}

} // namespace
