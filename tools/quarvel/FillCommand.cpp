// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "AtomicOutput.h"
#include "CommandLine.h"
#include "Commands.h"
#include "MemoryFile.h"
#include "Passphrase.h"
#include "StoreOptions.h"

#include <Quarvel/FileIO.h>
#include <Quarvel/PManager.h>
#include <Quarvel/QVContainer.h>
#include <Quarvel/System.h>
#include <Quarvel/Translator.h>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

using namespace CommandLine;

namespace {

// A value made of nothing but separators (" " for a name whose parts are
// empty, ", , , , " for an empty address) fills in nothing.
bool isBlank(const QString &value)
{
    return std::none_of(value.cbegin(), value.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

QString fillPlaceholders(const QString &text, const PManager &prefs, const QString &language,
                         int *filled, QStringList *blank)
{
    // Each placeholder in turn, through the library's own replacement, as the
    // application fills its documents.
    QString result = text;
    if (filled)
        *filled = 0;
    const qint32 count = prefs.autoFillTextCount(language);
    for (qint32 index = 0; index < count; ++index) {
        const QString placeholder = prefs.autoFillText(index, language);
        if (placeholder.isEmpty())
            continue;
        const qsizetype occurrences = result.count(placeholder);
        if (filled)
            *filled += int(occurrences);
        const QString value = prefs.autoFillField(index);
        if (blank && occurrences > 0 && isBlank(value))
            blank->append(placeholder);
        result = System::replaceOccurrencesOfString(placeholder, value, result);
    }
    return result;
}

namespace {

// UTF-8 text without NUL bytes; anything else is taken for an envelope.
bool decodeText(const QByteArray &bytes, QString &text)
{
    if (bytes.contains('\0'))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

int runFill(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(u"TEMPLATE"_s, u"A UTF-8 text template, or a document envelope "
                                                "holding one."_s);
    parser.addPositionalArgument(u"OUTPUT"_s, u"The filled document (mode 0600): text for a text "
                                              "template, an envelope for an envelope."_s);
    const QCommandLineOption language(u"language"_s,
                                      u"The template's language, English (default) or French."_s,
                                      u"LANGUAGE"_s, u"English"_s);
    parser.addOption(language);
    StoreOptions::addOptions(parser);
    Passphrase::addOptions(parser);
    const Parsed parsed =
        parse(parser, arguments, u"fill"_s,
              u"Replaces the template's auto-fill placeholders (\"[YOUR NAME]\", "
              "\"[VOTRE VILLE]\", ...) with the values of the user profile. A file "
              "that is not UTF-8 text is opened as a document envelope with the "
              "passphrase, and the output is sealed again under the same passphrase "
              "with the same metadata record."_s,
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

    const QString source = MemoryFile::inputPath(input);
    if (source.isNull())
        return Failure;
    QFile file(source);
    if (!QFileInfo(source).isFile() || !file.open(QIODevice::ReadOnly)) {
        printError(describeReadFailure(input));
        return Failure;
    }
    const QByteArray bytes = file.readAll();
    file.close();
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

    QString text;
    std::optional<QString> passphrase;
    QVContainer record;
    QVContainer *recordReference = &record;
    if (!decodeText(bytes, text)) {
        if (bytes.isEmpty() || bytes.size() % 8 != 0) {
            printError(u"%1: neither UTF-8 text nor a document envelope"_s.arg(input));
            return Failure;
        }
        const Passphrase::Result obtained = Passphrase::obtain(parser, Passphrase::Purpose::Open);
        if (!obtained.passphrase)
            return obtained.exitCode;
        passphrase = obtained.passphrase;
        const QByteArray payload =
            Translator::dtranslateData(source, *passphrase, &recordReference);
        if (payload.isNull()) {
            printError(describeOpenFailure(input));
            return Failure;
        }
        if (!decodeText(payload, text)) {
            printError(u"%1: the document in the envelope is not UTF-8 text"_s.arg(input));
            return Failure;
        }
    }

    int filled = 0;
    QStringList blank;
    const QByteArray result = fillPlaceholders(text, prefs, languageName, &filled, &blank).toUtf8();

    const bool written = writeOutput(output, [&](const QString &path) {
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
    if (!blank.isEmpty())
        printError(
            u"fill: warning: filled from empty profile values: %1"_s.arg(blank.join(u", "_s)));
    if (!AtomicOutput(output).isStandardOutput())
        print(u"%1: %2 placeholder%3 filled%4\n"_s.arg(output).arg(filled).arg(
            filled == 1 ? QString() : u"s"_s, prefs.isReady() ? QString()
                                                              : u" (the profile is not complete: "
                                                                "see quarvel profile ready)"_s));
    return Success;
}
