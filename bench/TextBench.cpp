// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// Text utilities against Qt's own: replaceOccurrencesOfString against
// QString::replace on a filled template, and URLEncode against
// QUrl::toPercentEncoding with the same escape set.
#include <Quarvel/System.h>

#include <QString>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kMiB = 1024 * 1024;
const QString kPlaceholder = u"[YOUR NAME]"_s;
const QString kName = u"Ann Lee-Smith"_s;

// `mebibytes` Mi characters of letter text holding 10 000 placeholders per Mi.
QString templateText(qsizetype mebibytes)
{
    const qsizetype size = mebibytes * kMiB;
    const qsizetype occurrences = mebibytes * 10000;
    const QString filler =
        u"Dear customer, thank you for your order of 12 March. Our offer stands until the end "
        "of the month; the total, taxes included, is due within thirty days. "_s;
    const qsizetype gap = size / occurrences - kPlaceholder.size();
    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < occurrences; ++i) {
        for (qsizetype written = 0; written < gap;) {
            const qsizetype piece = std::min(gap - written, filler.size());
            text.append(QStringView(filler).left(piece));
            written += piece;
        }
        text.append(kPlaceholder);
    }
    while (text.size() < size)
        text.append(QLatin1Char('.'));
    return text;
}

// 1 Mi characters of French business text with spaces, punctuation and accents.
QString urlText()
{
    const QString sentence = u"Objet : offre spéciale n°42 — 15 % de remise sur les "
                             "modèles « Lettres » & « Factures »! "_s;
    QString text;
    text.reserve(kMiB);
    while (text.size() < kMiB)
        text.append(sentence);
    text.truncate(kMiB);
    return text;
}

void BM_ReplaceOccurrencesOfString(benchmark::State &state)
{
    const QString text = templateText(state.range(0));
    for (auto _ : state) {
        QString result = System::replaceOccurrencesOfString(kPlaceholder, kName, text);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}

// A cascade with a long target that rebuilds itself: 2000 blocks of a^250
// then 2000 of b^250, with a^250 b^250 -> b^250 a^250. Bounded work makes it
// give up on settling and take the single pass in time linear in the text.
void BM_ReplaceLongCascade(benchmark::State &state)
{
    const QString a(250, QLatin1Char('a'));
    const QString b(250, QLatin1Char('b'));
    const QString text = a.repeated(2000) + b.repeated(2000);
    for (auto _ : state) {
        QString result = System::replaceOccurrencesOfString(a + b, b + a, text);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}

void BM_QStringReplace(benchmark::State &state)
{
    const QString text = templateText(state.range(0));
    for (auto _ : state) {
        QString result = text;
        result.replace(kPlaceholder, kName);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}

void BM_URLEncode(benchmark::State &state)
{
    const QString text = urlText();
    for (auto _ : state) {
        QString result = System::URLEncode(text);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}

void BM_QUrlToPercentEncoding(benchmark::State &state)
{
    const QString text = urlText();
    for (auto _ : state) {
        QByteArray result = QUrl::toPercentEncoding(text, "()*`");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}

} // namespace

// The argument is the text's size in Mi characters.
BENCHMARK(BM_ReplaceOccurrencesOfString)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceLongCascade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QStringReplace)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_URLEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QUrlToPercentEncoding)->Unit(benchmark::kMillisecond);

// Results of 16 Mi characters are 32 MiB, which glibc maps afresh for every
// call and the kernel then faults in page by page; on a virtual machine that
// costs more than the work itself. Keeping freed memory in the heap measures
// the work, for both sides alike; --fresh-memory measures with the defaults.
int main(int argc, char **argv)
{
    bool freshMemory = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--fresh-memory") {
            freshMemory = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    }
    if (!freshMemory) {
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
