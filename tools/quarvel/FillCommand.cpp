#include "AtomicOutput.h"
#include "CommandLine.h"
#include "Commands.h"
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

using namespace CommandLine;

QString fillPlaceholders(const QString &text, const PManager &prefs, const QString &language,
                         int *filled)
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
        if (filled)
            *filled += int(result.count(placeholder));
        result = System::replaceOccurrencesOfString(placeholder, prefs.autoFillField(index), result);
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
    parser.addPositionalArgument(QStringLiteral("TEMPLATE"),
                                 QStringLiteral("A UTF-8 text template, or a document envelope "
                                                "holding one."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT"),
                                 QStringLiteral("The filled document (mode 0600): text for a text "
                                                "template, an envelope for an envelope."));
    const QCommandLineOption language(
        QStringLiteral("language"),
        QStringLiteral("The template's language, English (default) or French."),
        QStringLiteral("LANGUAGE"), QStringLiteral("English"));
    parser.addOption(language);
    StoreOptions::addOptions(parser);
    Passphrase::addOptions(parser);
    const Parsed parsed =
        parse(parser, arguments, QStringLiteral("fill"),
              QStringLiteral("Replaces the template's auto-fill placeholders (\"[YOUR NAME]\", "
                             "\"[VOTRE VILLE]\", ...) with the values of the user profile. A file "
                             "that is not UTF-8 text is opened as a document envelope with the "
                             "passphrase, and the output is sealed again under the same passphrase "
                             "with the same metadata record."),
              {QStringLiteral("TEMPLATE"), QStringLiteral("OUTPUT")});
    if (!parsed.ok)
        return parsed.exitCode;
    const QString input = parser.positionalArguments().at(0);
    const QString output = parser.positionalArguments().at(1);
    const QString languageName = parser.value(language);
    if (languageName.compare(QLatin1String("English"), Qt::CaseInsensitive) != 0 &&
        languageName.compare(QLatin1String("French"), Qt::CaseInsensitive) != 0) {
        printError(QStringLiteral("fill: --language takes English or French, not \"%1\"")
                       .arg(languageName));
        return UsageError;
    }

    QFile file(input);
    if (!QFileInfo(input).isFile() || !file.open(QIODevice::ReadOnly)) {
        printError(describeReadFailure(input));
        return Failure;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (const ExitCode outputCheck = checkOutput(QStringLiteral("fill"), output);
        outputCheck != Success)
        return outputCheck;
    const PManager prefs(StoreOptions::userStore(parser), StoreOptions::systemStore(parser));
    for (const QString &warning : StoreOptions::unreadableWarnings(prefs))
        printError(QStringLiteral("fill: warning: ") + warning);

    QString text;
    std::optional<QString> passphrase;
    QVContainer record;
    QVContainer *recordReference = &record;
    if (!decodeText(bytes, text)) {
        if (bytes.isEmpty() || bytes.size() % 8 != 0) {
            printError(QStringLiteral("%1: neither UTF-8 text nor a document envelope").arg(input));
            return Failure;
        }
        const Passphrase::Result obtained = Passphrase::obtain(parser, Passphrase::Purpose::Open);
        if (!obtained.passphrase)
            return obtained.exitCode;
        passphrase = obtained.passphrase;
        const QByteArray payload = Translator::dtranslateData(input, *passphrase, &recordReference);
        if (payload.isNull()) {
            printError(describeOpenFailure(input));
            return Failure;
        }
        if (!decodeText(payload, text)) {
            printError(
                QStringLiteral("%1: the document in the envelope is not UTF-8 text").arg(input));
            return Failure;
        }
    }

    int filled = 0;
    const QByteArray result = fillPlaceholders(text, prefs, languageName, &filled).toUtf8();

    AtomicOutput out(output);
    QString error;
    if (!out.prepare(&error)) {
        printError(error);
        return Failure;
    }
    bool written = false;
    if (passphrase) {
        written =
            Translator::etranslateData(result, out.temporaryPath(), *passphrase, recordReference);
    } else {
        written = writeFile(QFile::encodeName(out.temporaryPath()).constData(), result.constData(),
                            uint32_t(result.size())) == 1;
    }
    if (!written) {
        printError(QStringLiteral("cannot write %1").arg(output));
        return Failure;
    }
    if (!out.commit(&error)) {
        printError(error);
        return Failure;
    }
    print(QStringLiteral("%1: %2 placeholder%3 filled%4\n")
              .arg(output)
              .arg(filled)
              .arg(filled == 1 ? QString() : QStringLiteral("s"),
                   prefs.isReady() ? QString()
                                   : QStringLiteral(" (the profile is not complete: see "
                                                    "quarvel profile ready)")));
    return Success;
}
