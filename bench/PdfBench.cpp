// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// 100 filled letters to PDF: through DocumentConverter, against LibreOffice
// converting the same 100 files in one call of its own
// (soffice --headless --convert-to pdf --outdir X f1 ... f100), in the same
// iterations.
//
//   build/bench/bin/quarvel_pdf_bench
//
// The letter (about 50 KB, 10 placeholders, three split) is written by
// python-docx and filled 100 times with different values once, before the
// timing. Converter/warm:0 gives each side a new LibreOffice profile for every
// batch (a first conversion on a machine); warm:1 keeps one across batches (a
// converter that lives on, and LibreOffice's own profile after its first
// use). Each iteration runs LibreOffice's call too, untimed, just before the
// converter: "libreoffice_s" is its mean time, "ratio" the converter's over
// it. FillAndConvert also fills the 100 letters from the template in the
// timed part. "pdfs" counts the PDFs made.

#include <Quarvel/DocumentConverter.h>
#include <Quarvel/TemplateFiller.h>

#include "QuietChild.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLetters = 100;

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString letterTemplate()
{
    static const QString path = [] {
        const QString letter = folder().filePath(u"letter.docx"_s);
        QProcess python;
        python.start(QStringLiteral(QUARVEL_BENCH_PYTHON),
                     {QStringLiteral(QUARVEL_BENCH_SCRIPT), letter});
        python.waitForFinished(-1);
        return letter;
    }();
    return path;
}

TemplateFiller::Replacements valuesFor(int letter)
{
    const QString n = QString::number(letter);
    return {
        {u"[CLIENT NAME]"_s, u"Client "_s + n},
        {u"[CLIENT ADDRESS]"_s, n + u" Harbour Road\nPortsmouth"_s},
        {u"[DATE]"_s, u"12 March 2026"_s},
        {u"[REFERENCE]"_s, u"Q-2026-"_s + n},
        {u"[AMOUNT]"_s, u"EUR %1.00"_s.arg(1000 + letter)},
        {u"[DUE DATE]"_s, u"30 April 2026"_s},
        {u"[YOUR NAME]"_s, u"Ada Lovelace"_s},
        {u"[YOUR COMPANY NAME]"_s, u"Analytical Engines Ltd"_s},
        {u"[YOUR ADDRESS]"_s, u"1 Main Street, Lyon"_s},
        {u"[YOUR PHONE]"_s, u"+33 4 00 00 00 00"_s},
    };
}

// Fills the 100 letters into `into`; their paths.
QStringList fillLetters(const QString &into)
{
    QDir().mkpath(into);
    QFile source(letterTemplate());
    source.open(QIODevice::ReadOnly);
    const QByteArray letter = source.readAll();
    QStringList paths;
    for (int i = 0; i < kLetters; ++i) {
        TemplateFiller filler(valuesFor(i));
        filler.fill(letter, TemplateFiller::Docx);
        const QString path = QDir(into).filePath(u"letter-%1.docx"_s.arg(i, 3, 10, QChar(u'0')));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(filler.filledDocument());
        paths.append(path);
    }
    return paths;
}

const QStringList &filledLetters()
{
    static const QStringList paths = fillLetters(folder().filePath(u"filled"_s));
    return paths;
}

// A new, empty folder for one batch's PDFs.
QString outputFolder()
{
    const QString path = folder().filePath(u"out"_s);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

qsizetype pdfsIn(const QString &path)
{
    return QDir(path).entryList({u"*.pdf"_s}, QDir::Files).size();
}

// LibreOffice converting `letters` into `out` in one call of its own, with
// its profile in the benchmark's folder so that the user's is never touched;
// the seconds it took.
double libreOffice(const QStringList &letters, const QString &profile, const QString &out)
{
    std::vector<std::string> command{
        DocumentConverter::findProgram().toStdString(),
        (u"-env:UserInstallation="_s + QUrl::fromLocalFile(profile).toString()).toStdString(),
        "--headless",
        "--convert-to",
        "pdf",
        "--outdir",
        out.toStdString()};
    for (const QString &letter : letters)
        command.push_back(letter.toStdString());
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = spawnQuietly(command);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor time of the children this process has waited for, and of
// theirs: LibreOffice's launcher waits for the office it starts.
double childrenSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The converter, and in each iteration (untimed) LibreOffice's own call on
// the same letters, so that both meet the machine in the same state:
// "libreoffice_s" is the anchor's mean, "ratio" the converter's time over it.
// On a machine shared with other work, the processor time LibreOffice spent
// says more: "libreoffice_cpu_s" for the anchor, "converter_cpu_s" for
// LibreOffice under the converter, and "cpu_ratio" the second over the first
// (the converter's own time is the CPU column).
void Converter(benchmark::State &state)
{
    const bool warm = state.range(0) != 0;
    if (DocumentConverter::findProgram().isEmpty()) {
        state.SkipWithError("LibreOffice is not installed");
        return;
    }
    const QStringList letters = filledLetters();
    const QString profile = folder().filePath(u"profile"_s);
    QDir(profile).removeRecursively();
    auto converter = std::make_unique<DocumentConverter>();
    if (warm) {
        converter->convert(letters.mid(0, 1), outputFolder());
        libreOffice(letters.mid(0, 1), profile, outputFolder());
    }
    qsizetype pdfs = 0;
    qsizetype anchorPdfs = 0;
    double anchorSeconds = 0;
    double converterSeconds = 0;
    double anchorCpu = 0;
    double converterCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!warm)
            QDir(profile).removeRecursively();
        const QString anchorOut = outputFolder();
        const double anchorStart = childrenSeconds();
        anchorSeconds += libreOffice(letters, profile, anchorOut);
        anchorCpu += childrenSeconds() - anchorStart;
        anchorPdfs = pdfsIn(anchorOut);
        const QString out = outputFolder();
        if (!warm)
            converter = std::make_unique<DocumentConverter>();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double converterStart = childrenSeconds();
        if (!converter->convert(letters, out))
            state.SkipWithError(converter->errorString().toStdString().c_str());
        if (!warm)
            converter.reset(); // removing the profile is part of the work
        converterSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        converterCpu += childrenSeconds() - converterStart;
        pdfs = pdfsIn(out);
    }
    state.counters["pdfs"] = double(pdfs);
    state.counters["libreoffice_pdfs"] = double(anchorPdfs);
    state.counters["libreoffice_s"] = anchorSeconds / double(state.iterations());
    state.counters["ratio"] = converterSeconds / anchorSeconds;
    state.counters["libreoffice_cpu_s"] = anchorCpu / double(state.iterations());
    state.counters["converter_cpu_s"] = converterCpu / double(state.iterations());
    state.counters["cpu_ratio"] = converterCpu / anchorCpu;
}

void FillAndConvert(benchmark::State &state)
{
    qsizetype pdfs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString out = outputFolder();
        const QString filled = folder().filePath(u"filled-again"_s);
        QDir(filled).removeRecursively();
        state.ResumeTiming();
        DocumentConverter converter;
        if (!converter.convert(fillLetters(filled), out))
            state.SkipWithError(converter.errorString().toStdString().c_str());
        pdfs = pdfsIn(out);
    }
    state.counters["pdfs"] = double(pdfs);
}

} // namespace

BENCHMARK(Converter)
    ->ArgName("warm")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(FillAndConvert)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

BENCHMARK_MAIN();
