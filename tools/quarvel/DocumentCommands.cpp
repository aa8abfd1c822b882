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
using namespace Qt::StringLiterals;

namespace {

// "QVDHEADER" and the payload length in front of the payload (Translator.h).
constexpr qsizetype kEnvelopeHeaderLength = 13;

// One field of a record: its flag, its JSON key, its label and its value.
struct RecordRow
{
    RecordField field;
    QString key;
    QString label;
    QJsonValue value;
};

QList<RecordRow> recordRows(const QVContainer &container)
{
    return {
        {VersionField, u"version"_s, u"Record version"_s, container.getVersion()},
        {TypeField, u"type"_s, u"Type"_s, container.type()},
        {DocumentIDField, u"documentID"_s, u"Document ID"_s, qint64(container.documentID())},
        {FileExtensionField, u"fileExtension"_s, u"File extension"_s, container.fileExtension()},
        {FileNameField, u"documentFileName"_s, u"File name"_s, container.documentFileName()},
        {KeywordsField, u"keyWords"_s, u"Keywords"_s, container.keyWords()},
        {CategoryField, u"documentCategory"_s, u"Category"_s, container.documentCategory()},
    };
}

// Why a file cannot be an envelope whatever the passphrase: the cipher works
// on whole 8-byte blocks. "" when its size fits.
QString envelopeSizeProblem(const QFileInfo &info)
{
    if (info.size() == 0 || info.size() % 8 != 0)
        return u"%1: not a document envelope (damaged or truncated)"_s.arg(info.filePath());
    return QString();
}

// A record as far as it could be read.
struct RecordReading
{
    QVContainer container;
    int fields = 0; // the RecordField flags of the fields read
    bool sound = false;
};

// Loading stops at the first field that is missing or cut short, and the
// fields it did not reach keep what the container held before. Loading into
// two containers that hold different values tells those fields apart.
RecordReading readRecord(const QByteArray &record)
{
    RecordReading reading;
    QVContainer other;
    other.setType(reading.container.type() + 1);
    other.setDocumentID(reading.container.documentID() + 1);
    const QString unset = u"\x01"_s;
    other.setFileExtension(unset);
    other.setDocumentFileName(unset);
    other.setKeyWords(unset);
    other.setDocumentCategory(unset);

    reading.sound = reading.container.loadFromData(record);
    other.loadFromData(record);
    if (reading.sound) {
        reading.fields = AllRecordFields;
        return reading;
    }
    const QVContainer &read = reading.container;
    const std::pair<RecordField, bool> fields[] = {
        {VersionField, record.size() >= 4}, // the first four bytes
        {TypeField, read.type() == other.type()},
        {DocumentIDField, read.documentID() == other.documentID()},
        {FileExtensionField, read.fileExtension() == other.fileExtension()},
        {FileNameField, read.documentFileName() == other.documentFileName()},
        {KeywordsField, read.keyWords() == other.keyWords()},
        {CategoryField, read.documentCategory() == other.documentCategory()},
    };
    for (const auto &[field, wasRead] : fields) {
        if (wasRead)
            reading.fields |= field;
    }
    return reading;
}

} // namespace

QJsonObject containerToJson(const QVContainer &container, int fields)
{
    QJsonObject object;
    for (const RecordRow &row : recordRows(container)) {
        if (fields & row.field)
            object.insert(row.key, row.value);
    }
    return object;
}

QString describeContainer(const QVContainer &container, const QString &indent, int fields)
{
    QString text;
    for (const RecordRow &row : recordRows(container)) {
        if (!(fields & row.field))
            continue;
        const QString value =
            row.value.isString() ? row.value.toString() : QString::number(row.value.toInteger());
        const QString label = row.label + u':';
        // No padding after an empty value: lines end without spaces.
        text += indent + (value.isEmpty() ? label : label.leftJustified(16) + value) + u'\n';
    }
    return text;
}

QString describeOpenFailure(const QString &envelope)
{
    const QFileInfo info(envelope);
    if (!info.isFile() || !info.isReadable())
        return describeReadFailure(envelope);
    const QString sizeProblem = envelopeSizeProblem(info);
    if (!sizeProblem.isEmpty())
        return sizeProblem;
    return QStringLiteral("%1: wrong passphrase, or a damaged document envelope").arg(envelope);
}

bool requireEnvelope(const QString &path)
{
    if (!requireReadableFile(path))
        return false;
    const QString problem = envelopeSizeProblem(QFileInfo(path));
    if (!problem.isEmpty()) {
        printError(problem);
        return false;
    }
    return true;
}

int runSeal(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("INPUT"), QStringLiteral("The document to seal."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT"),
                                 QStringLiteral("The envelope to write (mode 0600)."));
    const QCommandLineOption type =
        QCommandLineOption(QStringLiteral("type"),
                           QStringLiteral("Document type, a signed 32-bit number."), u"TYPE"_s);
    const QCommandLineOption extension =
        QCommandLineOption(QStringLiteral("extension"),
                           QStringLiteral("The document's file extension."), u"EXTENSION"_s);
    const QCommandLineOption name = QCommandLineOption(
        QStringLiteral("name"), QStringLiteral("The document's file name."), u"NAME"_s);
    const QCommandLineOption keywords = QCommandLineOption(
        QStringLiteral("keywords"), QStringLiteral("The document's keywords."), u"KEYWORDS"_s);
    const QCommandLineOption category = QCommandLineOption(
        QStringLiteral("category"), QStringLiteral("The document's category."), u"CATEGORY"_s);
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
    if (const ExitCode outputCheck = checkOutput(u"seal"_s, output); outputCheck != Success)
        return outputCheck;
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

    if (!requireEnvelope(envelope))
        return Failure;
    if (const ExitCode outputCheck = checkOutput(u"open"_s, output); outputCheck != Success)
        return outputCheck;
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
              u"Shows the metadata record of an encrypted document envelope. A damaged record "
              u"is shown as far as it could be read, with exit status 1."_s,
              {QStringLiteral("ENVELOPE")});
    if (!parsed.ok)
        return parsed.exitCode;
    const QString envelope = parser.positionalArguments().at(0);

    if (!requireEnvelope(envelope))
        return Failure;
    const Passphrase::Result passphrase = Passphrase::obtain(parser, Passphrase::Purpose::Open);
    if (!passphrase.passphrase)
        return passphrase.exitCode;

    QVContainer container;
    QVContainer *reference = &container;
    const QByteArray payload =
        Translator::dtranslateData(envelope, *passphrase.passphrase, &reference);
    if (payload.isNull()) {
        printError(describeOpenFailure(envelope));
        return Failure;
    }
    if (reference == nullptr) {
        printError(QStringLiteral("%1: the envelope carries no metadata record").arg(envelope));
        return Failure;
    }
    // The record's own bytes tell a sound record from a damaged one, which
    // loads only in part.
    const QByteArray plain = Translator::dtranslate(envelope, *passphrase.passphrase);
    const RecordReading reading = readRecord(plain.mid(kEnvelopeHeaderLength + payload.size()));
    if (parser.isSet(json)) {
        print(QString::fromUtf8(QJsonDocument(containerToJson(reading.container, reading.fields))
                                    .toJson(QJsonDocument::Compact)) +
              u'\n');
    } else {
        print(describeContainer(reading.container, QString(), reading.fields));
    }
    if (reading.sound)
        return Success;
    const qint32 version = reading.container.getVersion();
    const bool knownVersion = version >= 1 && version <= 3;
    printError(u"%1: the metadata record is damaged (%2); %3"_s.arg(
        envelope,
        (reading.fields & VersionField) && !knownVersion ? u"unknown version %1"_s.arg(version)
                                                         : u"it ends early"_s,
        reading.fields != 0 ? u"shown is what could be read"_s : u"nothing could be read"_s));
    return Failure;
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
    if (!requireEnvelope(envelope))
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
