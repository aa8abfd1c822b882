// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// Document envelope throughput against raw EVP DES-ECB and plain file I/O,
// and the peak memory of opening an envelope into memory.
//
//   build/bench/bin/quarvel_document_bench
//
// Reference rows (Raw*) are measured in the same run as the library's rows.

#include <Quarvel/Translator.h>

#include "ProcessStatus.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Every row reports this many bytes per iteration, so the throughputs can be compared.
constexpr qsizetype kSize = 64 * 1024 * 1024;
const QString kPassphrase = u"benchmark passphrase"_s;
const unsigned char kKey[8] = {1, 2, 3, 4, 5, 6, 7, 8};

QByteArray payload()
{
    // Built once on first use. Later calls return a QByteArray that shares these bytes until a
    // caller writes into its own copy.
    static const QByteArray bytes = [] {
        QByteArray data(kSize, Qt::Uninitialized);
        // Deterministic bytes derived from the index, so every run works on the same data.
        for (qsizetype i = 0; i < kSize; ++i)
            data[i] = char((i * 2654435761u) >> 13);
        return data;
    }();
    return bytes;
}

QTemporaryDir &folder()
{
    // One temporary folder for the whole run, removed when the static is destroyed at exit.
    static QTemporaryDir dir;
    return dir;
}

EVP_CIPHER *rawDes()
{
    // The cipher comes from a library context of its own with the legacy provider, where OpenSSL 3
    // keeps DES, and the default one. The context and the cipher are kept for the whole process.
    static EVP_CIPHER *des = [] {
        OSSL_LIB_CTX *context = OSSL_LIB_CTX_new();
        OSSL_PROVIDER_load(context, "legacy");
        OSSL_PROVIDER_load(context, "default");
        return EVP_CIPHER_fetch(context, "DES-ECB", nullptr);
    }();
    return des;
}

// One EVP context over a range, in place, no padding: the cipher's own speed.
void rawEncrypt(unsigned char *data, size_t length)
{
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex2(context, rawDes(), kKey, nullptr, nullptr);
    // With padding off, EVP_EncryptUpdate writes exactly length bytes in place when length is a
    // multiple of 8. Nothing is then left over for a final call.
    EVP_CIPHER_CTX_set_padding(context, 0);
    int written = 0;
    EVP_EncryptUpdate(context, data, &written, data, int(length));
    EVP_CIPHER_CTX_free(context);
}

void setBytes(benchmark::State &state, qsizetype bytesPerIteration)
{
    // Iterations times bytes lets the library print a throughput.
    state.SetBytesProcessed(int64_t(state.iterations()) * bytesPerIteration);
}

void RawEvpDesEcb(benchmark::State &state)
{
    const int threads = int(state.range(0));
    QByteArray buffer = payload();
    auto *data = reinterpret_cast<unsigned char *>(buffer.data());
    for (auto _ : state) {
        // Each share is rounded down to a multiple of the 8-byte DES block, and the last thread
        // takes the rest. With 3 threads, 67108864 / 3 = 22369621 becomes 22369616, and the last
        // share is 67108864 - 2 × 22369616 = 22369632.
        const size_t part = size_t(kSize) / size_t(threads) / 8 * 8;
        std::vector<std::thread> workers;
        // The workers take parts 1 to threads-1, and this thread takes part 0, or the whole buffer
        // when it runs alone.
        for (int i = 1; i < threads; ++i)
            workers.emplace_back(rawEncrypt, data + i * part,
                                 i + 1 == threads ? size_t(kSize) - i * part : part);
        rawEncrypt(data, threads == 1 ? size_t(kSize) : part);
        for (std::thread &worker : workers)
            worker.join();
        benchmark::ClobberMemory();
    }
    setBytes(state, kSize);
}

// Argument 1: the buffer has room for the padding block, as the envelope
// writers give it; 0: it has none and grows by one reallocation.
void LightEtranslate(benchmark::State &state)
{
    const bool withRoom = state.range(0) != 0;
    for (auto _ : state) {
        // The copy into a fresh buffer is untimed, so only the transform is measured. The 8 extra
        // bytes are one DES block.
        state.PauseTiming();
        QByteArray buffer;
        buffer.reserve(kSize + (withRoom ? 8 : 0));
        buffer.append(payload());
        state.ResumeTiming();
        benchmark::DoNotOptimize(Translator::light_etranslate(buffer, kPassphrase));
    }
    setBytes(state, kSize);
}

void LightDtranslate(benchmark::State &state)
{
    QByteArray cipher = payload();
    Translator::light_etranslate(cipher, kPassphrase);
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray buffer = cipher;
        // detach() gives the buffer its own bytes, so a transform that writes into it leaves
        // cipher as it was for the next iteration.
        buffer.detach();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Translator::light_dtranslate(buffer, kPassphrase));
    }
    setBytes(state, kSize);
}

// Reference for the file work inside sealing and opening: read the file into
// a new buffer and write it out, with malloc() and plain system calls.
void RawFileReadWrite(benchmark::State &state)
{
    const QByteArray in = QFile::encodeName(folder().filePath(u"raw-in"_s));
    const QByteArray out = QFile::encodeName(folder().filePath(u"raw-out"_s));
    {
        QFile file(QFile::decodeName(in));
        file.open(QIODevice::WriteOnly);
        file.write(payload());
    }
    for (auto _ : state) {
        // A fresh buffer each iteration, as sealing and opening read into a new buffer.
        char *buffer = static_cast<char *>(std::malloc(size_t(kSize)));
        int fd = ::open(in.constData(), O_RDONLY);
        benchmark::DoNotOptimize(::read(fd, buffer, size_t(kSize)));
        ::close(fd);
        fd = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        benchmark::DoNotOptimize(::write(fd, buffer, size_t(kSize)));
        ::close(fd);
        std::free(buffer);
    }
    setBytes(state, kSize);
}

void SealFile(benchmark::State &state)
{
    const QString source = folder().filePath(u"source"_s);
    const QString envelope = folder().filePath(u"sealed"_s);
    QFile file(source);
    file.open(QIODevice::WriteOnly);
    // The source is written once. Each iteration then seals it onto the same envelope path.
    file.write(payload());
    file.close();
    for (auto _ : state)
        benchmark::DoNotOptimize(Translator::etranslate(source, envelope, kPassphrase, nullptr));
    setBytes(state, kSize);
}

void OpenFile(benchmark::State &state)
{
    const QString envelope = folder().filePath(u"sealed"_s);
    const QString output = folder().filePath(u"opened"_s);
    // The envelope is made once from the payload. Each iteration opens it onto the same output
    // path.
    Translator::etranslateData(payload(), envelope, kPassphrase, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(Translator::dtranslate(envelope, output, kPassphrase, nullptr));
    setBytes(state, kSize);
}

// Peak resident memory while opening a 64 MiB envelope into memory, as a
// multiple of the file's size.
void OpenIntoMemoryPeak(benchmark::State &state)
{
    const QString envelope = folder().filePath(u"sealed"_s);
    Translator::etranslateData(payload(), envelope, kPassphrase, nullptr);
    const double fileKiB = double(QFileInfo(envelope).size()) / 1024.0;
    double peakRatio = 0;
    for (auto _ : state) {
        // After the reset, VmHWM is the peak since this point. For example, a peak 131072 KiB
        // above before, over a 65536 KiB file, gives 2.0. Only the last iteration's ratio is kept.
        resetPeakMemory();
        const long before = statusKiB("VmRSS:");
        QByteArray opened = Translator::dtranslateData(envelope, kPassphrase, nullptr);
        const long peak = statusKiB("VmHWM:");
        // The opened buffer is still alive when VmHWM is read, so its size counts in the peak.
        benchmark::DoNotOptimize(opened.data());
        peakRatio = double(peak - before) / fileKiB;
    }
    setBytes(state, kSize);
    state.counters["peak_over_file"] = peakRatio;
}

} // namespace

BENCHMARK(RawEvpDesEcb)
    ->Arg(1)
    ->Arg(QThread::idealThreadCount())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(LightEtranslate)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LightDtranslate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RawFileReadWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SealFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenFile)->Unit(benchmark::kMillisecond)->UseRealTime();
// Three fixed iterations, each reading the peak after its own reset.
BENCHMARK(OpenIntoMemoryPeak)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
