// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// quarvel fill, in the module quarvel-fill-commands, which links the template
// filler (Quarvel::Templates): the tool loads it only when a template is
// filled, so that opening a document never loads the filler.

#include "AtomicOutput.h"
#include "CommandLine.h"
#include "FillValues.h"
#include "ModuleCommands.h"
#include "Passphrase.h"
#include "PdfOutput.h"
#include "StoreOptions.h"
#include "TemplateInput.h"

#include <Quarvel/FileIO.h>
#include <Quarvel/PManager.h>
#include <Quarvel/QVContainer.h>
#include <Quarvel/TemplateFiller.h>
#include <Quarvel/Translator.h>

#include <QFile>

#include <algorithm>
#include <optional>

using namespace CommandLine;
using namespace Qt::StringLiterals;

namespace {

// A value made of nothing but separators (" " for a name whose parts are
// empty, ", , , , " for an empty address) fills in nothing.
bool isBlank(const QString &value)
{
    // Also true for an empty value, since none_of over no characters holds.
    return std::none_of(value.cbegin(), value.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// The report: the total, then each placeholder found with its count.
QString describeReport(const QString &output, const TemplateFiller &filler, bool profileReady,
                       const QStringList &blank)
{
    // A total of 1 prints "placeholder" and any other count prints "placeholders". The profile
    // note is appended only when the profile is incomplete.
    const FillReport report = filler.report();
    const qint32 total = report.totalCount();
    QString text = u"%1: %2 placeholder%3 filled (%4)%5\n"_s.arg(output).arg(total).arg(
        total == 1 ? QString() : u"s"_s, TemplateFiller::formatName(filler.format()),
        profileReady ? QString()
                     : u" (the profile is not complete: see quarvel "
                       "profile ready)"_s);
    // Entries with a count of 0 are left out. Counts are right-aligned in three places, and a
    // placeholder filled from an empty profile value is marked.
    for (const FillReport::Entry &entry : report.entries()) {
        if (entry.count > 0)
            text += u"  %1  %2%3\n"_s.arg(entry.count, 3)
                        .arg(entry.placeholder,
                             blank.contains(entry.placeholder) ? u" (empty value)"_s : QString());
    }
    return text;
}

} // namespace

// Checks the options, reads the template, checks the output, gathers the given and profile values,
// checks for LibreOffice, opens any envelope, fills, and writes. Only after writing does it warn
// and report. Each failure returns before anything is written, with UsageError for bad options.
int quarvelRunFill(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(
        u"TEMPLATE"_s,
        u"A template (%1), or a document envelope holding one."_s.arg(TemplateInput::formats()));
    parser.addPositionalArgument(u"OUTPUT"_s, u"The filled document (mode 0600), in the "
                                              "template's format: an envelope for an "
                                              "envelope."_s);
    const QCommandLineOption language(u"language"_s,
                                      u"The template's language, English (default) or French."_s,
                                      u"LANGUAGE"_s, u"English"_s);
    parser.addOption(language);
    FillValues::addOptions(parser, true);
    StoreOptions::addOptions(parser);
    Passphrase::addOptions(parser);
    const QCommandLineOption pdfFormat(
        u"format"_s,
        u"pdf: the filled document as PDF, made by LibreOffice (headless) and never sealed, "
        "even from an envelope; an OUTPUT ending in .pdf means it too. Without it, the "
        "template's own format."_s,
        u"FORMAT"_s);
    parser.addOption(pdfFormat);
    const Parsed parsed = parse(
        parser, arguments, u"fill"_s,
        u"Replaces the template's auto-fill placeholders (\"[YOUR NAME]\", \"[VOTRE VILLE]\", "
        "...) with the values of the user profile, and any bracketed placeholder with the values "
        "given with --set and --values, which win over the profile's; prints how many of each it "
        "replaced, and warns of the bracketed placeholders left unfilled. "
        "Templates are Word (DOCX, DOTX, DOCM), Excel (XLSX, XLTX) and OpenDocument (ODT, OTT, "
        "ODS, OTS) files, RTF, HTML, and text in UTF-8, UTF-16 or Latin-1; a placeholder that "
        "an editor split over differently formatted pieces is replaced whole, and everything "
        "else in the document stays as it was. A file in none of these formats is opened as "
        "a document envelope with the passphrase; the template inside is filled in the format "
        "its record's file extension names, and sealed again under the same passphrase with "
        "the same metadata record."_s,
        {u"TEMPLATE"_s, u"OUTPUT"_s});
    if (!parsed.ok)
        return parsed.exitCode;
    const QString input = parser.positionalArguments().at(0);
    const QString output = parser.positionalArguments().at(1);
    const QString languageName = parser.value(language);
    // Compared without case, so "french" passes. The spelling as typed is handed to
    // FillValues::profile.
    if (languageName.compare(QLatin1String("English"), Qt::CaseInsensitive) != 0 &&
        languageName.compare(QLatin1String("French"), Qt::CaseInsensitive) != 0) {
        printError(u"fill: --language takes English or French, not \"%1\""_s.arg(languageName));
        return UsageError;
    }
    if (parser.isSet(pdfFormat) &&
        parser.value(pdfFormat).compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0) {
        printError(u"fill: --format takes pdf, not \"%1\" (without it, the template's own "
                   "format)"_s.arg(parser.value(pdfFormat)));
        return UsageError;
    }
    // Either --format pdf or an OUTPUT such as "letter.PDF", in any case, selects PDF.
    const bool pdf = parser.isSet(pdfFormat) || output.endsWith(u".pdf"_s, Qt::CaseInsensitive);

    TemplateInput templateInput;
    // The template is read before the output is checked, so an unreadable input is reported first.
    if (!templateInput.read(input))
        return Failure;
    if (const ExitCode outputCheck = checkOutput(u"fill"_s, output); outputCheck != Success)
        return outputCheck;
    // given() sets the code it fails with; Failure is only the starting value.
    int exitCode = Failure;
    const std::optional<TemplateFiller::Replacements> given =
        FillValues::given(parser, u"fill"_s, &exitCode);
    if (!given)
        return exitCode;
    bool profileReady = true;
    const std::optional<TemplateFiller::Replacements> profile =
        FillValues::profile(parser, u"fill"_s, languageName, &profileReady);
    // A store that was named but is missing stops the fill, while unreadable stores only warn.
    if (!profile)
        return Failure;
    // Without LibreOffice, no PDF: said before a passphrase is asked for.
    if (pdf && !PdfOutput::checkLibreOffice(u"fill"_s, output, templateInput.format))
        return Failure;
    // Sets exitCode when it fails. The fields read below are taken only after it succeeds.
    if (!templateInput.openEnvelope(parser, &exitCode))
        return exitCode;
    const QByteArray &document = templateInput.document;
    const TemplateFiller::Format format = templateInput.format;
    const std::optional<QString> &passphrase = templateInput.passphrase;
    QVContainer *recordReference = templateInput.recordReference;

    // Given values over profile values, so a "[YOUR NAME]" set with --set replaces the profile's
    // value for it.
    const TemplateFiller::Replacements replacements = FillValues::over(*given, *profile);
    TemplateFiller filler(replacements);
    // On failure, the message names the input and the format the template was read in.
    if (!filler.fill(document, format)) {
        printError(u"%1: cannot fill this %2 template: %3"_s.arg(
            input, TemplateFiller::formatName(format), filler.errorString()));
        return Failure;
    }
    const QByteArray result = filler.filledDocument();

    const bool written = writeOutput(output, [&](const QString &path) {
        // PDF is checked before sealing, so an envelope's template is still written as plain PDF.
        if (pdf)
            return PdfOutput::write(u"fill"_s, result, filler.format(), output, path);
        if (passphrase) {
            // With a passphrase, the result is sealed again straight to `path` with the record
            // taken from the envelope.
            if (Translator::etranslateData(result, path, *passphrase, recordReference))
                return true;
            printError(u"cannot seal %1: %2"_s.arg(output, Translator::errorString()));
            return false;
        }
        // writeFile reports success as 1. Any other value is a failure, reported with the system
        // error text.
        if (writeFile(QFile::encodeName(path).constData(), result.constData(),
                      uint32_t(result.size())) == 1)
            return true;
        printError(u"cannot write %1: %2"_s.arg(output, systemErrorText()));
        return false;
    });
    if (!written)
        return Failure;

    // The values that fill in nothing: the user may not want to send the
    // document with blanks.
    QStringList blank;
    // Keeps a placeholder only when all of these hold: no given value names it, it replaced
    // something, its value is blank, and it is not listed yet. For example, a profile name of " "
    // that filled "[YOUR NAME]" is listed once.
    for (const TemplateFiller::Replacement &replacement : replacements) {
        const bool fromProfile = std::none_of(given->cbegin(), given->cend(), [&](const auto &r) {
            return r.placeholder == replacement.placeholder;
        });
        if (fromProfile && filler.report().count(replacement.placeholder) > 0 &&
            isBlank(replacement.value) && !blank.contains(replacement.placeholder))
            blank.append(replacement.placeholder);
    }
    // Warnings come after the document is written, so they never stop the output.
    if (!blank.isEmpty())
        printError(
            u"fill: warning: filled from empty profile values: %1"_s.arg(blank.join(u", "_s)));
    // The document goes out with these brackets in it.
    if (const QStringList unfilled = filler.report().unfilledPlaceholders(); !unfilled.isEmpty())
        printError(u"fill: warning: placeholders left unfilled: %1"_s.arg(unfilled.join(u", "_s)));
    // When the document itself went to standard output, the report is left out so that it does not
    // mix with the document.
    if (!AtomicOutput(output).isStandardOutput())
        print(describeReport(output, filler, profileReady, blank));
    return Success;
}
