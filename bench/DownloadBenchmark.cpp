// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// Downloads a large file from a loopback server with QVURLHandle and with
// `curl -o` (alone, and followed by an fsync of its file: the same durable
// work as the handle's), in the same run and from the same server, and
// reports each one's throughput and the handle's peak memory beyond what the
// process held before the download. `quarvel download` runs too, as a whole
// process beside curl's, with each one's peak resident size. Needs curl on
// the PATH. Run with
// --folder=PATH to write somewhere else than a memory-backed folder (a disk
// adds its own cost).
#include <Quarvel/QVURLHandle.h>

#include "LoopbackHttpServer.h"
#include "ProcessStatus.h"
#include "QuietChild.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace TestSupport;

namespace {

constexpr qint64 MiB = 1024 * 1024;

std::unique_ptr<LoopbackHttpServer> g_server;
std::unique_ptr<QTemporaryDir> g_folder;

// Best throughput in MiB/s, by tool and size in MiB.
std::map<std::pair<std::string, qint64>, double> g_best;

void recordThroughput(const char *tool, qint64 sizeMiB, qint64 bytes, qint64 nanoseconds)
{
    const double rate = double(bytes) / MiB / (double(nanoseconds) / 1e9);
    double &best = g_best[{tool, sizeMiB}];
    best = std::max(best, rate);
}

QString pathFor(qint64 sizeMiB)
{
    return u"/file-%1"_s.arg(sizeMiB);
}

void BM_QVURLHandle(benchmark::State &state)
{
    const qint64 sizeMiB = state.range(0);
    const QString destination = g_folder->filePath(u"handle.bin"_s);
    qint64 peak = 0;
    qint64 peakGrowth = 0;
    for (auto _ : state) {
        QFile::remove(destination);
        const bool peakReset = resetPeakMemory();
        const qint64 before = qint64(statusKiB("VmRSS:")) * 1024;
        QElapsedTimer clock;
        clock.start();

        QEventLoop loop;
        bool ok = false;
        QVURLHandle handle(g_server->url(pathFor(sizeMiB)));
        handle.setDestinationFile(destination);
        QObject::connect(&handle, &QVURLHandle::succeeded, &loop, [&] {
            ok = true;
            loop.quit();
        });
        QObject::connect(&handle, &QVURLHandle::failed, &loop, &QEventLoop::quit);
        loop.exec();

        const qint64 elapsed = clock.nsecsElapsed();
        if (!ok || QFileInfo(destination).size() != sizeMiB * MiB) {
            state.SkipWithError("the download failed");
            return;
        }
        recordThroughput("handle", sizeMiB, sizeMiB * MiB, elapsed);
        if (peakReset) {
            peak = std::max(peak, qint64(statusKiB("VmHWM:")) * 1024);
            peakGrowth = std::max(peakGrowth, qint64(statusKiB("VmHWM:")) * 1024 - before);
        }
    }
    state.SetBytesProcessed(state.iterations() * sizeMiB * MiB);
    // The process's peak while downloading, and how far above its size
    // before the download that peak went.
    state.counters["peak_rss_MiB"] = double(peak) / MiB;
    state.counters["peak_rss_growth_MiB"] = double(peakGrowth) / MiB;
}

struct ChildRun
{
    bool ok = false;
    qint64 peakBytes = -1; // the child's peak resident size, when known
};

// Runs a program (looked up on the PATH) to its end, its output discarded.
// Its peak comes from /usr/bin/time when that is installed: a child spawned
// straight from this process would count this process's own peak as its
// (the kernel keeps the peak of the memory the child had before it ran its
// program).
ChildRun runChild(const std::vector<std::string> &command, const QString &reportFile)
{
    std::vector<std::string> full = command;
    const bool measured = QFileInfo(u"/usr/bin/time"_s).isExecutable();
    if (measured) {
        full.insert(full.begin(), {"/usr/bin/time", "-f", "%M", "-o", reportFile.toStdString()});
    }
    const pid_t pid = spawnQuietly(full);
    if (pid == 0)
        return {};
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    ChildRun run{true};
    QFile report(reportFile);
    if (measured && report.open(QIODevice::ReadOnly))
        run.peakBytes = report.readAll().trimmed().split('\n').last().toLongLong() * 1024;
    return run;
}

// A whole process downloading into `destination`, then, with `durable`, an
// fsync of the file (the handle makes its file durable before it replaces
// the destination). Reports the process's largest peak resident size.
void commandDownload(benchmark::State &state, const char *tool,
                     const std::vector<std::string> &command, const QString &destination,
                     bool durable)
{
    const qint64 sizeMiB = state.range(0);
    qint64 peak = -1;
    for (auto _ : state) {
        QFile::remove(destination);
        QElapsedTimer clock;
        clock.start();
        const ChildRun run = runChild(command, g_folder->filePath(u"time.txt"_s));
        bool synced = true;
        if (durable) {
            QFile file(destination);
            synced = file.open(QIODevice::ReadOnly) && ::fsync(file.handle()) == 0;
        }
        const qint64 elapsed = clock.nsecsElapsed();
        if (!run.ok || !synced || QFileInfo(destination).size() != sizeMiB * MiB) {
            state.SkipWithError("the command failed (is curl installed?)");
            return;
        }
        recordThroughput(tool, sizeMiB, sizeMiB * MiB, elapsed);
        peak = std::max(peak, run.peakBytes);
    }
    state.SetBytesProcessed(state.iterations() * sizeMiB * MiB);
    if (peak > 0)
        state.counters["process_peak_MiB"] = double(peak) / MiB;
}

// `curl -o`, then, with `durable`, an fsync of the file.
void curlDownload(benchmark::State &state, const char *tool, bool durable)
{
    const QString destination = g_folder->filePath(u"curl.bin"_s);
    const std::vector<std::string> command = {
        "curl", "-sS", "-o", destination.toStdString(),
        g_server->url(pathFor(state.range(0))).toString().toStdString()};
    commandDownload(state, tool, command, destination, durable);
}

// The tool's download command, which makes its file durable itself.
void BM_QuarvelDownload(benchmark::State &state)
{
    const QString destination = g_folder->filePath(u"tool.bin"_s);
    const std::vector<std::string> command = {
        QUARVEL_TOOL, "download", g_server->url(pathFor(state.range(0))).toString().toStdString(),
        destination.toStdString()};
    commandDownload(state, "quarvel download", command, destination, false);
}

void BM_Curl(benchmark::State &state)
{
    curlDownload(state, "curl", false);
}

void BM_CurlThenSync(benchmark::State &state)
{
    curlDownload(state, "curl+fsync", true);
}

// Interleaved, so that both meet the same machine state.
BENCHMARK(BM_Curl)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CurlThenSync)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_QVURLHandle)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_QuarvelDownload)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Curl)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CurlThenSync)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_QVURLHandle)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_QuarvelDownload)
    ->Arg(256)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // --folder=PATH: where the downloads go. By default a memory-backed
    // folder, so that the figures are the transfer's and not the disk's.
    QString folder = QFileInfo(u"/dev/shm"_s).isWritable() ? u"/dev/shm"_s : QDir::tempPath();
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument = argv[i];
        if (argument.startsWith("--folder=")) {
            folder = QFile::decodeName(argument.mid(9));
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }

    g_server = std::make_unique<LoopbackHttpServer>();
    g_folder = std::make_unique<QTemporaryDir>(folder + u"/quarvel-bench-XXXXXX"_s);
    if (!g_server->isListening() || !g_folder->isValid()) {
        std::fprintf(stderr, "cannot start the loopback server or make a folder\n");
        return 1;
    }
    // The body is one MiB sent over and over: the server holds little memory.
    for (const qint64 sizeMiB : {64, 256}) {
        HttpAnswer answer{
            200, "OK", {{"Content-Type", "application/octet-stream"}}, patternBytes(MiB, 1)};
        answer.repeat = sizeMiB;
        g_server->setAnswer(pathFor(sizeMiB).toLatin1(), answer);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("Best runs, downloads into %s:\n", qPrintable(folder));
    for (const qint64 sizeMiB : {64, 256}) {
        const double handle = g_best[{"handle", sizeMiB}];
        const double tool = g_best[{"quarvel download", sizeMiB}];
        const double curl = g_best[{"curl", sizeMiB}];
        const double durable = g_best[{"curl+fsync", sizeMiB}];
        if (handle > 0 && tool > 0 && curl > 0 && durable > 0)
            std::printf(
                "%lld MiB: handle %.0f MiB/s, quarvel download %.0f MiB/s, curl %.0f MiB/s, "
                "curl then fsync %.0f MiB/s; wall time against curl then fsync: handle "
                "%.2f, quarvel download %.2f\n",
                static_cast<long long>(sizeMiB), handle, tool, curl, durable, durable / handle,
                durable / tool);
    }
    g_folder.reset();
    g_server.reset();
    return 0;
}
