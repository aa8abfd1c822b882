// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
//
// The template catalogue, each figure with its anchor in the same run:
//
//   ColdIndex          a cold index of QUARVEL_BENCH_FILES envelopes (10 000
//                      by default) of 100 KB on average, against opening each
//                      with `openssl enc -d` (what a catalogue costs without
//                      one; timed on every tenth file and counted ten times)
//   UnchangedRefresh   a refresh of those with nothing changed, against
//                      `find DIR -printf '%s %T@\n'`
//   Search             queries as a person types them over 100 000 entries:
//                      median and worst per query, in counters; folders:1
//                      with the catalogue's folders set, as applications do
//   IndexingPeak       the peak resident size of `quarvel catalogue index`
//                      over 100 000 small envelopes, above `quarvel --version`
//
// Build with the bench preset and run bin/quarvel_catalogue_bench.

#include "ProcessStatus.h"
#include "QuietChild.h"

#include <Quarvel/private/CatalogueIndex.h>
#include <Quarvel/QVCatalogue.h>
#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include <time.h>

#include <sys/wait.h>

using namespace Qt::StringLiterals;

namespace {

const QString kPassphrase = u"bench passphrase"_s;

int fileCount()
{
    const int count = qEnvironmentVariableIntValue("QUARVEL_BENCH_FILES");
    return count > 0 ? count : 10000;
}

QString keyHex()
{
    return QString::fromLatin1(
        QCryptographicHash::hash(kPassphrase.toLatin1(), QCryptographicHash::Md5).left(8).toHex());
}

const char *const kWords[] = {"invoice", "quote",    "letter",    "contract", "offer",   "reminder",
                              "order",   "receipt",  "agreement", "proposal", "Société", "devis",
                              "facture", "contrato", "销售合同",  "报价单",   "lease",   "payroll"};

QString words(std::mt19937 &random, int count)
{
    QStringList chosen;
    for (int i = 0; i < count; ++i)
        chosen.append(QString::fromUtf8(kWords[random() % std::size(kWords)]));
    return chosen.join(u' ');
}

// The folder of envelopes, made once: sizes from 20 KB to 180 KB.
QString envelopeFolder()
{
    static QTemporaryDir folder;
    static bool made = false;
    if (!made) {
        made = true;
        std::mt19937 random(7);
        for (int i = 0; i < fileCount(); ++i) {
            QVContainer record;
            record.setType(int(random() % 5) + 1);
            record.setKeyWords(words(random, 4));
            record.setDocumentCategory(words(random, 1));
            record.setDocumentFileName(u"template %1"_s.arg(i));
            record.setFileExtension(u"docx"_s);
            const QByteArray payload(20 * 1024 + int(random() % (160 * 1024)), 'p');
            Translator::etranslateData(payload,
                                       folder.filePath(u"%1.qvd"_s.arg(i, 5, 10, QChar(u'0'))),
                                       kPassphrase, &record);
        }
    }
    return folder.path();
}

double runSeconds(const std::vector<std::string> &command)
{
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    ::waitpid(spawnQuietly(command), &status, 0);
    return double(clock.nsecsElapsed()) / 1e9;
}

void ColdIndex(benchmark::State &state)
{
    const QString folder = envelopeFolder();
    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    double anchor = 0;
    for (auto _ : state) {
        QTemporaryDir indexFolder;
        QVCatalogue catalogue(indexFolder.filePath(u"catalogue.sqlite"_s));
        catalogue.setFolders({folder});
        catalogue.setPassphrase(kPassphrase);
        QElapsedTimer clock;
        clock.start();
        const QVCatalogue::RefreshReport report = catalogue.refresh();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (report.indexed != files.size())
            state.SkipWithError("not every envelope was indexed");
        // The anchor: openssl on every tenth file, counted ten times.
        anchor = 0;
        for (qsizetype i = 0; i < files.size(); i += 10) {
            anchor +=
                10 * runSeconds({"openssl", "enc", "-d", "-des-ecb", "-provider", "legacy",
                                 "-provider", "default", "-K", keyHex().toStdString(), "-in",
                                 dir.filePath(files.at(i)).toStdString(), "-out", "/dev/null"});
        }
    }
    state.counters["files"] = double(files.size());
    state.counters["openssl_each_s"] = anchor;
}

void UnchangedRefresh(benchmark::State &state)
{
    const QString folder = envelopeFolder();
    QTemporaryDir indexFolder;
    QVCatalogue catalogue(indexFolder.filePath(u"catalogue.sqlite"_s));
    catalogue.setFolders({folder});
    catalogue.setPassphrase(kPassphrase);
    catalogue.refresh();
    double find = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const QVCatalogue::RefreshReport report = catalogue.refresh();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (report.unchanged != fileCount())
            state.SkipWithError("files were read again");
        find = runSeconds({"find", folder.toStdString(), "-printf", "%s %T@\n"});
    }
    state.counters["find_s"] = find;
}

void Search(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString indexPath = folder.filePath(u"catalogue.sqlite"_s);
    {
        CatalogueIndex index;
        index.open(indexPath);
        index.begin();
        std::mt19937 random(11);
        for (int i = 0; i < 100000; ++i) {
            QVCatalogue::Entry entry;
            entry.path = u"/templates/%1.qvd"_s.arg(i);
            entry.folder = u"/templates"_s;
            entry.documentType = int(random() % 5) + 1;
            entry.keywords = words(random, 4);
            entry.category = words(random, 1);
            entry.fileName = u"template %1 %2"_s.arg(i).arg(words(random, 1));
            entry.extension = u"docx"_s;
            FileStamp stamp;
            stamp.size = 1000;
            index.write(entry, u"/templates"_s, stamp);
        }
        index.commit();
    }
    // What a person types, a keystroke at a time.
    QStringList queries;
    for (const QString &word : {u"invoice"_s, u"societe"_s, u"contrat"_s, u"payroll"_s})
        for (qsizetype length = 1; length <= word.size(); ++length)
            queries.append(word.left(length));
    queries += {u"合同"_s, u"报价"_s, u"quote letter"_s, u"template 4242"_s, u"zzz"_s};
    QVCatalogue catalogue(indexPath);
    // With its folders set, as applications use it: every query is then
    // filtered by folder too.
    if (state.range(0) != 0)
        catalogue.setFolders({u"/templates"_s});
    // Wall time, and this thread's processor time, which other work on a
    // busy machine does not inflate.
    const auto threadMs = [] {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    };
    QList<double> times;
    QList<double> cpuTimes;
    for (auto _ : state) {
        times.clear();
        cpuTimes.clear();
        for (const QString &text : std::as_const(queries)) {
            QVCatalogue::Query query;
            query.text = text;
            query.limit = 200;
            QElapsedTimer clock;
            clock.start();
            const double cpuStart = threadMs();
            benchmark::DoNotOptimize(catalogue.search(query));
            cpuTimes.append(threadMs() - cpuStart);
            times.append(double(clock.nsecsElapsed()) / 1e6);
            if (qEnvironmentVariableIsSet("QUARVEL_BENCH_VERBOSE"))
                std::fprintf(stderr, "%8.2f ms  %s\n", times.last(), qPrintable(text));
        }
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    state.counters["median_ms"] = times.at(times.size() / 2);
    state.counters["worst_ms"] = times.last();
    state.counters["cpu_median_ms"] = cpuTimes.at(cpuTimes.size() / 2);
    state.counters["cpu_worst_ms"] = cpuTimes.last();
}

void IndexingPeak(benchmark::State &state)
{
    static QTemporaryDir folder;
    static bool made = false;
    if (!made) {
        made = true;
        for (int i = 0; i < 100000; ++i) {
            QVContainer record;
            record.setKeyWords(u"word%1 invoice"_s.arg(i));
            record.setDocumentFileName(u"t%1"_s.arg(i));
            Translator::etranslateData("x", folder.filePath(u"%1.qvd"_s.arg(i)), kPassphrase,
                                       &record);
        }
    }
    // Through /usr/bin/time: a child spawned straight from here would count
    // this process's own peak as its own.
    const auto peakKiB = [](std::vector<std::string> command) {
        QTemporaryDir out;
        const std::string report = out.filePath(u"peak"_s).toStdString();
        command.insert(command.begin(), {"/usr/bin/time", "-f", "%M", "-o", report});
        int status = 0;
        ::waitpid(spawnQuietly(command), &status, 0);
        QFile file(QString::fromStdString(report));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toDouble() : -1.0;
    };
    qputenv("QUARVEL_PASSPHRASE", kPassphrase.toUtf8());
    double peak = 0;
    double base = 0;
    for (auto _ : state) {
        QTemporaryDir indexFolder;
        peak = peakKiB({QUARVEL_TOOL, "catalogue", "index", folder.path().toStdString(), "--index",
                        indexFolder.filePath(u"c.sqlite"_s).toStdString(), "--quiet"});
        base = peakKiB({QUARVEL_TOOL, "--version"});
    }
    state.counters["peak_MiB"] = peak / 1024;
    state.counters["above_base_MiB"] = (peak - base) / 1024;
}

} // namespace

BENCHMARK(ColdIndex)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(UnchangedRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Search)->ArgName("folders")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(IndexingPeak)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
