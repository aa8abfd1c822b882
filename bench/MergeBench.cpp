// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// Merging a 50 KB Word letter (10 placeholders, 3 split across runs) with
// records from CSV, against docxtpl rendering the same letters one after
// the other, in the same run; and the peak memory of a merge of 100 000
// records.
//
//   build/bench/bin/quarvel_merge_bench
//
// Merge/1000: TemplateMerger on both cores, from reading the CSV to the last
// letter renamed into place; "letters_per_s".
// Docxtpl/1000: docxtpl in a loop (a new DocxTemplate per letter, rendered
// and saved), its own time from the first letter to the last.
// MergeMemory/N: a merge of N records in a process of its own; its peak
// resident size ("peak_MiB"), from wait4, whatever N is.

#include <Quarvel/RecordFile.h>
#include <Quarvel/TemplateMerger.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char **environ;

using namespace Qt::StringLiterals;

namespace {

std::string g_self;

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The letters and records, written by python-docx and Python's csv once.
QString dataFile(const QString &name)
{
    static bool made = false;
    if (!made) {
        made = true;
        QProcess python;
        python.start(QStringLiteral(QUARVEL_BENCH_PYTHON),
                     {QStringLiteral(QUARVEL_BENCH_SCRIPT), u"make"_s, folder().path(), u"1000"_s,
                      u"100000"_s});
        python.waitForFinished(-1);
        if (python.exitCode() != 0)
            std::fprintf(stderr, "%s\n", python.readAllStandardError().constData());
    }
    return folder().filePath(name);
}

// Merges `records` with the letter `letter` into `output`; the letters
// written, or -1.
qint64 merge(const QString &letter, const QString &records, const QString &output)
{
    QFile file(letter);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    TemplateMerger merger;
    if (!merger.setTemplate(file.readAll(), u"letter.docx"_s))
        return -1;
    merger.setOutputFolder(output);
    merger.setOverwrite(true);
    RecordFile data;
    if (!data.open(records) || !merger.run(&data))
        return -1;
    return merger.writtenCount();
}

void Merge(benchmark::State &state)
{
    const QString records = dataFile(u"clients-%1.csv"_s.arg(state.range(0)));
    const QString output = folder().filePath(u"merged"_s);
    qint64 written = 0;
    for (auto _ : state) {
        written = merge(dataFile(u"letter.docx"_s), records, output);
        if (written != state.range(0)) {
            state.SkipWithError("the merge failed");
            return;
        }
        state.PauseTiming();
        QDir(output).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["letters_per_s"] =
        benchmark::Counter(double(written), benchmark::Counter::kIsIterationInvariantRate);
    QDir(output).removeRecursively();
}
BENCHMARK(Merge)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

void Docxtpl(benchmark::State &state)
{
    const QString records = dataFile(u"clients-%1.csv"_s.arg(state.range(0)));
    const QString output = folder().filePath(u"docxtpl"_s);
    QDir().mkpath(output);
    for (auto _ : state) {
        QProcess python;
        python.start(QStringLiteral(QUARVEL_BENCH_PYTHON),
                     {QStringLiteral(QUARVEL_BENCH_SCRIPT), u"docxtpl"_s,
                      dataFile(u"letter-docxtpl.docx"_s), records, output});
        python.waitForFinished(-1);
        bool ok = false;
        const double seconds = python.readAllStandardOutput().trimmed().toDouble(&ok);
        if (python.exitCode() != 0 || !ok) {
            state.SkipWithError(python.readAllStandardError().constData());
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["letters_per_s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    QDir(output).removeRecursively();
}
BENCHMARK(Docxtpl)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The peak resident size of a child that merges, in KiB; -1 on failure.
long childPeak(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    std::vector<std::string> copies = arguments;
    for (std::string &argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void MergeMemory(benchmark::State &state)
{
    const QString records = dataFile(u"clients-%1.csv"_s.arg(state.range(0)));
    const QString output = folder().filePath(u"memory"_s);
    long peak = 0;
    for (auto _ : state) {
        peak = childPeak({g_self, "--merge-once", dataFile(u"letter.docx"_s).toStdString(),
                          records.toStdString(), output.toStdString()});
        if (peak < 0) {
            state.SkipWithError("the merge failed");
            return;
        }
    }
    state.counters["peak_MiB"] = double(peak) / 1024.0;
    state.counters["letters_per_s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    QDir(output).removeRecursively();
}
BENCHMARK(MergeMemory)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // The child MergeMemory starts.
    if (argc == 5 && std::string(argv[1]) == "--merge-once") {
        return merge(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                     QString::fromLocal8Bit(argv[4])) > 0
                   ? 0
                   : 1;
    }
    g_self = std::filesystem::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
