// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "AtomicOutput.h"
#include "CommandLine.h"
#include "Commands.h"
#include "MemoryFile.h"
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

// One field of a record: its flag, its JSON key, its label and its value.
struct RecordRow
{
    RecordField field;
    QString key;
    QString label;
    // The value is a string or an integer. describeContainer picks how to print it by checking
    // isString.
    QJsonValue value;
};

// The rows follow the order of the RecordField flags, which is also the order in which they are
// shown. The document ID is converted to qint64 so that it is stored as a JSON integer.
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
QString envelopeSizeProblem(const QString &envelope, const QFileInfo &info)
{
    // The cipher works on 8-byte blocks, so a file of 1000 bytes (125 blocks) passes this test and
    // one of 1001 bytes, or an empty file, fails.
    if (info.size() == 0 || info.size() % 8 != 0)
        return u"%1: not a document envelope (damaged or truncated)"_s.arg(envelope);
    return QString();
}

// A record as far as it could be read.
struct RecordReading
{
    QVContainer container;
    // These flags are a subset of AllRecordFields; they are all set only when `sound` is true.
    int fields = 0; // the RecordField flags of the fields read
    // True only when loadFromData accepted the whole record.
    bool sound = false;
};

// Loading stops at the first field that is missing or cut short, and the
// fields it did not reach keep what the container held before. Loading into
// two containers that hold different values tells those fields apart.
RecordReading loadRecord(const QByteArray &record)
{
    RecordReading reading;
    QVContainer other;
    // `other` starts out different from a fresh container in every field: type and ID are one
    // higher, and each text field holds "\x01". After both containers load the same bytes, a field
    // that now matches was overwritten by the record, and one that still differs was never
    // reached.
    other.setType(reading.container.type() + 1);
    other.setDocumentID(reading.container.documentID() + 1);
    const QString unset = u"\x01"_s;
    other.setFileExtension(unset);
    other.setDocumentFileName(unset);
    other.setKeyWords(unset);
    other.setDocumentCategory(unset);

    reading.sound = reading.container.loadFromData(record);
    // The result is ignored; only the values left in `other` matter for the comparison below.
    other.loadFromData(record);
    // When the record loads whole, no comparison is needed.
    if (reading.sound) {
        reading.fields = AllRecordFields;
        return reading;
    }
    const QVContainer &read = reading.container;
    // The version has no earlier value to compare with, so it counts as read whenever the record
    // holds its four bytes. For example, a record that is cut off inside the document ID gives
    // VersionField | TypeField.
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
        // Only flagged fields become keys, so a damaged record gives an object with just the
        // fields that were read.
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
        // Integers are printed as plain numbers, so the type 2 shows as "2".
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
    // Translator::errorString is read right after the failed call, before another Translator call
    // can replace it.
    return u"%1: %2"_s.arg(envelope, Translator::errorString());
}

bool requireEnvelope(const QString &envelope, const QString &path)
{
    // Readability is checked before size, so a missing file is reported as missing rather than as
    // a damaged envelope.
    if (!requireReadableFile(path))
        return false;
    const QString problem = envelopeSizeProblem(envelope, QFileInfo(path));
    if (!problem.isEmpty()) {
        printError(problem);
        return false;
    }
    return true;
}

int runSeal(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(u"INPUT"_s, u"The document to seal."_s);
    parser.addPositionalArgument(u"OUTPUT"_s, u"The envelope to write (mode 0600)."_s);
    const QCommandLineOption type =
        QCommandLineOption(u"type"_s, u"Document type, a signed 32-bit number."_s, u"TYPE"_s);
    const QCommandLineOption extension =
        QCommandLineOption(u"extension"_s, u"The document's file extension."_s, u"EXTENSION"_s);
    const QCommandLineOption name =
        QCommandLineOption(u"name"_s, u"The document's file name."_s, u"NAME"_s);
    const QCommandLineOption keywords =
        QCommandLineOption(u"keywords"_s, u"The document's keywords."_s, u"KEYWORDS"_s);
    const QCommandLineOption category =
        QCommandLineOption(u"category"_s, u"The document's category."_s, u"CATEGORY"_s);
    parser.addOptions({type, extension, name, keywords, category});
    Passphrase::addOptions(parser);
    const Parsed parsed =
        parse(parser, arguments, u"seal"_s,
              u"Seals a document into an encrypted document envelope. A metadata record "
              "is added when any of --type, --extension, --name, --keywords or "
              "--category is given."_s,
              {u"INPUT"_s, u"OUTPUT"_s});
    // A wrong number of positional arguments was already reported by parse, so at() below always
    // finds INPUT and OUTPUT.
    if (!parsed.ok)
        return parsed.exitCode;
    const QString input = parser.positionalArguments().at(0);
    const QString output = parser.positionalArguments().at(1);

    QVContainer container;
    bool withRecord = false;
    if (parser.isSet(type)) {
        qint32 value = 0;
        // A text that is not a number or does not fit in 32 bits is a usage error (exit 2) and is
        // reported before any file is touched.
        if (!toInt32(parser.value(type), value)) {
            printError(u"seal: --type takes a 32-bit number, not \"%1\""_s.arg(parser.value(type)));
            return UsageError;
        }
        container.setType(value);
        withRecord = true;
    }
    // Each text option is paired with its setter as a pointer to member, so the loop sets
    // whichever of them were given. Setting any of them, even to an empty value, adds a record.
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

    const QString source = MemoryFile::inputPath(input);
    // A null path ends the command with Failure without printing anything here.
    if (source.isNull() || !requireReadableFile(source))
        return Failure;
    // An empty OUTPUT gives UsageError; one that cannot be created gives Failure. Both are checked
    // before the passphrase is asked for.
    if (const ExitCode outputCheck = checkOutput(u"seal"_s, output); outputCheck != Success)
        return outputCheck;
    const Passphrase::Result passphrase = Passphrase::obtain(parser, Passphrase::Purpose::Seal);
    // When no passphrase was obtained, the exit code given by Passphrase is returned.
    if (!passphrase.passphrase)
        return passphrase.exitCode;

    // The callback writes to the path writeOutput hands it and reports success. Messages name
    // `output`, as the user gave it, and not `path`.
    const bool written = writeOutput(output, [&](const QString &path) {
        if (Translator::etranslate(source, path, *passphrase.passphrase,
                                   withRecord ? &container : nullptr))
            return true;
        printError(u"cannot seal %1 into %2: %3"_s.arg(input, output, Translator::errorString()));
        return false;
    });
    return written ? Success : Failure;
}

int runOpen(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(u"ENVELOPE"_s, u"The document envelope to open."_s);
    parser.addPositionalArgument(u"OUTPUT"_s, u"Where to write the document (mode 0600)."_s);
    Passphrase::addOptions(parser);
    const Parsed parsed = parse(parser, arguments, u"open"_s,
                                u"Writes the document held in an encrypted document envelope."_s,
                                {u"ENVELOPE"_s, u"OUTPUT"_s});
    if (!parsed.ok)
        return parsed.exitCode;
    const QString envelope = parser.positionalArguments().at(0);
    const QString output = parser.positionalArguments().at(1);

    const QString source = MemoryFile::inputPath(envelope);
    // The envelope's size is checked before the passphrase is asked for, so a file that cannot be
    // an envelope never leads to a prompt.
    if (source.isNull() || !requireEnvelope(envelope, source))
        return Failure;
    if (const ExitCode outputCheck = checkOutput(u"open"_s, output); outputCheck != Success)
        return outputCheck;
    const Passphrase::Result passphrase = Passphrase::obtain(parser, Passphrase::Purpose::Open);
    if (!passphrase.passphrase)
        return passphrase.exitCode;

    const bool written = writeOutput(output, [&](const QString &path) {
        // Opened in memory first, so a failed write is told apart from a
        // passphrase that does not open the envelope.
        const QByteArray payload =
            Translator::dtranslateData(source, *passphrase.passphrase, nullptr);
        // A null array means the envelope did not open, and the library's reason is shown.
        if (payload.isNull()) {
            printError(describeOpenFailure(envelope));
            return false;
        }
        // writeFile reports success with 1. A failure is described from errno.
        if (writeFile(QFile::encodeName(path).constData(), payload.constData(),
                      uint32_t(payload.size())) != 1) {
            printError(u"cannot write %1: %2"_s.arg(output, systemErrorText()));
            return false;
        }
        return true;
    });
    return written ? Success : Failure;
}

int runInfo(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(u"ENVELOPE"_s, u"The document envelope to read."_s);
    const QCommandLineOption json(u"json"_s, u"Print the record as one JSON object."_s);
    parser.addOption(json);
    Passphrase::addOptions(parser);
    const Parsed parsed =
        parse(parser, arguments, u"info"_s,
              u"Shows the metadata record of an encrypted document envelope. A damaged record "
              u"is shown as far as it could be read, with exit status 1."_s,
              {u"ENVELOPE"_s});
    if (!parsed.ok)
        return parsed.exitCode;
    const QString envelope = parser.positionalArguments().at(0);

    const QString source = MemoryFile::inputPath(envelope);
    if (source.isNull() || !requireEnvelope(envelope, source))
        return Failure;
    const Passphrase::Result passphrase = Passphrase::obtain(parser, Passphrase::Purpose::Open);
    if (!passphrase.passphrase)
        return passphrase.exitCode;

    // Only the record is read and decrypted, whatever the document's size.
    const QByteArray record = Translator::readRecord(source, *passphrase.passphrase);
    // A null record means the envelope did not open, while an empty one means it opened but
    // carries no record; the two get different messages.
    if (record.isNull()) {
        printError(describeOpenFailure(envelope));
        return Failure;
    }
    if (record.isEmpty()) {
        printError(u"%1: the envelope carries no metadata record"_s.arg(envelope));
        return Failure;
    }
    // The record's own bytes tell a sound record from a damaged one, which
    // loads only in part.
    const RecordReading reading = loadRecord(record);
    if (parser.isSet(json)) {
        // Compact JSON puts the whole record on one line, and the newline ends that line.
        print(QString::fromUtf8(QJsonDocument(containerToJson(reading.container, reading.fields))
                                    .toJson(QJsonDocument::Compact)) +
              u'\n');
    } else {
        print(describeContainer(reading.container, QString(), reading.fields));
    }
    // A damaged record is printed first, as far as it was read, and then reported on stderr with
    // exit 1.
    if (reading.sound)
        return Success;
    const qint32 version = reading.container.getVersion();
    // Versions 1 to 3 are known. A version that was read but lies outside that range is named as
    // the cause; otherwise the record is said to end early. A 2-byte record, for example, gives
    // "it ends early; nothing could be read".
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
    parser.addPositionalArgument(u"ENVELOPE"_s, u"The document envelope to check."_s);
    Passphrase::addOptions(parser);
    const Parsed parsed =
        parse(parser, arguments, u"check"_s,
              u"Checks that the passphrase opens a document envelope: exit status 0 "
              "when it does, 1 when it does not."_s,
              {u"ENVELOPE"_s});
    if (!parsed.ok)
        return parsed.exitCode;
    const QString envelope = parser.positionalArguments().at(0);
    const QString source = MemoryFile::inputPath(envelope);
    if (source.isNull() || !requireEnvelope(envelope, source))
        return Failure;
    const Passphrase::Result passphrase = Passphrase::obtain(parser, Passphrase::Purpose::Open);
    if (!passphrase.passphrase)
        return passphrase.exitCode;
    // No output path and no record are asked for; only whether the envelope opens is used.
    if (!Translator::dtranslate(source, QString(), *passphrase.passphrase, nullptr)) {
        printError(describeOpenFailure(envelope));
        return Failure;
    }
    // On success the result goes to stdout and the exit code is 0; a passphrase that does not open
    // the envelope gives 1 with the library's reason.
    print(u"%1: the passphrase opens it\n"_s.arg(envelope));
    return Success;
}
