// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// The template filler on DOCX documents of 1, 10 and 100 MB, mostly pictures,
// with 2 000 placeholders in the text of which 500 are split across two runs,
// against python-docx replacing the same placeholders run by run (which
// misses the split ones), on the same documents in the same run.
//
//   build/bench/bin/quarvel_fill_bench
//
// Fill: reading the file, filling, writing the result. FillProcess: the same
// in a process of its own, for its peak resident size: whole, and above a
// process that loads the library and fills nothing, as multiples of the
// document.
// PythonDocx: the whole child process (start-up, import, open, replace,
// save) and its peak resident size from wait4; "inner_s" is its own time
// from opening to saving. "replaced" counts the replacements each made.

#include <Quarvel/TemplateFiller.h>

#include "ProcessStatus.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

extern char **environ;

using namespace Qt::StringLiterals;

namespace {

std::string g_self;

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The benchmark document of `megabytes`, written by python-docx once.
QString document(int megabytes)
{
    static std::map<int, QString> made;
    auto found = made.find(megabytes);
    if (found != made.end())
        return found->second;
    const QString path = folder().filePath(u"document-%1.docx"_s.arg(megabytes));
    QProcess python;
    python.start(
        QStringLiteral(QUARVEL_BENCH_PYTHON),
        {QStringLiteral(QUARVEL_BENCH_SCRIPT), u"make"_s, QString::number(megabytes), path});
    python.waitForFinished(-1);
    made[megabytes] = path;
    return path;
}

TemplateFiller::Replacements replacements()
{
    TemplateFiller::Replacements list;
    for (int i = 0; i < 20; ++i) {
        const QString number = u"%1"_s.arg(i, 2, 10, QChar(u'0'));
        list.append({u"[FIELD %1]"_s.arg(number), u"Value %1"_s.arg(number)});
    }
    return list;
}

// Reads `input`, fills it and writes `output`: one fill, as an application
// does it.
qint32 fillOnce(const QString &input, const QString &output, QString *errorString)
{
    QFile in(input);
    in.open(QIODevice::ReadOnly);
    TemplateFiller filler(replacements());
    if (!filler.fill(in.readAll())) {
        *errorString = filler.errorString();
        return -1;
    }
    QFile out(output);
    out.open(QIODevice::WriteOnly);
    out.write(filler.filledDocument());
    return filler.report().totalCount();
}

void Fill(benchmark::State &state)
{
    const QString input = document(int(state.range(0)));
    const QString output = folder().filePath(u"filled.docx"_s);
    qint32 replaced = 0;
    for (auto _ : state) {
        QString reason;
        replaced = fillOnce(input, output, &reason);
        if (replaced < 0) {
            state.SkipWithError(reason.toUtf8().constData());
            return;
        }
    }
    state.counters["replaced"] = replaced;
    state.SetBytesProcessed(state.iterations() * QFileInfo(input).size());
}

// The peak resident size of this process since it started its program
// (VmHWM), rather than wait4's figure, which would count the bench's own
// memory that a spawned child holds until it starts its program.

struct Child
{
    double cpuSeconds = 0;
};

// Runs `arguments` with its standard output in `outputFile`; its processor
// time from wait4.
Child runChild(std::vector<std::string> arguments, const std::string &outputFile)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    Child result;
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

// One fill in a process of its own: its peak resident size as a multiple of
// the document, whole and above a process that loads the library and fills
// nothing.
void FillProcess(benchmark::State &state)
{
    const QString input = document(int(state.range(0)));
    const std::string output = folder().filePath(u"filled.docx"_s).toStdString();
    const std::string log = folder().filePath(u"fill.txt"_s).toStdString();
    const double documentKiB = double(QFileInfo(input).size()) / 1024.0;
    Child filled;
    long filledKiB = 0;
    long idleKiB = 0;
    for (auto _ : state) {
        filled = runChild({g_self, "--fill-once", input.toStdString(), output}, log);
        std::ifstream(log) >> filledKiB;
        runChild({g_self, "--fill-nothing"}, log);
        std::ifstream(log) >> idleKiB;
    }
    state.counters["cpu_s"] = filled.cpuSeconds;
    state.counters["peak_MiB"] = double(filledKiB) / 1024.0;
    state.counters["peak_over_document"] = double(filledKiB) / documentKiB;
    state.counters["added_peak_over_document"] = double(filledKiB - idleKiB) / documentKiB;
}

void PythonDocx(benchmark::State &state)
{
    const std::string input = document(int(state.range(0))).toStdString();
    const std::string output = folder().filePath(u"python.docx"_s).toStdString();
    const std::string report = folder().filePath(u"python.txt"_s).toStdString();
    double inner = 0;
    int replaced = 0;
    long pythonKiB = 0;
    Child python;
    for (auto _ : state) {
        python = runChild({QUARVEL_BENCH_PYTHON, QUARVEL_BENCH_SCRIPT, "replace", input, output},
                          report);
        std::ifstream(report) >> inner >> replaced >> pythonKiB;
    }
    const double documentKiB = double(QFileInfo(QString::fromStdString(input)).size()) / 1024.0;
    state.counters["replaced"] = replaced;
    state.counters["inner_s"] = inner;
    state.counters["cpu_s"] = python.cpuSeconds;
    state.counters["peak_MiB"] = double(pythonKiB) / 1024.0;
    state.counters["peak_over_document"] = double(pythonKiB) / documentKiB;
}

} // namespace

BENCHMARK(Fill)
    ->Arg(1)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(FillProcess)
    ->Arg(1)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(PythonDocx)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

int main(int argc, char **argv)
{
    // The children FillProcess starts: one fill, or only the start-up.
    if (argc == 4 && std::string(argv[1]) == "--fill-once") {
        QString reason;
        const bool failed =
            fillOnce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), &reason) < 0;
        std::printf("%ld\n", statusKiB("VmHWM:"));
        return failed;
    }
    if (argc == 2 && std::string(argv[1]) == "--fill-nothing") {
        TemplateFiller filler(replacements());
        const bool filled = filler.fill(QByteArray());
        std::printf("%ld\n", statusKiB("VmHWM:"));
        return filled;
    }
    g_self = std::filesystem::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
