// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// quarvel fill, in the module quarvel-fill-commands, which links the template
// filler (Quarvel::Templates): the tool loads it only when a template is
// filled, so that opening a document never loads the filler.

#include "AtomicOutput.h"
#include "CommandLine.h"
#include "MemoryFile.h"
#include "ModuleCommands.h"
#include "Passphrase.h"
#include "PdfOutput.h"
#include "StoreOptions.h"

#include <Quarvel/FileIO.h>
#include <Quarvel/PManager.h>
#include <Quarvel/QVContainer.h>
#include <Quarvel/TemplateFiller.h>
#include <Quarvel/Translator.h>

#include <QFile>

#include <algorithm>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace CommandLine;
using namespace Qt::StringLiterals;

namespace {

const QString kFormats = u"DOCX, XLSX, ODT, ODS, RTF, HTML or text"_s;

// A value made of nothing but separators (" " for a name whose parts are
// empty, ", , , , " for an empty address) fills in nothing.
bool isBlank(const QString &value)
{
    return std::none_of(value.cbegin(), value.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// The report: the total, then each placeholder found with its count.
QString describeReport(const QString &output, const TemplateFiller &filler, bool profileReady,
                       const QStringList &blank)
{
    const FillReport report = filler.report();
    const qint32 total = report.totalCount();
    QString text = u"%1: %2 placeholder%3 filled (%4)%5\n"_s.arg(output).arg(total).arg(
        total == 1 ? QString() : u"s"_s, TemplateFiller::formatName(filler.format()),
        profileReady ? QString()
                     : u" (the profile is not complete: see quarvel "
                       "profile ready)"_s);
    for (const FillReport::Entry &entry : report.entries()) {
        if (entry.count > 0)
            text += u"  %1  %2%3\n"_s.arg(entry.count, 3)
                        .arg(entry.placeholder,
                             blank.contains(entry.placeholder) ? u" (empty value)"_s : QString());
    }
    return text;
}

// The bytes of the regular file at `path`. It is checked once open, and
// opened without waiting: whoever owns the folder may swap the file for a
// link to /dev/zero or to a FIFO after the user named it, and the tool would
// then read without end or wait for a writer for ever.
std::optional<QByteArray> readTemplate(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat status
    {
    };
    QFile file;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

int quarvelRunFill(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(
        u"TEMPLATE"_s, u"A template (%1), or a document envelope holding one."_s.arg(kFormats));
    parser.addPositionalArgument(u"OUTPUT"_s, u"The filled document (mode 0600), in the "
                                              "template's format: an envelope for an "
                                              "envelope."_s);
    const QCommandLineOption language(u"language"_s,
                                      u"The template's language, English (default) or French."_s,
                                      u"LANGUAGE"_s, u"English"_s);
    parser.addOption(language);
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
        "...) with the values of the user profile, and prints how many of each it replaced. "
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
    const bool pdf = parser.isSet(pdfFormat) || output.endsWith(u".pdf"_s, Qt::CaseInsensitive);

    const QString source = MemoryFile::inputPath(input);
    if (source.isNull())
        return Failure;
    const std::optional<QByteArray> read = readTemplate(source);
    if (!read) {
        printError(describeReadFailure(input));
        return Failure;
    }
    const QByteArray bytes = *read;
    if (const ExitCode outputCheck = checkOutput(u"fill"_s, output); outputCheck != Success)
        return outputCheck;
    // A mistyped store would fill every placeholder with nothing.
    if (const QString missing = StoreOptions::missingGivenStore(parser); !missing.isEmpty()) {
        printError(u"fill: "_s + missing);
        return Failure;
    }
    const PManager prefs(StoreOptions::userStore(parser), StoreOptions::systemStore(parser));
    for (const QString &warning : StoreOptions::unreadableWarnings(prefs))
        printError(u"fill: warning: "_s + warning);

    QByteArray document = bytes;
    TemplateFiller::Format format = TemplateFiller::detectFormat(bytes, input);
    // Without LibreOffice, no PDF: said before a passphrase is asked for.
    if (pdf && !PdfOutput::checkLibreOffice(u"fill"_s, output, format))
        return Failure;
    std::optional<QString> passphrase;
    QVContainer record;
    QVContainer *recordReference = &record;
    if (format == TemplateFiller::UnknownFormat) {
        // An envelope's bytes look like no format: the cipher leaves no text.
        if (bytes.isEmpty() || bytes.size() % 8 != 0) {
            printError(
                u"%1: neither a template (%2) nor a document envelope"_s.arg(input, kFormats));
            return Failure;
        }
        const Passphrase::Result obtained = Passphrase::obtain(parser, Passphrase::Purpose::Open);
        if (!obtained.passphrase)
            return obtained.exitCode;
        passphrase = obtained.passphrase;
        document = Translator::dtranslateData(source, *passphrase, &recordReference);
        if (document.isNull()) {
            printError(u"%1: %2"_s.arg(input, Translator::errorString()));
            return Failure;
        }
        // The record names the document's file; its extension decides
        // between HTML and text.
        const QString name =
            record.fileExtension().isEmpty() ? record.documentFileName() : record.fileExtension();
        format = TemplateFiller::detectFormat(document, name);
        if (format == TemplateFiller::UnknownFormat) {
            printError(
                u"%1: the document in the envelope is not a template (%2)"_s.arg(input, kFormats));
            return Failure;
        }
    }

    const TemplateFiller::Replacements replacements =
        TemplateFiller::autoFillReplacements(prefs, languageName);
    TemplateFiller filler(replacements);
    if (!filler.fill(document, format)) {
        printError(u"%1: cannot fill this %2 template: %3"_s.arg(
            input, TemplateFiller::formatName(format), filler.errorString()));
        return Failure;
    }
    const QByteArray result = filler.filledDocument();

    const bool written = writeOutput(output, [&](const QString &path) {
        if (pdf)
            return PdfOutput::write(u"fill"_s, result, filler.format(), output, path);
        if (passphrase) {
            if (Translator::etranslateData(result, path, *passphrase, recordReference))
                return true;
            printError(u"cannot seal %1: %2"_s.arg(output, Translator::errorString()));
            return false;
        }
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
    for (const TemplateFiller::Replacement &replacement : replacements) {
        if (filler.report().count(replacement.placeholder) > 0 && isBlank(replacement.value) &&
            !blank.contains(replacement.placeholder))
            blank.append(replacement.placeholder);
    }
    if (!blank.isEmpty())
        printError(
            u"fill: warning: filled from empty profile values: %1"_s.arg(blank.join(u", "_s)));
    if (!AtomicOutput(output).isStandardOutput())
        print(describeReport(output, filler, prefs.isReady(), blank));
    return Success;
}
