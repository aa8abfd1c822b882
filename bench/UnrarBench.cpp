// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
//
// The bundled extractor against `bsdtar -xf`, in the same run and on the
// same archives: one 256 MiB file stored, and 20 000 files of 1 KiB in 20
// folders, each as a RAR 5 written by the tests' RAR writer and as a tar
// written by bsdtar. Reports each program's wall time, processor time (user
// and system) and peak resident size, all from wait4's resource usage of that
// very child, and at the end the extractor's times as multiples of bsdtar's.
// The processor time is the steadier figure on a busy machine, where the wall
// time also counts waiting for a processor. Needs bsdtar on the PATH. Run
// with --folder=PATH to work somewhere else than a memory-backed folder (a
// disk adds its own cost to both).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;

constexpr long long kMiB = 1024 * 1024;

fs::path g_folder;
struct Best
{
    double wall = 0;
    double cpu = 0;
};
// Best times in seconds, by archive and program.
std::map<std::pair<std::string, std::string>, Best> g_best;

struct Run
{
    bool ok = false;
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKiB = 0;
};

// Runs `arguments` as a child process and waits for exactly that child.
Run run(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    Run result;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return result;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return result;
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.peakKiB = usage.ru_maxrss;
    result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return result;
}

void writeFile(const fs::path &path, long long size, std::mt19937_64 &random)
{
    std::vector<std::uint64_t> block(kMiB / 8);
    std::ofstream out(path, std::ios::binary);
    for (long long written = 0; written < size;) {
        for (auto &word : block)
            word = random();
        const long long piece = std::min<long long>(size - written, kMiB);
        out.write(reinterpret_cast<const char *>(block.data()), piece);
        written += piece;
    }
}

// What an archive holds, and a file that shows it was extracted whole.
struct Content
{
    std::string name;
    std::string witness;
    long long witnessSize;
};

const Content kLarge{"large", "large.bin", 256 * kMiB};
const Content kSmall{"small", "folder-19/small-999.bin", 1024};

void makeSourceTrees(const fs::path &large, const fs::path &small)
{
    std::mt19937_64 random(42);
    fs::create_directories(large);
    writeFile(large / "large.bin", kLarge.witnessSize, random);
    for (int folder = 0; folder < 20; ++folder) {
        const fs::path sub = small / ("folder-" + std::to_string(folder));
        fs::create_directories(sub);
        for (int i = 0; i < 1000; ++i)
            writeFile(sub / ("small-" + std::to_string(i) + ".bin"), kSmall.witnessSize, random);
    }
}

fs::path archivePath(const std::string &name)
{
    return g_folder / name;
}

void BM_Extract(benchmark::State &state, const std::string &archive, const Content &content,
                const std::string &program)
{
    const fs::path output = g_folder / ("out-" + program);
    double best = 1e9;
    double bestCpu = 1e9;
    long peak = 0;
    for (auto _ : state) {
        fs::remove_all(output);
        fs::create_directories(output);
        const std::string from = archivePath(archive).string();
        const Run result =
            program == "bsdtar"
                ? run({"bsdtar", "-xf", from, "-C", output.string()})
                : run({QUARVEL_UNRAR, "x", "-av-", "-y", "-c-", from, "*.*", output.string()});
        std::error_code error;
        if (!result.ok || fs::file_size(output / content.witness, error) != content.witnessSize) {
            state.SkipWithError("the extraction failed");
            return;
        }
        state.SetIterationTime(result.seconds);
        best = std::min(best, result.seconds);
        bestCpu = std::min(bestCpu, result.cpuSeconds);
        peak = std::max(peak, result.peakKiB);
    }
    fs::remove_all(output);
    state.SetBytesProcessed(state.iterations() * (content.name == "large" ? 256 : 20) * kMiB);
    state.counters["peak_rss_MiB"] = double(peak) / 1024;
    state.counters["best_s"] = best;
    state.counters["best_cpu_s"] = bestCpu;
    g_best[{archive, program}] = {best, bestCpu};
}

} // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    g_folder = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.starts_with("--folder=")) {
            g_folder = argument.substr(9);
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    g_folder /= "quarvel-unrar-bench-" + std::to_string(getpid());
    const std::vector<std::pair<std::string, const Content *>> archives = {{"large.rar", &kLarge},
                                                                           {"large.tar", &kLarge},
                                                                           {"small.rar", &kSmall},
                                                                           {"small.tar", &kSmall}};
    makeSourceTrees(g_folder / kLarge.name, g_folder / kSmall.name);
    for (const auto &[archive, content] : archives) {
        const fs::path source = g_folder / content->name;
        const bool written =
            archive.ends_with(".rar")
                ? run({QUARVEL_PYTHON, QUARVEL_RARWRITER, "--tree", source.string(),
                       "--format=rar5", archivePath(archive).string()})
                      .ok
                : run({"bsdtar", "-cf", archivePath(archive).string(), "-C", source.string(), "."})
                      .ok;
        if (!written) {
            std::fprintf(stderr, "cannot write the archives (is bsdtar installed?)\n");
            fs::remove_all(g_folder);
            return 1;
        }
    }
    fs::remove_all(g_folder / kLarge.name);
    fs::remove_all(g_folder / kSmall.name);

    // Interleaved, so that both programs meet the same machine state.
    for (const auto &[archive, content] : archives) {
        for (const std::string program : {"bsdtar", "unrar"}) {
            benchmark::RegisterBenchmark(("BM_Extract/" + archive + "/" + program).c_str(),
                                         BM_Extract, archive, *content, program)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(10);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("Best runs, extracting into %s:\n", g_folder.parent_path().c_str());
    for (const auto &[archive, content] : archives) {
        const Best tool = g_best[{archive, "unrar"}];
        const Best bsdtar = g_best[{archive, "bsdtar"}];
        if (tool.wall > 0 && bsdtar.wall > 0 && bsdtar.cpu > 0) {
            std::printf("%s: wall unrar %.0f ms, bsdtar %.0f ms, ratio %.2f; processor unrar %.0f "
                        "ms, bsdtar %.0f ms, ratio %.2f\n",
                        archive.c_str(), tool.wall * 1000, bsdtar.wall * 1000,
                        tool.wall / bsdtar.wall, tool.cpu * 1000, bsdtar.cpu * 1000,
                        tool.cpu / bsdtar.cpu);
        }
    }
    fs::remove_all(g_folder);
    return 0;
}
