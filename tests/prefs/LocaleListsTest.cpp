// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/Bundle.h>
#include <Quarvel/PairsTables.h>
#include <Quarvel/private/StringsTable.h>

#include "PrefsFixture.h"

#include <QCollator>

#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One display language under test: the name language() must report, the strings folder it reads,
// the locale that selects it, and its position-to-ID tables.
struct Language
{
    const char *name;         // what language() gives
    const char *localization; // the strings table's folder, without ".lproj"
    QLocale::Language locale;
    QLocale::Territory territory;
    // Entry p gives the country ID shown at list position p; null means position and ID are the
    // same, as for English and Chinese.
    const qint32 *countryPairs; // null: ID order
    // Same for provinces; only English leaves it null.
    const qint32 *provincePairs;
};

// Chinese reads its strings from "zh_cn" and reorders only its provinces, so its country list
// stays in ID order.
const Language kLanguages[] = {
    {"English", "English", QLocale::English, QLocale::UnitedStates, nullptr, nullptr},
    {"French", "French", QLocale::French, QLocale::France, g_arrCountryPairsFrench,
     g_arrProvincesPairsFrench},
    {"Spanish", "Spanish", QLocale::Spanish, QLocale::Spain, g_arrCountryPairsSpanish,
     g_arrProvincesPairsSpanish},
    {"Chinese", "zh_cn", QLocale::Chinese, QLocale::China, nullptr, g_arrProvincesPairsChinese},
};

// Googletest finds this by argument-dependent lookup and prints a failing parameter as its
// language name instead of its raw bytes.
void PrintTo(const Language &language, std::ostream *out)
{
    *out << language.name;
}

// The groups of the province list: the United States, Canada, China, Spain.
const std::pair<int, int> kProvinceGroups[] = {{0, 59}, {59, 72}, {72, 106}, {106, 156}};

// Copies the first count entries of a pairs table so tests can slice it with iterators; count must
// not exceed the table's length.
std::vector<qint32> table(const qint32 *pairs, int count)
{
    return std::vector<qint32>(pairs, pairs + count);
}

// For "French" this is Localizable.strings in the library bundle's "French.lproj" folder.
QString stringsPath(const char *localization)
{
    return Bundle::library().pathForResource(u"Localizable"_s, u"strings"_s,
                                             QString::fromLatin1(localization) + u".lproj"_s);
}

} // namespace

// Each strings table must name every country and every province ID, and hold no other key.
TEST(StringsTables, HoldEveryKeyWithAName)
{
    for (const Language &language : kLanguages) {
        const StringsTable strings = StringsTable::fromFile(stringsPath(language.localization));
        ASSERT_TRUE(strings.isValid())
            << language.name << ": " << qPrintable(strings.errorString());
        for (int id = 0; id < PManager::CountryCount; ++id) {
            // The ID is padded to three digits: ID 7 gives "IDS_COUNTRY_007".
            const QString key = u"IDS_COUNTRY_%1"_s.arg(id, 3, 10, QLatin1Char('0'));
            EXPECT_FALSE(strings.value(key).isEmpty()) << language.name << " " << qPrintable(key);
        }
        for (int id = 0; id < PManager::ProvinceCount; ++id) {
            const QString key = u"IDS_STATE_%1"_s.arg(id, 3, 10, QLatin1Char('0'));
            EXPECT_FALSE(strings.value(key).isEmpty()) << language.name << " " << qPrintable(key);
        }
        // With every expected key found non-empty, an equal count means no extra key is present.
        EXPECT_EQ(strings.count(), PManager::CountryCount + PManager::ProvinceCount);
    }
}

// Every pairs table must use each ID from 0 to its length minus one exactly once.
TEST(PairsTables, AreEachAPermutation)
{
    const std::pair<const qint32 *, int> tables[] = {
        {g_arrCountryPairsFrench, 239},    {g_arrCountryPairsSpanish, 239},
        {g_arrProvincesPairsFrench, 156},  {g_arrProvincesPairsSpanish, 156},
        {g_arrProvincesPairsChinese, 156},
    };
    for (const auto &[pairs, count] : tables) {
        const std::set<qint32> ids(pairs, pairs + count);
        // Count distinct values, smallest 0 and largest count - 1 together leave room for no gap
        // or repeat: 239 values from 0 to 238.
        EXPECT_EQ(int(ids.size()), count);
        EXPECT_EQ(*ids.begin(), 0);
        EXPECT_EQ(*ids.rbegin(), count - 1);
    }
}

TEST(PairsTables, HoldTheFixedRows)
{
    const auto countriesFr = table(g_arrCountryPairsFrench, 239);
    for (int i = 0; i <= 21; ++i)
        EXPECT_EQ(countriesFr[i], i);
    // In French, positions 0 to 21 keep their IDs, position 22 shows ID 199, and IDs 22 and 23
    // move one position down.
    EXPECT_EQ(countriesFr[22], 199);
    EXPECT_EQ(countriesFr[23], 22);
    EXPECT_EQ(countriesFr[24], 23);
    EXPECT_EQ(std::vector<qint32>(countriesFr.end() - 5, countriesFr.end()),
              (std::vector<qint32>{231, 234, 236, 237, 238}));

    const auto countriesEs = table(g_arrCountryPairsSpanish, 239);
    for (int i = 0; i <= 22; ++i)
        EXPECT_EQ(countriesEs[i], i);
    // In Spanish the fixed run is one longer, position 23 shows ID 25, ID 199 sits at position
    // 208, and ID 71 comes near the end at position 236.
    EXPECT_EQ(countriesEs[23], 25);
    EXPECT_EQ(countriesEs[208], 199);
    EXPECT_EQ(std::vector<qint32>(countriesEs.end() - 5, countriesEs.end()),
              (std::vector<qint32>{234, 236, 71, 237, 238}));

    // The French and Spanish province tables open with the same twelve IDs, which leave ID 2 out.
    const std::vector<qint32> provincesBegin{0, 1, 3, 4, 5, 37, 47, 6, 7, 38, 48, 8};
    const auto provincesFr = table(g_arrProvincesPairsFrench, 156);
    EXPECT_EQ(std::vector<qint32>(provincesFr.begin(), provincesFr.begin() + 12), provincesBegin);
    // ID 2, missing from the first twelve, is shown at French position 49.
    EXPECT_EQ(provincesFr[49], 2);

    const auto provincesEs = table(g_arrProvincesPairsSpanish, 156);
    EXPECT_EQ(std::vector<qint32>(provincesEs.begin(), provincesEs.begin() + 12), provincesBegin);
    EXPECT_EQ(std::vector<qint32>(provincesEs.end() - 5, provincesEs.end()),
              (std::vector<qint32>{153, 154, 115, 155, 146}));

    const auto provincesCn = table(g_arrProvincesPairsChinese, 156);
    const std::vector<qint32> china{73, 101, 97,  74, 81, 98,  91, 90,  82, 88, 105, 72,
                                    75, 89,  96,  83, 85, 86,  77, 80,  99, 79, 104, 95,
                                    76, 94,  100, 87, 78, 102, 93, 103, 84, 92};
    // The Chinese province table reorders only the China group, positions 72 to 105; every other
    // position holds its own ID.
    for (int i = 0; i < 156; ++i) {
        if (i >= 72 && i <= 105)
            EXPECT_EQ(provincesCn[i], china[i - 72]) << i;
        else
            EXPECT_EQ(provincesCn[i], i) << i;
    }
}

// Runs each test below once for each entry of kLanguages, on the Prefs fixture.
class LocaleLists : public Prefs, public ::testing::WithParamInterface<Language>
{
};

TEST_P(LocaleLists, HoldEveryNameOnce)
{
    const Language &language = GetParam();
    setDisplayLanguage(language.locale, language.territory);
    const auto prefs = manager();
    // Setting the display locale alone is what makes the manager report this language.
    ASSERT_EQ(prefs->language(), QString::fromLatin1(language.name));
    for (const QStringList &list : {prefs->countries(), prefs->provinces()}) {
        // The loop walks both lists, so each must be the size of one or the other.
        EXPECT_TRUE(list.size() == PManager::CountryCount ||
                    list.size() == PManager::ProvinceCount);
        // The names are told apart by their text alone.
        EXPECT_EQ(QSet<QString>(list.begin(), list.end()).size(), list.size());
        EXPECT_FALSE(list.contains(u""_s));
    }
}

// Positions that no fixed row holds read in the language's alphabetical order,
// within each group of the province list.
TEST_P(LocaleLists, ReadInAlphabeticalOrderWhereNothingIsFixed)
{
    const Language &language = GetParam();
    setDisplayLanguage(language.locale, language.territory);
    const auto prefs = manager();
    QCollator collator(QLocale(language.locale, language.territory));

    // Each neighbour pair in [begin, end) must be in non-decreasing collator order; a run of one
    // position checks nothing.
    const auto checkRun = [&](const QStringList &list, int begin, int end) {
        for (int i = begin + 1; i < end; ++i)
            EXPECT_LE(collator.compare(list.at(i - 1), list.at(i)), 0)
                << language.name << " " << i << ": " << qPrintable(list.at(i - 1)) << " / "
                << qPrintable(list.at(i));
    };
    // French and Spanish countries are checked at positions 25 to 207, English over the whole
    // list, and Chinese countries, kept in ID order, not at all.
    if (language.countryPairs) // countries: positions 25-207 hold no fixed row in either table
        checkRun(prefs->countries(), 25, 208);
    else if (QString::fromLatin1(language.name) == QLatin1String("English"))
        checkRun(prefs->countries(), 0, PManager::CountryCount);
    if (QString::fromLatin1(language.name) == QLatin1String("Chinese"))
        return; // every position of the Chinese province table is fixed
    // The groups are 0-59, 59-72, 72-106 and 106-156; for French and Spanish the first group
    // starts at 12 and the last stops at 151, leaving out their fixed rows.
    for (const auto &[begin, end] : kProvinceGroups) {
        // The first twelve positions of the French and Spanish tables are fixed.
        checkRun(prefs->provinces(), language.provincePairs && begin == 0 ? 12 : begin,
                 language.provincePairs && begin == 106 ? 151 : end);
    }
}

// Each country chosen by its shown name must be stored as the English name of the ID at that
// position and shown back unchanged.
TEST_P(LocaleLists, CountriesRoundTripThroughTheDisplayLanguage)
{
    const Language &language = GetParam();
    setDisplayLanguage(language.locale, language.territory);
    const auto prefs = manager();
    // The lists are read again after each switch on the same manager, so the English names come
    // from it without a second manager.
    setDisplayLanguage(QLocale::English, QLocale::UnitedStates);
    const QStringList english = prefs->countries();
    setDisplayLanguage(language.locale, language.territory);
    const QStringList shown = prefs->countries();
    for (int position = 0; position < PManager::CountryCount; ++position) {
        // In French, position 22 maps to ID 199, so the stored name must be englishCountries[199].
        const int id = language.countryPairs ? language.countryPairs[position] : position;
        prefs->setCountry(shown.at(position));
        EXPECT_EQ(prefs->userData().value(u"Country"_s).toString(), english.at(id));
        EXPECT_EQ(prefs->country(), shown.at(position));
    }
}

// The same round trip for provinces, with the English list read before the display language
// changes.
TEST_P(LocaleLists, ProvincesRoundTripThroughTheDisplayLanguage)
{
    const Language &language = GetParam();
    const auto prefs = manager();
    const QStringList english = prefs->provinces();
    setDisplayLanguage(language.locale, language.territory);
    const QStringList shown = prefs->provinces();
    for (int position = 0; position < PManager::ProvinceCount; ++position) {
        const int id = language.provincePairs ? language.provincePairs[position] : position;
        prefs->setProvince(shown.at(position));
        EXPECT_EQ(prefs->userData().value(u"Province"_s).toString(), english.at(id));
        EXPECT_EQ(prefs->province(), shown.at(position));
    }
}

// Each instance is named after its language, for example
// AllLanguages/LocaleLists.HoldEveryNameOnce/French.
INSTANTIATE_TEST_SUITE_P(AllLanguages, LocaleLists, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language> &info) {
                             return std::string(info.param.name);
                         });

using DisplayLanguage = Prefs;

// language() follows the default locale at each call: China and Singapore read as Chinese, while
// Taiwan, German and the C locale fall back to English.
TEST_F(DisplayLanguage, FollowsThePreferredLanguage)
{
    struct Case
    {
        QLocale locale;
        const char *expected;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "English"},
        {QLocale(QLocale::French, QLocale::Canada), "French"},
        {QLocale(QLocale::Spanish, QLocale::Mexico), "Spanish"},
        {QLocale(QLocale::Chinese, QLocale::China), "Chinese"},
        {QLocale(QLocale::Chinese, QLocale::Singapore), "Chinese"},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), "English"}, // traditional characters
        {QLocale(QLocale::German, QLocale::Germany), "English"},
        {QLocale::c(), "English"},
    };
    const auto prefs = manager();
    for (const Case &c : cases) {
        // The default locale changes between calls on one manager, so the language cannot have
        // been fixed at construction.
        QLocale::setDefault(c.locale);
        EXPECT_EQ(prefs->language(), QString::fromLatin1(c.expected))
            << qPrintable(c.locale.name());
    }
}

TEST_F(DisplayLanguage, StoredCountriesAndProvincesAreShownInIt)
{
    const auto prefs = manager();
    const QStringList englishCountries = prefs->countries();
    const QStringList englishProvinces = prefs->provinces();

    // Free text is kept in English and shown as typed in every language.
    prefs->setCountry(u"Atlantis"_s);
    for (const Language &language : kLanguages) {
        setDisplayLanguage(language.locale, language.territory);
        EXPECT_EQ(prefs->country(), u"Atlantis"_s) << language.name;
    }
    setDisplayLanguage(QLocale::French, QLocale::France);
    prefs->setCountry(u"Atlantis"_s);
    // Under French a name that is not in the list is stored as the empty text, whereas under
    // English "Atlantis" was kept.
    EXPECT_EQ(prefs->userData().value(u"Country"_s), QVariant(u""_s));

    // The French name at position 22 is that of ID 199.
    prefs->setCountry(prefs->countries().at(22));
    // Position 22 of the French list is ID 199, as the pairs table test shows, and the English
    // name of that ID is what is stored.
    EXPECT_EQ(prefs->userData().value(u"Country"_s), QVariant(englishCountries.at(199)));
    EXPECT_EQ(prefs->country(), prefs->countries().at(22));

    setDisplayLanguage(QLocale::Chinese, QLocale::China);
    // Chinese countries are not reordered, so position 42 is ID 42.
    prefs->setCountry(prefs->countries().at(42));
    EXPECT_EQ(prefs->userData().value(u"Country"_s), QVariant(englishCountries.at(42)));
    // Position 72 opens the Chinese China group, whose first entry is ID 73.
    prefs->setProvince(prefs->provinces().at(72));
    EXPECT_EQ(prefs->userData().value(u"Province"_s), QVariant(englishProvinces.at(73)));
    EXPECT_EQ(prefs->province(), prefs->provinces().at(72));

    // The empty text is stored as it is in every language; no text too, except
    // that English removes the key.
    for (const Language &language : kLanguages) {
        setDisplayLanguage(language.locale, language.territory);
        prefs->setProvince(u"Ontario"_s);
        prefs->setProvince(u""_s);
        EXPECT_EQ(prefs->userData().value(u"Province"_s), QVariant(u""_s)) << language.name;
        // A null country keeps the key only in French, Spanish and Chinese; English alone removes
        // it.
        prefs->setCountry(QString());
        EXPECT_EQ(prefs->userData().contains(u"Country"_s),
                  language.countryPairs || language.locale == QLocale::Chinese)
            << language.name;
    }
}
