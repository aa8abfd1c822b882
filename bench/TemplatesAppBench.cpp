// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
//
// Quarvel Templates on a catalogue of QUARVEL_BENCH_FILES templates (10 000
// by default), its index warm, as a person meets it:
//
//   StartToList   from making the window to its list showing templates
//                 (the first rows), with the start's refresh running as it
//                 does in the application; "allRows" is when every row is in
//   Keystroke     one key typed in the search field to its results in the
//                 list, over queries as a person types them: median and
//                 worst per key in counters
//   PeakMemory    the process's peak resident size after both (VmHWM)
//
// The process's own start (loading Qt and the libraries, before any window)
// is not in StartToList; the startup bench times that for the tool.
// Run under xvfb-run for a real X server, or it uses the offscreen platform:
//     xvfb-run -a build/bench/bin/quarvel_templates_app_bench

#include "ProcessStatus.h"

#include "MainWindow.h"
#include "Session.h"

#include <Quarvel/QVCatalogue.h>
#include <Quarvel/QVCatalogueModel.h>
#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;

namespace {

const QString kPassphrase = u"bench passphrase"_s;

int fileCount()
{
    const int count = qEnvironmentVariableIntValue("QUARVEL_BENCH_FILES");
    return count > 0 ? count : 10000;
}

const char *const kWords[] = {"invoice", "quote",    "letter",    "contract", "offer",   "reminder",
                              "order",   "receipt",  "agreement", "proposal", "Société", "devis",
                              "facture", "contrato", "销售合同",  "报价单",   "lease",   "payroll"};
const char *const kCategories[] = {"Billing", "Business Letters", "Sales", "Société",
                                   "合同",    "Human Resources",  "Legal", "Meetings"};

// A home of the bench's own, and the catalogue in it, sealed and indexed
// once: the index is warm when the window opens.
struct Catalogue
{
    QTemporaryDir home;
    QString folder;

    Catalogue()
    {
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u".config"_s)));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(u".local/share"_s)));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(u".cache"_s)));
        qputenv("QUARVEL_PASSPHRASE", kPassphrase.toUtf8());
        folder = home.filePath(u"templates"_s);
        QDir().mkpath(folder);
        std::mt19937 random(11);
        const auto pick = [&random](const auto &list) {
            return QString::fromUtf8(list[random() % std::size(list)]);
        };
        for (int i = 0; i < fileCount(); ++i) {
            QVContainer record;
            record.setType(int(random() % 7));
            record.setDocumentCategory(pick(kCategories));
            record.setKeyWords(pick(kWords) + u' ' + pick(kWords) + u' ' + pick(kWords));
            record.setDocumentFileName(u"%1 %2.docx"_s.arg(pick(kWords)).arg(i));
            record.setFileExtension(u"docx"_s);
            // Fifty folders, as packs unpacked side by side make them.
            const QString subfolder = u"%1/%2"_s.arg(folder).arg(i % 50);
            QDir().mkpath(subfolder);
            const QByteArray payload = "Dear [CLIENT NAME], " + QByteArray::number(i);
            Translator::etranslateData(payload, u"%1/t%2.qvd"_s.arg(subfolder).arg(i), kPassphrase,
                                       &record);
        }
        QVCatalogue catalogue;
        catalogue.setFolders({folder});
        catalogue.setPassphrase(kPassphrase);
        catalogue.refresh();
    }
};

Catalogue &catalogue()
{
    static Catalogue made;
    return made;
}

void StartToList(benchmark::State &state)
{
    Catalogue &templates = catalogue();
    double allRows = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Session session;
        session.overrideCatalogueFolders({templates.folder});
        MainWindow window(session);
        window.show();
        // As the application does once the window is up.
        QTimer::singleShot(0, &window, [&window] { window.refreshCatalogue(); });
        auto *table = window.findChild<QTableView *>(u"templates"_s);
        QTest::qWaitFor([&] { return table->model()->rowCount() > 0; }, 60000);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        QTest::qWaitFor([&] { return !window.catalogueModel().isLoading(); }, 60000);
        allRows += clock.nsecsElapsed() / 1e6;
        QTest::qWaitFor([&] { return !window.catalogueModel().isRefreshing(); }, 60000);
        if (table->model()->rowCount() != fileCount())
            state.SkipWithError("the list does not show every template");
    }
    state.counters["allRows_ms"] = allRows / double(state.iterations());
}

void Keystroke(benchmark::State &state)
{
    Catalogue &templates = catalogue();
    Session session;
    session.overrideCatalogueFolders({templates.folder});
    MainWindow window(session);
    window.show();
    QTest::qWaitFor([&] { return !window.catalogueModel().isLoading(); }, 60000);
    auto *search = window.findChild<QLineEdit *>(u"search"_s);
    const QStringList typed{u"invoice"_s,     u"devis"_s, u"contrat"_s, u"销售"_s,
                            u"offer lease"_s, u"socie"_s, u"payroll"_s};
    QList<double> keys;
    for (auto _ : state) {
        for (const QString &query : typed) {
            search->clear();
            QTest::qWaitFor([&] { return !window.catalogueModel().isLoading(); }, 60000);
            for (const QChar c : query) {
                QElapsedTimer clock;
                clock.start();
                // A key, then its results in the list and on screen.
                search->insert(QString(c));
                QTest::qWaitFor([&] { return !window.catalogueModel().isLoading(); }, 60000);
                QCoreApplication::processEvents();
                keys.append(clock.nsecsElapsed() / 1e6);
            }
        }
    }
    std::sort(keys.begin(), keys.end());
    state.counters["median_ms"] = keys.at(keys.size() / 2);
    state.counters["worst_ms"] = keys.constLast();
    state.counters["keys"] = double(keys.size());
}

void PeakMemory(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(statusKiB("VmHWM:"));
    state.counters["peak_MiB"] = statusKiB("VmHWM:") / 1024.0;
}

BENCHMARK(StartToList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(Keystroke)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PeakMemory)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
