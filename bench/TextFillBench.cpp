// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// The template filler on an RTF and an HTML letter of 10 MB: paragraphs of
// text in several fonts, escapes and references, 20 placeholders used over
// and over, some split by formatting.
//
//   build/bench/bin/quarvel_text_fill_bench
//
// Fill: reading the file, filling, writing the result; "MB/s" is millions of
// bytes of the document per second of processor time, which a busy machine
// (whose wall time also counts waiting for a processor) does not change; the
// wall time is in "Time". FillProcess: one fill in a process of its
// own, for its peak resident size (VmHWM) as a multiple of the document:
// whole ("peak_over_document"), and above a process that loads the library
// and fills nothing ("added_peak_over_document").

#include <Quarvel/TemplateFiller.h>

#include "ProcessStatus.h"
#include "QuietChild.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kDocumentBytes = 10'000'000;

enum Kind
{
    Rtf,
    Html,
};

std::string g_self;

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString field(int number)
{
    return u"[FIELD %1]"_s.arg(number, 2, 10, QChar(u'0'));
}

TemplateFiller::Replacements replacements()
{
    TemplateFiller::Replacements list;
    for (int number = 0; number < 20; ++number)
        list.append({field(number), u"Value %1"_s.arg(number, 2, 10, QChar(u'0'))});
    return list;
}

// One paragraph of the letter, the `index`th: two placeholders whole (%1, %2),
// one split by formatting (its number, %3, in an italic group), and text with
// the format's escapes.
QByteArray paragraph(Kind kind, int index)
{
    static const QByteArray rtf =
        "\\pard\\plain\\s1\\ql\\sa120\\f0\\fs24 Dear %1,\\par\n\\pard\\plain\\f1\\fs22 Thank you "
        "for your order of {\\b %2} shipped to [FIELD {\\i %3}] in Montr\\'e9al, for 1 250,00 "
        "\\u8364\\'80. The caf\\'e9 \\ldblquote Au Bon Pain\\rdblquote  will deliver it on "
        "Monday\\emdash as agreed with our sales team, who remain at your disposal for any "
        "question.\\par\n";
    static const QByteArray html =
        "<p class=\"salutation\">Dear %1,</p>\n<p class=\"body\">Thank you for your order of "
        "<b>%2</b> shipped to [FIELD <i>%3</i>] in Montr\xc3\xa9"
        "al, for 1&nbsp;250,00&nbsp;&euro;. The caf&eacute; &ldquo;Au Bon Pain&rdquo; will "
        "deliver it on Monday &mdash; as agreed with our sales team, who remain at your "
        "disposal for any question.</p>\n";
    return QByteArray(kind == Rtf ? rtf : html)
        .replace("%1", field(index % 20).toLatin1())
        .replace("%2", field((index + 7) % 20).toLatin1())
        .replace("%3", QByteArray::number((index + 13) % 20).rightJustified(2, '0'));
}

QByteArray makeDocument(Kind kind)
{
    QByteArray document =
        kind == Rtf
            ? QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times "
                         "New Roman;}{\\f1\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;"
                         "}{\\stylesheet{\\s1 Body;}}{\\info{\\title [FIELD 00]}}\n")
            : QByteArray("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>"
                         "Letter</title><style>p { margin: 0 }</style></head><body>\n");
    const QByteArray end = kind == Rtf ? "}\n" : "</body></html>\n";
    for (int index = 0; document.size() + end.size() < kDocumentBytes; ++index)
        document += paragraph(kind, index);
    return document + end;
}

QString documentPath(Kind kind)
{
    const QString path = folder().filePath(kind == Rtf ? u"letter.rtf"_s : u"letter.html"_s);
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(makeDocument(kind));
    }
    return path;
}

// Reads `input`, fills it and writes `output`: one fill, as an application
// does it. The number of replacements, or -1.
qint32 fillOnce(const QString &input, const QString &output, QString *errorString)
{
    QFile in(input);
    if (!in.open(QIODevice::ReadOnly)) {
        *errorString = in.errorString();
        return -1;
    }
    TemplateFiller filler(replacements());
    if (!filler.fill(in.readAll())) {
        *errorString = filler.errorString();
        return -1;
    }
    QFile out(output);
    if (!out.open(QIODevice::WriteOnly) || out.write(filler.filledDocument()) < 0) {
        *errorString = out.errorString();
        return -1;
    }
    return filler.report().totalCount();
}

void Fill(benchmark::State &state, Kind kind)
{
    const QString input = documentPath(kind);
    const QString output = folder().filePath(u"filled"_s);
    qint32 replaced = 0;
    for (auto _ : state) {
        QString reason;
        replaced = fillOnce(input, output, &reason);
        if (replaced < 0) {
            state.SkipWithError(reason.toUtf8().constData());
            return;
        }
    }
    const double bytes = double(QFileInfo(input).size());
    state.counters["replaced"] = replaced;
    state.counters["MB/s"] =
        benchmark::Counter(bytes * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// Runs this program with `arguments`; the peak resident size in KiB it
// writes to a file, or -1.
long childPeakKiB(std::vector<std::string> arguments)
{
    const std::string report = folder().filePath(u"peak.txt"_s).toStdString();
    std::filesystem::remove(report);
    arguments.insert(arguments.begin(), g_self);
    arguments.push_back(report);
    const pid_t child = spawnQuietly(arguments);
    int status = 0;
    if (child == 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    long peakKiB = -1;
    std::ifstream(report) >> peakKiB;
    return peakKiB;
}

void FillProcess(benchmark::State &state, Kind kind)
{
    const QString input = documentPath(kind);
    const std::string output = folder().filePath(u"filled"_s).toStdString();
    long filledKiB = 0;
    long idleKiB = 0;
    for (auto _ : state) {
        filledKiB = childPeakKiB({"--fill-once", input.toStdString(), output});
        idleKiB = childPeakKiB({"--fill-nothing"});
        if (filledKiB < 0 || idleKiB < 0) {
            state.SkipWithError("the child process failed");
            return;
        }
    }
    const double documentKiB = double(QFileInfo(input).size()) / 1024.0;
    state.counters["peak_MiB"] = double(filledKiB) / 1024.0;
    state.counters["peak_over_document"] = double(filledKiB) / documentKiB;
    state.counters["added_peak_over_document"] = double(filledKiB - idleKiB) / documentKiB;
}

bool writePeak(const char *path)
{
    std::ofstream report(path);
    report << statusKiB("VmHWM:") << '\n';
    return bool(report);
}

} // namespace

BENCHMARK_CAPTURE(Fill, rtf, Rtf)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(Fill, html, Html)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(FillProcess, rtf, Rtf)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(FillProcess, html, Html)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

int main(int argc, char **argv)
{
    // The children FillProcess starts: one fill, or only the start-up; each
    // writes its peak resident size to the file named last.
    if (argc == 5 && std::string(argv[1]) == "--fill-once") {
        QString reason;
        const bool filled = fillOnce(QString::fromLocal8Bit(argv[2]),
                                     QString::fromLocal8Bit(argv[3]), &reason) >= 0;
        return filled && writePeak(argv[4]) ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--fill-nothing") {
        TemplateFiller filler(replacements());
        filler.fill(QByteArray("{\\rtf1 }"));
        return writePeak(argv[2]) ? 0 : 1;
    }
    g_self = std::filesystem::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
