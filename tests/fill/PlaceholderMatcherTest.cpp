// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/private/PlaceholderMatcher.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct MatchCase
{
    const char *name;
    QString text;
    TemplateFiller::Replacements replacements;
    // "position:length:index" for each match, space-separated.
    QString expected;
};

QString describe(const QList<PlaceholderMatcher::Match> &matches)
{
    QStringList parts;
    for (const PlaceholderMatcher::Match &match : matches)
        parts.append(u"%1:%2:%3"_s.arg(match.position).arg(match.length).arg(match.index));
    return parts.join(u' ');
}

class PlaceholderMatcherTest : public testing::TestWithParam<MatchCase>
{
};

TEST_P(PlaceholderMatcherTest, FindsEachPlaceholderOnceFromTheLeft)
{
    const PlaceholderMatcher matcher(GetParam().replacements);
    EXPECT_EQ(describe(matcher.findAll(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceholderMatcherTest,
    testing::Values(
        MatchCase{"Nothing", u"Dear Sir"_s, {{u"[YOUR NAME]"_s, u"Ann"_s}}, u""_s},
        MatchCase{"Two",
                  u"[A] and [B] and [A]"_s,
                  {{u"[A]"_s, u"1"_s}, {u"[B]"_s, u"2"_s}},
                  u"0:3:0 8:3:1 16:3:0"_s},
        // "[YOUR NAME]" and "[YOUR NAME] JR" start at the same place: the longer wins.
        MatchCase{"LongestAtAPosition",
                  u"x[AB]y"_s,
                  {{u"[A"_s, u"1"_s}, {u"[AB]"_s, u"2"_s}},
                  u"1:4:1"_s},
        // Overlaps: the one that starts first wins, the search goes on after it.
        MatchCase{"LeftmostWins", u"abc"_s, {{u"bc"_s, u"1"_s}, {u"ab"_s, u"2"_s}}, u"0:2:1"_s},
        MatchCase{
            "EmptyPlaceholderIgnored", u"abc"_s, {{u""_s, u"1"_s}, {u"b"_s, u"2"_s}}, u"1:1:0"_s},
        // Of equal placeholders the first stays: its index is the only one.
        MatchCase{"DuplicateKeepsTheFirst",
                  u"[A]"_s,
                  {{u"[A]"_s, u"1"_s}, {u"[A]"_s, u"2"_s}},
                  u"0:3:0"_s},
        MatchCase{"CaseMatters", u"[your name]"_s, {{u"[YOUR NAME]"_s, u"Ann"_s}}, u""_s},
        MatchCase{
            "NonAscii", u"à [VOTRE VILLE] é"_s, {{u"[VOTRE VILLE]"_s, u"Lyon"_s}}, u"2:13:0"_s}),
    [](const testing::TestParamInfo<MatchCase> &info) { return std::string(info.param.name); });

// Every format writes its own line break for an LF; values typed with CR LF
// or CR reach the fillers with LF alone, one break each.
TEST(PlaceholderMatcherValues, LineBreaksReachTheFillersAsLineFeeds)
{
    const PlaceholderMatcher matcher({{u"[ADDRESS]"_s, u"1 Main St\r\nSpringfield\rUSA\n"_s}});
    EXPECT_EQ(matcher.replacements().at(0).value, u"1 Main St\nSpringfield\nUSA\n"_s);
}

TEST(FillReportTest, ListsEveryPlaceholderAndCountsReplacements)
{
    const PlaceholderMatcher matcher({{u"[A]"_s, u"1"_s}, {u"[B]"_s, u""_s}, {u"[C]"_s, u""_s}});
    FillReport report = matcher.emptyReport();
    report.countReplacement(u"[A]"_s);
    report.countReplacement(u"[A]"_s);
    report.countReplacement(u"[B]"_s);
    report.countReplacement(u"[not listed]"_s);

    EXPECT_EQ(report.count(u"[A]"_s), 2);
    EXPECT_EQ(report.count(u"[B]"_s), 1);
    EXPECT_EQ(report.count(u"[C]"_s), 0);
    EXPECT_EQ(report.count(u"[not listed]"_s), 0);
    EXPECT_EQ(report.totalCount(), 3);
    // [C] has an empty value too, but was not found: nothing blank went out.
    EXPECT_EQ(report.emptyValuePlaceholders(), QStringList{u"[B]"_s});
    EXPECT_EQ(report.missingPlaceholders(), QStringList{u"[C]"_s});
    ASSERT_EQ(report.entries().size(), 3);
    EXPECT_EQ(report.entries().at(1).placeholder, u"[B]"_s);
}

} // namespace
