#include "AtomicOutput.h"
#include "CommandLine.h"
#include "Commands.h"
#include "Passphrase.h"

#include <Quarvel/FileIO.h>
#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

using namespace CommandLine;

QJsonObject containerToJson(const QVContainer &container)
{
    return QJsonObject{
        {QStringLiteral("version"), container.getVersion()},
        {QStringLiteral("type"), container.type()},
        {QStringLiteral("documentID"), qint64(container.documentID())},
        {QStringLiteral("fileExtension"), container.fileExtension()},
        {QStringLiteral("documentFileName"), container.documentFileName()},
        {QStringLiteral("keyWords"), container.keyWords()},
        {QStringLiteral("documentCategory"), container.documentCategory()},
    };
}

QString describeContainer(const QVContainer &container, const QString &indent)
{
    const QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("Record version"), QString::number(container.getVersion())},
        {QStringLiteral("Type"), QString::number(container.type())},
        {QStringLiteral("Document ID"), QString::number(container.documentID())},
        {QStringLiteral("File extension"), container.fileExtension()},
        {QStringLiteral("File name"), container.documentFileName()},
        {QStringLiteral("Keywords"), container.keyWords()},
        {QStringLiteral("Category"), container.documentCategory()},
    };
    QString text;
    for (const auto &[label, value] : rows)
        text += indent + (label + QLatin1Char(':')).leftJustified(16) + value + QLatin1Char('\n');
    return text;
}

QString describeOpenFailure(const QString &envelope)
{
    const QFileInfo info(envelope);
    if (!info.isFile() || !info.isReadable())
        return describeReadFailure(envelope);
    if (info.size() == 0 || info.size() % 8 != 0)
        return QStringLiteral("%1: not a document envelope (damaged or truncated)").arg(envelope);
    return QStringLiteral("%1: wrong passphrase, or a damaged document envelope").arg(envelope);
}

int runSeal(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("INPUT"), QStringLiteral("The document to seal."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT"),
                                 QStringLiteral("The envelope to write (mode 0600)."));
    const QCommandLineOption type = QCommandLineOption(
        QStringLiteral("type"), QStringLiteral("Document type, a signed 32-bit number."),
        QStringLiteral("N"));
    const QCommandLineOption extension = QCommandLineOption(
        QStringLiteral("extension"), QStringLiteral("The document's file extension."),
        QStringLiteral("E"));
    const QCommandLineOption name = QCommandLineOption(
        QStringLiteral("name"), QStringLiteral("The document's file name."), QStringLiteral("N"));
    const QCommandLineOption keywords = QCommandLineOption(
        QStringLiteral("keywords"), QStringLiteral("The document's keywords."),
        QStringLiteral("K"));
    const QCommandLineOption category = QCommandLineOption(
        QStringLiteral("category"), QStringLiteral("The document's category."),
        QStringLiteral("C"));
    parser.addOptions({type, extension, name, keywords, category});
    Passphrase::addOptions(parser);
    const Parsed parsed = parse(
        parser, arguments, QStringLiteral("seal"),
        QStringLiteral("Seals a document into an encrypted document envelope. A metadata record "
                       "is added when any of --type, --extension, --name, --keywords or "
                       "--category is given."),
        {QStringLiteral("INPUT"), QStringLiteral("OUTPUT")});
    if (!parsed.ok)
        return parsed.exitCode;
    const QString input = parser.positionalArguments().at(0);
    const QString output = parser.positionalArguments().at(1);

    QVContainer container;
    bool withRecord = false;
    if (parser.isSet(type)) {
        qint32 value = 0;
        if (!toInt32(parser.value(type), value)) {
            printError(QStringLiteral("seal: --type takes a 32-bit number, not \"%1\"")
                           .arg(parser.value(type)));
            return UsageError;
        }
        container.setType(value);
        withRecord = true;
    }
    const QList<std::pair<const QCommandLineOption *, void (QVContainer::*)(const QString &)>>
        texts = {{&extension, &QVContainer::setFileExtension},
                 {&name, &QVContainer::setDocumentFileName},
                 {&keywords, &QVContainer::setKeyWords},
                 {&category, &QVContainer::setDocumentCategory}};
    for (const auto &[option, setter] : texts) {
        if (parser.isSet(*option)) {
            (container.*setter)(parser.value(*option));
            withRecord = true;
        }
    }

    if (!requireReadableFile(input))
        return Failure;
    const Passphrase::Result passphrase = Passphrase::obtain(parser, Passphrase::Purpose::Seal);
    if (!passphrase.passphrase)
        return passphrase.exitCode;

    AtomicOutput out(output);
    QString error;
    if (!out.prepare(&error)) {
        printError(error);
        return Failure;
    }
    if (!Translator::etranslate(input, out.temporaryPath(), *passphrase.passphrase,
                                withRecord ? &container : nullptr)) {
        printError(QStringLiteral("cannot seal %1 into %2").arg(input, output));
        return Failure;
    }
    if (!out.commit(&error)) {
        printError(error);
        return Failure;
    }
    return Success;
}

int runOpen(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("ENVELOPE"),
                                 QStringLiteral("The document envelope to open."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT"),
                                 QStringLiteral("Where to write the document (mode 0600)."));
    Passphrase::addOptions(parser);
    const Parsed parsed =
        parse(parser, arguments, QStringLiteral("open"),
              QStringLiteral("Writes the document held in an encrypted document envelope."),
              {QStringLiteral("ENVELOPE"), QStringLiteral("OUTPUT")});
    if (!parsed.ok)
        return parsed.exitCode;
    const QString envelope = parser.positionalArguments().at(0);
    const QString output = parser.positionalArguments().at(1);

    if (!requireReadableFile(envelope))
        return Failure;
    const Passphrase::Result passphrase = Passphrase::obtain(parser, Passphrase::Purpose::Open);
    if (!passphrase.passphrase)
        return passphrase.exitCode;

    AtomicOutput out(output);
    QString error;
    if (!out.prepare(&error)) {
        printError(error);
        return Failure;
    }
    // Opened in memory first, so a failed write is told apart from a
    // passphrase that does not open the envelope.
    const QByteArray payload = Translator::dtranslateData(envelope, *passphrase.passphrase, nullptr);
    if (payload.isNull()) {
        printError(describeOpenFailure(envelope));
        return Failure;
    }
    if (writeFile(QFile::encodeName(out.temporaryPath()).constData(), payload.constData(),
                  uint32_t(payload.size())) != 1) {
        printError(QStringLiteral("cannot write %1").arg(output));
        return Failure;
    }
    if (!out.commit(&error)) {
        printError(error);
        return Failure;
    }
    return Success;
}

int runInfo(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("ENVELOPE"),
                                 QStringLiteral("The document envelope to read."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print the record as one JSON object."));
    parser.addOption(json);
    Passphrase::addOptions(parser);
    const Parsed parsed =
        parse(parser, arguments, QStringLiteral("info"),
              QStringLiteral("Shows the metadata record of an encrypted document envelope."),
              {QStringLiteral("ENVELOPE")});
    if (!parsed.ok)
        return parsed.exitCode;
    const QString envelope = parser.positionalArguments().at(0);

    if (!requireReadableFile(envelope))
        return Failure;
    const Passphrase::Result passphrase = Passphrase::obtain(parser, Passphrase::Purpose::Open);
    if (!passphrase.passphrase)
        return passphrase.exitCode;

    QVContainer container;
    QVContainer *reference = &container;
    if (Translator::dtranslateData(envelope, *passphrase.passphrase, &reference).isNull()) {
        printError(describeOpenFailure(envelope));
        return Failure;
    }
    if (reference == nullptr) {
        printError(QStringLiteral("%1: the envelope carries no metadata record").arg(envelope));
        return Failure;
    }
    if (parser.isSet(json))
        print(QString::fromUtf8(QJsonDocument(containerToJson(container)).toJson(
                  QJsonDocument::Compact)) +
              QLatin1Char('\n'));
    else
        print(describeContainer(container, QString()));
    return Success;
}

int runCheck(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("ENVELOPE"),
                                 QStringLiteral("The document envelope to check."));
    Passphrase::addOptions(parser);
    const Parsed parsed = parse(
        parser, arguments, QStringLiteral("check"),
        QStringLiteral("Checks that the passphrase opens a document envelope: exit status 0 "
                       "when it does, 1 when it does not."),
        {QStringLiteral("ENVELOPE")});
    if (!parsed.ok)
        return parsed.exitCode;
    const QString envelope = parser.positionalArguments().at(0);
    if (!requireReadableFile(envelope))
        return Failure;
    const Passphrase::Result passphrase = Passphrase::obtain(parser, Passphrase::Purpose::Open);
    if (!passphrase.passphrase)
        return passphrase.exitCode;
    if (!Translator::dtranslate(envelope, QString(), *passphrase.passphrase, nullptr)) {
        printError(describeOpenFailure(envelope));
        return Failure;
    }
    print(QStringLiteral("%1: the passphrase opens it\n").arg(envelope));
    return Success;
}
