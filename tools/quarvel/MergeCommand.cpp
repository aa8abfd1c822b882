// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// quarvel merge, in the module quarvel-fill-commands beside quarvel fill.

#include "CommandLine.h"
#include "FillValues.h"
#include "ModuleCommands.h"
#include "Passphrase.h"
#include "PdfOutput.h"
#include "StoreOptions.h"
#include "TemplateInput.h"

#include <Quarvel/DocumentConverter.h>
#include <Quarvel/MergeConversion.h>
#include <Quarvel/RecordFile.h>
#include <Quarvel/TemplateMerger.h>

#include <QElapsedTimer>
#include <QRegularExpression>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>

#include <unistd.h>

using namespace CommandLine;
using namespace Qt::StringLiterals;

namespace {

// The merge that an interrupt cancels, and the PDF conversion it may be in.
std::atomic<TemplateMerger *> g_running{nullptr};
// Set by PdfConversion's constructor and cleared by its destructor, so it is non-null only while
// the conversion object of a PDF merge exists.
std::atomic<DocumentConverter *> g_converting{nullptr};

// InterruptGuard installs this for SIGINT, SIGTERM and SIGHUP. It only asks the running merge and
// the current conversion to cancel, then returns. run() therefore ends by its own path and the
// summary is still printed.
extern "C" void cancelOnSignal(int)
{
    // Atomic stores: safe in a signal handler.
    if (TemplateMerger *merger = g_running.load())
        merger->cancel();
    if (DocumentConverter *converter = g_converting.load())
        converter->cancel();
}

// The filled documents to PDF, a batch at a time, each batch through one
// LibreOffice process (kept for the whole merge, with its own profile).
class PdfConversion : public MergeConversion
{
public:
    // Registers this converter for cancelOnSignal from construction onwards, so a signal during
    // any batch stops the LibreOffice conversion as well as the merge.
    PdfConversion() { g_converting = &m_converter; }
    ~PdfConversion() override { g_converting = nullptr; }

    // Through MergeConversion the merger is told two things: the written documents are PDF, and
    // batchSize() hands 100 documents to each convert() call.
    QString extension() const override { return u"pdf"_s; }
    int batchSize() const override { return 100; }
    // Returns one reason per input, in input order, and an empty string marks a converted
    // document. An input with no matching result gets the converter's overall error. For example,
    // 3 inputs and 2 results give the two results' reasons, then errorString() for the third.
    QStringList convert(const QStringList &inputs, const QString &outputFolder) override
    {
        m_converter.convert(inputs, outputFolder);
        const QList<DocumentConverter::Result> results = m_converter.results();
        QStringList reasons;
        for (qsizetype i = 0; i < inputs.size(); ++i) {
            if (i >= results.size())
                reasons.append(m_converter.errorString());
            else
                reasons.append(results.at(i).converted ? QString() : results.at(i).errorString);
        }
        return reasons;
    }

private:
    DocumentConverter m_converter;
};

// Cancels the merge on SIGINT, SIGTERM and SIGHUP while it lives; the
// handlers before it come back after.
class InterruptGuard
{
public:
    // The merger is published before any handler is installed, so a signal that arrives just after
    // installation already finds it. Each previous disposition is kept in m_previous at the index
    // of its signal in kSignals.
    explicit InterruptGuard(TemplateMerger *merger)
    {
        g_running = merger;
        struct sigaction action
        {
        };
        // sa_flags stays zero from the value-initialization above. Apart from the signal being
        // handled, no signal is blocked while the handler runs.
        action.sa_handler = cancelOnSignal;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < 3; ++i)
            ::sigaction(kSignals[i], &action, &m_previous[i]);
    }
    ~InterruptGuard()
    {
        // The handlers come back before the pointer is cleared. The merger is declared before this
        // guard in quarvelRunMerge, so it is still alive whenever the handler can run.
        for (int i = 0; i < 3; ++i)
            ::sigaction(kSignals[i], &m_previous[i], nullptr);
        g_running = nullptr;
    }
    // Not copyable, because a copy would restore the saved handlers a second time.
    InterruptGuard(const InterruptGuard &) = delete;
    InterruptGuard &operator=(const InterruptGuard &) = delete;

private:
    static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_previous[3];
};

// Formats seconds as M:SS below an hour and as H:MM:SS from an hour on. For example, 125 gives
// "2:05", and 3725 gives "1:02:05" because 62 minutes modulo 60 is 2.
QString duration(qint64 seconds)
{
    const QChar zero = u'0';
    // Built in both cases but used only from one hour on: the minutes are taken modulo 60 and
    // padded to two digits with zeros.
    const QString minutesAndSeconds =
        u"%1:%2"_s.arg(seconds / 60 % 60, 2, 10, zero).arg(seconds % 60, 2, 10, zero);
    return seconds >= 3600 ? u"%1:%2"_s.arg(seconds / 3600).arg(minutesAndSeconds)
                           : u"%1:%2"_s.arg(seconds / 60).arg(seconds % 60, 2, 10, zero);
}

// One line on stderr, redrawn in place: how much of the data is read, the
// documents written, the rate and the time left.
class MergeProgress
{
public:
    // The clock starts at construction, so the rate, the time left and seconds() all count from
    // here.
    explicit MergeProgress(bool enabled) : m_enabled(enabled) { m_clock.start(); }

    // fraction is the share of the data read. A negative value means unknown and drops the bar,
    // and the time left is estimated only strictly between 1% and 100%.
    void draw(qint64 written, qint64 failed, double fraction)
    {
        if (!m_enabled)
            return;
        const double seconds = double(m_clock.elapsed()) / 1000.0;
        // Written and failed documents count together in the rate. Before any time has passed the
        // rate is 0, so there is no division by zero.
        const double rate = seconds > 0 ? double(written + failed) / seconds : 0;
        QString line;
        if (fraction >= 0) {
            const int width = 24;
            // For example, a fraction of 0.5 gives 12 '#' and 12 spaces in the 24-wide bar, and
            // "50%" padded to three characters.
            const int filled = int(fraction * width);
            line = u"%1% [%2%3] "_s.arg(int(fraction * 100.0), 3)
                       .arg(QString(filled, u'#'), QString(width - filled, u' '));
        }
        line += u"%1 written"_s.arg(written);
        if (failed > 0)
            line += u", %1 failed"_s.arg(failed);
        line += u"  %1/s"_s.arg(qint64(rate));
        if (fraction > 0.01 && fraction < 1)
            line += u"  %1 left"_s.arg(duration(qint64(seconds * (1 - fraction) / fraction)));
        // \r goes back to the start of the line and ESC[K erases whatever a longer earlier line
        // left. The text is encoded in the locale's 8-bit encoding.
        std::fprintf(stderr, "\r%s\033[K", line.toLocal8Bit().constData());
        std::fflush(stderr);
        // clear() acts only on a line that was drawn, so nothing is printed when progress never
        // showed.
        m_drawn = true;
    }

    // Clears the line, for a message or the end.
    void clear()
    {
        if (m_enabled && m_drawn) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
        }
    }

    // Seconds since construction, with millisecond precision, for the summary line.
    double seconds() const { return double(m_clock.elapsed()) / 1000.0; }

private:
    bool m_enabled;
    bool m_drawn = false;
    QElapsedTimer m_clock;
};

// The extensions --format takes for each of the template's formats.
QStringList extensionsOf(TemplateFiller::Format format)
{
    // The non-pdf values --format accepts. UnknownFormat gives an empty list, so for such a
    // template every format other than pdf is refused.
    switch (format) {
    case TemplateFiller::Docx:
        return {u"docx"_s, u"dotx"_s, u"docm"_s};
    case TemplateFiller::Xlsx:
        return {u"xlsx"_s, u"xltx"_s, u"xlsm"_s};
    case TemplateFiller::Odt:
        return {u"odt"_s, u"ott"_s};
    case TemplateFiller::Ods:
        return {u"ods"_s, u"ots"_s};
    case TemplateFiller::Rtf:
        return {u"rtf"_s};
    case TemplateFiller::Html:
        return {u"html"_s, u"htm"_s, u"xhtml"_s};
    case TemplateFiller::PlainText:
        return {u"txt"_s, u"text"_s};
    case TemplateFiller::UnknownFormat:
        break;
    }
    return {};
}

} // namespace

int quarvelRunMerge(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(
        u"TEMPLATE"_s,
        u"A template (%1), or a document envelope holding one."_s.arg(TemplateInput::formats()));
    parser.addPositionalArgument(
        u"DATA"_s, u"The records: CSV, XLSX, ODS or a JSON array of objects. The first row (or "
                   "each object's keys) names the placeholders: \"CLIENT NAME\" fills \"[CLIENT "
                   "NAME]\"."_s);
    parser.addPositionalArgument(u"OUTDIR"_s,
                                 u"The folder the documents go into, made when missing."_s);
    const QCommandLineOption name(u"name"_s,
                                  u"Names each document: \"[PLACEHOLDER]\" is the record's value, "
                                  "TEMPLATE the template's name, NNNN the record's number, EXT "
                                  "the extension (default TEMPLATE-NNNN.EXT)."_s,
                                  u"PATTERN"_s);
    const QCommandLineOption jobs(u"jobs"_s, u"Fills on N threads (default: one per core)."_s,
                                  u"N"_s);
    const QCommandLineOption format(u"format"_s,
                                    u"The documents' format: the template's own (docx, xlsx, odt, "
                                    "ods, rtf, html, txt), or pdf, made by LibreOffice "
                                    "(headless), one process for the whole merge."_s,
                                    u"FORMAT"_s);
    const QCommandLineOption force(u"force"_s, u"Replaces documents that exist in OUTDIR."_s);
    const QCommandLineOption shard(u"shard"_s,
                                   u"Makes the documents of every Nth record from the Kth only, "
                                   "named as a whole run names them, to share a merge among "
                                   "machines."_s,
                                   u"K/N"_s);
    const QCommandLineOption sheet(u"sheet"_s, u"Reads the spreadsheet's sheet NAME."_s, u"NAME"_s);
    const QCommandLineOption language(u"language"_s,
                                      u"The profile's placeholders in English (default) or "
                                      "French."_s,
                                      u"LANGUAGE"_s, u"English"_s);
    const QCommandLineOption quiet({u"q"_s, u"quiet"_s}, u"Shows no progress."_s);
    for (const QCommandLineOption &option :
         {name, jobs, format, force, shard, sheet, language, quiet})
        parser.addOption(option);
    FillValues::addOptions(parser, false);
    StoreOptions::addOptions(parser);
    Passphrase::addOptions(parser);
    const Parsed parsed = parse(
        parser, arguments, u"merge"_s,
        u"Fills the template once for each record of DATA and writes each document into "
        "OUTDIR. A record's values win over --set's, which win over the profile's. Documents "
        "that exist are kept unless --force is given; two records that give one name get "
        "\"-2\", \"-3\", .... A record that fails is named with its reason, and the others go "
        "on; the exit status is then 1. Progress is shown on stderr when it is a terminal; "
        "Ctrl-C stops after the documents being written and leaves no partial file."_s,
        {u"TEMPLATE"_s, u"DATA"_s, u"OUTDIR"_s});
    if (!parsed.ok)
        return parsed.exitCode;
    const QStringList positional = parser.positionalArguments();
    const QString data = positional.at(1);
    const QString outputFolder = positional.at(2);

    int threads = 0;
    // Without --jobs, threads stays 0 and goes to setThreadCount as 0. With --jobs, a value
    // toInt32 refuses or a value below 1 is a usage error.
    if (parser.isSet(jobs) && (!toInt32(parser.value(jobs), threads) || threads < 1)) {
        printError(u"merge: --jobs takes a number of threads, not \"%1\""_s.arg(
            shortened(parser.value(jobs))));
        return UsageError;
    }
    qint64 shardIndex = 1;
    qint64 shardCount = 1;
    if (parser.isSet(shard)) {
        // Each number has at most nine digits, so it fits in qint64. No match leaves 0/0, which
        // fails the range check. For example, "2/5" passes, but "0/3" and "4/3" do not.
        const QRegularExpressionMatch match =
            QRegularExpression(u"^(\\d{1,9})/(\\d{1,9})$"_s).match(parser.value(shard));
        shardIndex = match.hasMatch() ? match.captured(1).toLongLong() : 0;
        shardCount = match.hasMatch() ? match.captured(2).toLongLong() : 0;
        if (shardIndex < 1 || shardIndex > shardCount) {
            printError(u"merge: --shard takes K/N with 1 <= K <= N, not \"%1\""_s.arg(
                shortened(parser.value(shard))));
            return UsageError;
        }
    }
    const QString languageName = parser.value(language);
    // The language is matched without regard to case but passed on to FillValues::profile exactly
    // as typed.
    if (languageName.compare(u"English"_s, Qt::CaseInsensitive) != 0 &&
        languageName.compare(u"French"_s, Qt::CaseInsensitive) != 0) {
        printError(u"merge: --language takes English or French, not \"%1\""_s.arg(languageName));
        return UsageError;
    }
    // Lowercased, so --format PDF or DOCX is accepted. It is empty when the option is absent,
    // which keeps the template's own format.
    const QString requestedFormat = parser.value(format).toLower();
    const bool pdf = requestedFormat == u"pdf"_s;

    TemplateInput templateInput;
    if (!templateInput.read(positional.at(0)))
        return Failure;
    // Stays Failure unless FillValues::given sets another status when it returns nothing.
    int exitCode = Failure;
    const std::optional<TemplateFiller::Replacements> given =
        FillValues::given(parser, u"merge"_s, &exitCode);
    if (!given)
        return exitCode;
    bool profileReady = true;
    const std::optional<TemplateFiller::Replacements> profile =
        FillValues::profile(parser, u"merge"_s, languageName, &profileReady);
    if (!profile)
        return Failure;
    // The records are opened before the LibreOffice check and the envelope, so a bad DATA file or
    // sheet name is reported before either of them.
    RecordFile records;
    if (!records.open(data, parser.value(sheet))) {
        printError(u"merge: "_s + records.errorString());
        return Failure;
    }
    // Without LibreOffice, no PDF: said before a passphrase is asked for.
    if (pdf && !PdfOutput::checkLibreOffice(u"merge"_s, outputFolder, templateInput.format))
        return Failure;
    // When openEnvelope fails, it supplies the exit status through exitCode.
    if (!templateInput.openEnvelope(parser, &exitCode))
        return exitCode;
    // A non-empty --format other than pdf must be one of the template's own extensions. For
    // example, a Docx template accepts docm but refuses odt.
    if (!pdf && !requestedFormat.isEmpty() &&
        !extensionsOf(templateInput.format).contains(requestedFormat)) {
        printError(u"merge: the template is %1, and documents are written in their template's "
                   "format (or pdf), not %2"_s.arg(TemplateFiller::formatName(templateInput.format),
                                                   requestedFormat));
        return UsageError;
    }

    TemplateMerger merger;
    if (!merger.setTemplate(templateInput.document, templateInput.documentName,
                            templateInput.format)) {
        printError(u"%1: cannot fill this %2 template: %3"_s.arg(
            templateInput.argument, TemplateFiller::formatName(templateInput.format),
            merger.errorString()));
        return Failure;
    }
    // The base replacements that the records' values are laid over: the given values and the
    // profile's, combined by FillValues::over.
    merger.setBaseReplacements(FillValues::over(*given, *profile));
    merger.setOutputFolder(outputFolder);
    merger.setNamePattern(parser.value(name));
    merger.setThreadCount(threads);
    merger.setOverwrite(parser.isSet(force));
    merger.setShard(shardIndex, shardCount);
    // The conversion lives until the function returns, past merger.run(). Emplacing it also
    // registers its converter in g_converting.
    std::optional<PdfConversion> conversion;
    if (pdf) {
        conversion.emplace();
        merger.setConversion(&*conversion);
    }

    // Progress is drawn only without --quiet and when stderr is a terminal, so a piped or
    // redirected stderr gets no control sequences.
    MergeProgress progress(!parser.isSet(quiet) && isatty(STDERR_FILENO));
    QObject::connect(&merger, &TemplateMerger::progress,
                     [&](qint64 written, qint64 failed, double fraction) {
                         progress.draw(written, failed, fraction);
                     });
    // The progress line is cleared before each failure message so the message starts on a clean
    // line. The next progress signal draws the line again below it.
    QObject::connect(&merger, &TemplateMerger::recordFailed,
                     [&](qint64 record, const QString &reason) {
                         progress.clear();
                         printError(u"merge: record %1: %2"_s.arg(record).arg(reason));
                     });
    bool finished = false;
    {
        // The guard covers run() alone. The previous handlers are back before the summary is
        // printed, so a later signal acts as it did before.
        const InterruptGuard guard(&merger);
        finished = merger.run(&records);
    }
    progress.clear();
    // A cancelled run prints no error of its own; the summary marks it "(interrupted)" instead.
    if (!finished && !merger.isCancelled())
        printError(u"merge: %1"_s.arg(merger.errorString()));
    if (const QStringList unfilled = merger.unfilledPlaceholders(); !unfilled.isEmpty())
        printError(u"merge: warning: placeholders left unfilled: %1"_s.arg(unfilled.join(u", "_s)));
    const qint64 written = merger.writtenCount();
    const qint64 failed = merger.failureCount();
    // For example, 1 written and 2 failed in 3.04 s gives "OUT: 1 document written, 2 records
    // failed, in 3.0 s". A count of 0 takes the plural.
    print(u"%1: %2 document%3 written, %4 record%5 failed, in %6 s%7\n"_s.arg(outputFolder)
              .arg(written)
              .arg(written == 1 ? QString() : u"s"_s)
              .arg(failed)
              .arg(failed == 1 ? QString() : u"s"_s)
              .arg(progress.seconds(), 0, 'f', 1)
              .arg(merger.isCancelled() ? u" (interrupted)"_s : QString()));
    // Success needs a run that finished with no failed record. A cancelled run or any failed
    // record gives Failure.
    return finished && failed == 0 ? Success : Failure;
}
