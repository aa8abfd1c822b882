// Whole-process start-up: `quarvel open` of a 100 KB envelope against
// `openssl enc -d` of the same envelope, each started and waited for in
// turn in the same run, so that both see the same machine. The medians of
// the runs are reported as counters, in milliseconds, with their ratio.
//
//   build/bench/bin/quarvel_startup_bench

#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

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

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kDocumentSize = 100 * 1024;
const QString kPassphrase = u"startup benchmark"_s;

// Runs the command to its end, with standard output and error discarded;
// the wall time in milliseconds, or a negative number when it failed.
double runMilliseconds(const std::vector<std::string> &command)
{
    std::vector<char *> argv;
    for (const std::string &argument : command)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1.0;
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void OpenEnvelopeAgainstOpenssl(benchmark::State &state)
{
    const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
    if (openssl.isEmpty()) {
        state.SkipWithError("the openssl command is not installed");
        return;
    }
    QTemporaryDir folder;
    const QString document = folder.filePath(u"letter.txt"_s);
    const QString envelope = folder.filePath(u"letter.qvd"_s);
    {
        QByteArray bytes(kDocumentSize, 'x');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char('a' + i % 26);
        QFile file(document);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the document");
            return;
        }
    }
    QVContainer record;
    record.setDocumentFileName(u"letter.txt"_s);
    if (!Translator::etranslate(document, envelope, kPassphrase, &record)) {
        state.SkipWithError("cannot seal the envelope");
        return;
    }
    qputenv("QUARVEL_PASSPHRASE", kPassphrase.toUtf8());
    const std::string key =
        QCryptographicHash::hash(kPassphrase.toLatin1(), QCryptographicHash::Md5)
            .left(8)
            .toHex()
            .toStdString();
    const std::vector<std::string> quarvel = {
        QUARVEL_TOOL, "open", envelope.toStdString(), folder.filePath(u"opened.txt"_s).toStdString()};
    const std::vector<std::string> reference = {
        openssl.toStdString(), "enc", "-d", "-des-ecb", "-provider", "legacy", "-provider",
        "default", "-K", key, "-in", envelope.toStdString(),
        "-out", folder.filePath(u"decrypted.bin"_s).toStdString()};

    std::vector<double> quarvelTimes;
    std::vector<double> opensslTimes;
    for (auto _ : state) {
        const double ours = runMilliseconds(quarvel);
        const double theirs = runMilliseconds(reference);
        if (ours < 0.0 || theirs < 0.0) {
            state.SkipWithError("a command failed");
            return;
        }
        quarvelTimes.push_back(ours);
        opensslTimes.push_back(theirs);
    }
    const double ours = median(quarvelTimes);
    const double theirs = median(opensslTimes);
    state.counters["quarvel_open_ms"] = ours;
    state.counters["openssl_enc_ms"] = theirs;
    state.counters["ratio"] = theirs > 0.0 ? ours / theirs : 0.0;
}
BENCHMARK(OpenEnvelopeAgainstOpenssl)->Iterations(40)->Unit(benchmark::kMillisecond);

void HelpText(benchmark::State &state)
{
    std::vector<double> times;
    for (auto _ : state)
        times.push_back(runMilliseconds({QUARVEL_TOOL, "--help"}));
    state.counters["quarvel_help_ms"] = median(times);
}
BENCHMARK(HelpText)->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
