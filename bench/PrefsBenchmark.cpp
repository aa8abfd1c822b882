// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// PManager: what its construction costs, part by part, and how saving grows
// with the usage log.
//
//   ReadStringsTables   reading and parsing the four strings tables
//   BuildLocaleLists    building the eight lists from tables already read
//   ReadStores          reading a filled user store and a machine-wide store
//   Construct           the whole constructor (the sum of the three, plus defaults)
//   Save                writing both stores
//   LogEvents/N         logging N events in memory
//   LogAndSave/N        logging N events, then saving
//   LoadEventLog/N      reading a store that holds N events (for the peak
//                       memory and plistlib beside it: event-log-load.py)

#include <Quarvel/Bundle.h>
#include <Quarvel/PairsTables.h>
#include <Quarvel/PManager.h>
#include <Quarvel/private/PropertyList.h>
#include <Quarvel/private/StringArrays.h>
#include <Quarvel/private/StringsTable.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString stringsPath(const char *localization)
{
    return Bundle::library().pathForResource(u"Localizable"_s, u"strings"_s,
                                             QString::fromLatin1(localization) + u".lproj"_s);
}

const char *const kLocalizations[] = {"English", "French", "Spanish", "zh_cn"};

// Two store files as a filled-in profile leaves them.
struct Stores
{
    Stores()
    {
        PManager prefs(user(), system());
        prefs.setFirstName(u"Sample"_s);
        prefs.setLastName(u"Person"_s);
        prefs.setJobTitle(u"Purchasing Manager"_s);
        prefs.setCompany(u"Example Supplies Inc."_s);
        prefs.setAddress1(u"1 Main St"_s);
        prefs.setCity(u"Springfield"_s);
        prefs.setProvince(u"Oregon"_s);
        prefs.setCountry(u"United States"_s);
        prefs.setStringID(u"ID-0001"_s);
        prefs.setListInfo(u"catalogue 2024-05"_s);
        prefs.save();
    }
    QString user() const { return folder.filePath(u"user.plist"_s); }
    QString system() const { return folder.filePath(u"system.plist"_s); }
    QTemporaryDir folder;
};

void ReadStringsTables(benchmark::State &state)
{
    for (auto _ : state) {
        for (const char *localization : kLocalizations)
            benchmark::DoNotOptimize(StringsTable::fromFile(stringsPath(localization)));
    }
}
BENCHMARK(ReadStringsTables)->Unit(benchmark::kMicrosecond);

void BuildLocaleLists(benchmark::State &state)
{
    std::vector<StringsTable> tables;
    for (const char *localization : kLocalizations)
        tables.push_back(StringsTable::fromFile(stringsPath(localization)));
    const QString countries = u"IDS_COUNTRY_%03d"_s;
    const QString provinces = u"IDS_STATE_%03d"_s;
    const qint32 *countryPairs[] = {nullptr, g_arrCountryPairsFrench, g_arrCountryPairsSpanish,
                                    nullptr};
    const qint32 *provincePairs[] = {nullptr, g_arrProvincesPairsFrench, g_arrProvincesPairsSpanish,
                                     g_arrProvincesPairsChinese};
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) {
            benchmark::DoNotOptimize(
                StringArrays::loadStringArray(countryPairs[i], tables[i], countries, 0, 238));
            benchmark::DoNotOptimize(
                StringArrays::loadStringArray(provincePairs[i], tables[i], provinces, 0, 155));
        }
    }
}
BENCHMARK(BuildLocaleLists)->Unit(benchmark::kMicrosecond);

void ReadStores(benchmark::State &state)
{
    const Stores stores;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PropertyList::readFile(stores.user()));
        benchmark::DoNotOptimize(PropertyList::readFile(stores.system()));
    }
}
BENCHMARK(ReadStores)->Unit(benchmark::kMicrosecond);

void Construct(benchmark::State &state)
{
    const Stores stores;
    for (auto _ : state) {
        PManager prefs(stores.user(), stores.system());
        benchmark::DoNotOptimize(prefs.countries());
    }
}
BENCHMARK(Construct)->Unit(benchmark::kMicrosecond);

void Save(benchmark::State &state)
{
    const Stores stores;
    PManager prefs(stores.user(), stores.system());
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs.save());
}
BENCHMARK(Save)->Unit(benchmark::kMicrosecond);

// Logs range(0) search events into a fresh PManager, then saves when asked.
void logEvents(benchmark::State &state, bool save)
{
    const Stores stores;
    const QVariant smallStore = PropertyList::readFile(stores.user());
    for (auto _ : state) {
        state.PauseTiming();
        auto prefs = std::make_unique<PManager>(stores.user(), stores.system());
        state.ResumeTiming();
        for (int64_t i = 0; i < state.range(0); ++i)
            prefs->logSearchEvent(u"invoice"_s, qint32(i));
        if (save)
            benchmark::DoNotOptimize(prefs->save());
        state.PauseTiming();
        prefs.reset();
        PropertyList::writeFile(stores.user(), smallStore); // the next round starts small again
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LogEvents(benchmark::State &state)
{
    logEvents(state, false);
}
BENCHMARK(LogEvents)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void LogAndSave(benchmark::State &state)
{
    logEvents(state, true);
}
BENCHMARK(LogAndSave)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void LoadEventLog(benchmark::State &state)
{
    const Stores stores;
    {
        PManager prefs(stores.user(), stores.system());
        for (int64_t i = 0; i < state.range(0); ++i)
            prefs.logSearchEvent(u"invoice"_s, qint32(i));
        prefs.save();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyList::readFile(stores.user()));
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * QFileInfo(stores.user()).size());
}
BENCHMARK(LoadEventLog)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
