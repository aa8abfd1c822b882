// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// Whole-process start-up, each program started and waited for in turn in
// the same run, so that both see the same machine:
//
//   OpenEnvelopeAgainstOpenssl/SIZE  `quarvel open` of an envelope of a
//                                    1 KB or 100 KB document against
//                                    `openssl enc -d` of the same envelope
//   RecordOfLargeAgainstSmall/CMD    `quarvel info` (0) or `quarvel check` (1)
//                                    of an envelope of a 64 MiB document
//                                    against the same on one of 1 KB
//   ScriptAgainstLua                 `quarvel script` of a trivial handler
//                                    against lua5.4 calling the same handler
//   Floor...                         what no change of ours can go below:
//                                    a Qt program that does nothing but make
//                                    its QCoreApplication, alone and linked
//                                    with libcrypto (which decrypting needs),
//                                    against the same openssl and lua5.4
//
// The medians of the runs are reported as counters, in milliseconds, wall
// time and processor time (user and system, which waiting for a processor
// on a busy machine does not inflate), with their ratios.
//
//   build/bench/bin/quarvel_startup_bench

#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include "QuietChild.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>

using namespace Qt::StringLiterals;

namespace {

const QString kPassphrase = u"startup benchmark"_s;

struct Times
{
    double wall = -1.0; // milliseconds; negative when the command failed
    double cpu = -1.0;
};

// Runs the command to its end, with standard output and error discarded.
Times run(const std::vector<std::string> &command)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = spawnQuietly(command);
    if (pid == 0)
        return {};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    const auto milli = [](const timeval &t) { return double(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return {std::chrono::duration<double, std::milli>(end - start).count(),
            milli(usage.ru_utime) + milli(usage.ru_stime)};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Runs `ours` and `theirs` in turn once per iteration, and reports the
// medians of each as <name>_ms and <name>_cpu_ms, with their ratios.
void compare(benchmark::State &state, const std::vector<std::string> &ours,
             const std::vector<std::string> &theirs, const std::string &ourName,
             const std::string &theirName)
{
    std::vector<double> ourWall, ourCpu, theirWall, theirCpu;
    for (auto _ : state) {
        const Times a = run(ours);
        const Times b = run(theirs);
        if (a.wall < 0.0 || b.wall < 0.0) {
            state.SkipWithError("a command failed");
            return;
        }
        ourWall.push_back(a.wall);
        ourCpu.push_back(a.cpu);
        theirWall.push_back(b.wall);
        theirCpu.push_back(b.cpu);
    }
    const auto ratio = [](double a, double b) { return b > 0.0 ? a / b : 0.0; };
    state.counters[ourName + "_ms"] = median(ourWall);
    state.counters[theirName + "_ms"] = median(theirWall);
    state.counters["ratio"] = ratio(median(ourWall), median(theirWall));
    state.counters[ourName + "_cpu_ms"] = median(ourCpu);
    state.counters[theirName + "_cpu_ms"] = median(theirCpu);
    state.counters["cpu_ratio"] = ratio(median(ourCpu), median(theirCpu));
}

// Seals a `size`-byte document with a record into an envelope in `folder`;
// false when it cannot (the reason in `state`).
bool sealSample(benchmark::State &state, const QTemporaryDir &folder, qint64 size,
                QString *envelope)
{
    const QString document = folder.filePath(u"letter-%1.txt"_s.arg(size));
    *envelope = folder.filePath(u"letter-%1.qvd"_s.arg(size));
    {
        QByteArray bytes(qsizetype(size), 'x');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char('a' + i % 26);
        QFile file(document);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the document");
            return false;
        }
    }
    QVContainer record;
    record.setDocumentFileName(u"letter.txt"_s);
    if (!Translator::etranslate(document, *envelope, kPassphrase, &record)) {
        state.SkipWithError("cannot seal the envelope");
        return false;
    }
    return true;
}

// An envelope of a `size`-byte document in `folder`, and the openssl command
// that decrypts it; empty when either cannot be had (the reason in `state`).
std::vector<std::string> envelopeAndOpenssl(benchmark::State &state, const QTemporaryDir &folder,
                                            qint64 size, QString *envelope)
{
    const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
    if (openssl.isEmpty()) {
        state.SkipWithError("the openssl command is not installed");
        return {};
    }
    if (!sealSample(state, folder, size, envelope))
        return {};
    const std::string key =
        QCryptographicHash::hash(kPassphrase.toLatin1(), QCryptographicHash::Md5)
            .left(8)
            .toHex()
            .toStdString();
    return {openssl.toStdString(),
            "enc",
            "-d",
            "-des-ecb",
            "-provider",
            "legacy",
            "-provider",
            "default",
            "-K",
            key,
            "-in",
            envelope->toStdString(),
            "-out",
            folder.filePath(u"decrypted.bin"_s).toStdString()};
}

void OpenEnvelopeAgainstOpenssl(benchmark::State &state)
{
    QTemporaryDir folder;
    QString envelope;
    const std::vector<std::string> reference =
        envelopeAndOpenssl(state, folder, state.range(0), &envelope);
    if (reference.empty())
        return;
    qputenv("QUARVEL_PASSPHRASE", kPassphrase.toUtf8());
    const std::vector<std::string> quarvel = {QUARVEL_TOOL, "open", envelope.toStdString(),
                                              folder.filePath(u"opened.txt"_s).toStdString()};
    compare(state, quarvel, reference, "quarvel_open", "openssl_enc");
}
BENCHMARK(OpenEnvelopeAgainstOpenssl)
    ->Arg(1024)
    ->Arg(100 * 1024)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

// `quarvel info` (arg 0) and `quarvel check` (arg 1) of an envelope of a
// 64 MiB document against the same command on one of a 1 KB document: only
// the header, the last block and the record are read, whatever the payload.
void RecordOfLargeAgainstSmall(benchmark::State &state)
{
    QTemporaryDir folder;
    QString large;
    QString small;
    if (!sealSample(state, folder, 64 * 1024 * 1024, &large) ||
        !sealSample(state, folder, 1024, &small))
        return;
    qputenv("QUARVEL_PASSPHRASE", kPassphrase.toUtf8());
    const std::string command = state.range(0) == 0 ? "info" : "check";
    compare(state, {QUARVEL_TOOL, command, large.toStdString()},
            {QUARVEL_TOOL, command, small.toStdString()}, "64MiB_" + command, "1KB_" + command);
}
BENCHMARK(RecordOfLargeAgainstSmall)->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMillisecond);

// The floor of `quarvel open`: Qt's start-up alone (arg 0), and with
// libcrypto loaded too (arg 1), against openssl decrypting a 1 KB envelope.
void FloorAgainstOpenssl(benchmark::State &state)
{
    QTemporaryDir folder;
    QString envelope;
    const std::vector<std::string> reference = envelopeAndOpenssl(state, folder, 1024, &envelope);
    if (reference.empty())
        return;
    const char *floor = state.range(0) == 0 ? QUARVEL_EMPTY_QT : QUARVEL_EMPTY_QT_CRYPTO;
    compare(state, {floor}, reference, state.range(0) == 0 ? "qt" : "qt_libcrypto", "openssl_enc");
}
BENCHMARK(FloorAgainstOpenssl)->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMillisecond);

void ScriptAgainstLua(benchmark::State &state)
{
    const QString lua = QStandardPaths::findExecutable(u"lua5.4"_s);
    if (lua.isEmpty()) {
        state.SkipWithError("the lua5.4 command is not installed");
        return;
    }
    QTemporaryDir folder;
    const QString script = folder.filePath(u"handler.lua"_s);
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write("function empty() return { \"ok\" } end\n") < 0) {
        state.SkipWithError("cannot write the script");
        return;
    }
    file.close();
    // lua5.4 loads the same file, calls the handler and prints its first item.
    const std::string call =
        "dofile(\"" + script.toStdString() + "\") print(empty()[1])"; // a path without quotes
    const std::vector<std::string> reference = {lua.toStdString(), "-e", call};
    const std::vector<std::string> quarvel = {QUARVEL_TOOL, "script", script.toStdString(),
                                              "empty"};
    compare(state, quarvel, reference, "quarvel_script", "lua");
}
BENCHMARK(ScriptAgainstLua)->Iterations(40)->Unit(benchmark::kMillisecond);

// The floor of `quarvel script`: Qt's start-up alone against lua5.4 running
// the same trivial handler.
void FloorAgainstLua(benchmark::State &state)
{
    const QString lua = QStandardPaths::findExecutable(u"lua5.4"_s);
    if (lua.isEmpty()) {
        state.SkipWithError("the lua5.4 command is not installed");
        return;
    }
    compare(state, {QUARVEL_EMPTY_QT},
            {lua.toStdString(), "-e", "function empty() return { \"ok\" } end print(empty()[1])"},
            "qt", "lua");
}
BENCHMARK(FloorAgainstLua)->Iterations(40)->Unit(benchmark::kMillisecond);

void HelpText(benchmark::State &state)
{
    std::vector<double> times;
    for (auto _ : state)
        times.push_back(run({QUARVEL_TOOL, "--help"}).wall);
    state.counters["quarvel_help_ms"] = median(times);
}
BENCHMARK(HelpText)->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
