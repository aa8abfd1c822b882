#include "CommandLine.h"
#include "Commands.h"

#include <Quarvel/SystemInfo.h>
#include <Quarvel/XMLManager.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <libxml/xmlsave.h>

#include <cstdio>

using namespace CommandLine;

namespace {

// A node as xmllint shows it: markup for elements, comments and the like,
// ` name="value"` for attributes, escaped text for text nodes.
QByteArray serializeNode(xmlDoc *document, xmlNode *node)
{
    xmlOutputBuffer *buffer = xmlAllocOutputBuffer(nullptr);
    if (buffer == nullptr)
        return QByteArray();
    xmlNodeDumpOutput(buffer, document, node, 0, 0, nullptr);
    xmlOutputBufferFlush(buffer);
    const QByteArray bytes(reinterpret_cast<const char *>(xmlOutputBufferGetContent(buffer)),
                           qsizetype(xmlOutputBufferGetSize(buffer)));
    xmlOutputBufferClose(buffer);
    return bytes;
}

} // namespace

int runSysinfo(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print the facts as one JSON object."));
    parser.addOption(json);
    const Parsed parsed =
        parse(parser, arguments, QStringLiteral("sysinfo"),
              QStringLiteral("Shows what the library knows of this machine: its model, processor "
                             "clock, when the system disk was made, the system's version and the "
                             "serial number (readable by root only on most machines). A fact the "
                             "system does not tell is shown as \"unknown\" (\"\" in JSON)."),
              {});
    if (!parsed.ok)
        return parsed.exitCode;

    const QList<std::pair<QString, QString>> facts = {
        {QStringLiteral("cpuInfo"), SystemInfo::cpuInfo()},
        {QStringLiteral("cpuSpeed"), SystemInfo::cpuSpeed()},
        {QStringLiteral("hdCreationDate"), SystemInfo::hdCreationDate()},
        {QStringLiteral("osVersion"), SystemInfo::osVersion()},
        {QStringLiteral("serialNumber"), SystemInfo::serialNumber()},
    };
    if (parser.isSet(json)) {
        QJsonObject object;
        for (const auto &[key, value] : facts)
            object.insert(key, value);
        print(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) +
              QLatin1Char('\n'));
        return Success;
    }
    const QStringList labels = {QStringLiteral("Machine model"), QStringLiteral("Clock speed"),
                                QStringLiteral("Disk created"), QStringLiteral("System"),
                                QStringLiteral("Serial number")};
    QString text;
    for (qsizetype i = 0; i < facts.size(); ++i) {
        const QString &value = facts.at(i).second;
        text += (labels.at(i) + QLatin1Char(':')).leftJustified(15) +
                (value.isEmpty() ? QStringLiteral("unknown") : value) + QLatin1Char('\n');
    }
    print(text);
    return Success;
}

int runXpath(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The XML document."));
    parser.addPositionalArgument(QStringLiteral("EXPRESSION"),
                                 QStringLiteral("An XPath 1.0 expression that selects nodes."));
    const Parsed parsed = parse(
        parser, arguments, QStringLiteral("xpath"),
        QStringLiteral("Prints the nodes of an XML document that an XPath expression selects, "
                       "one per line, as xmllint --xpath does; nothing when none matches. "
                       "Prefixes declared on the root element may be used. The document is "
                       "read without network access and without external entities."),
        {QStringLiteral("FILE"), QStringLiteral("EXPRESSION")});
    if (!parsed.ok)
        return parsed.exitCode;
    const QString file = parser.positionalArguments().at(0);
    const QString expression = parser.positionalArguments().at(1);

    if (!requireReadableFile(file))
        return Failure;
    const XMLDocument document = XMLManager::parseFile(file);
    if (!document) {
        printError(QStringLiteral("%1: not a well-formed XML document").arg(file));
        return Failure;
    }
    const std::optional<QList<xmlNode *>> nodes =
        XMLManager::findNodes(reinterpret_cast<xmlNode *>(document.get()), expression);
    if (!nodes) {
        printError(QStringLiteral("xpath: \"%1\" is not an XPath expression that selects nodes")
                       .arg(expression));
        return Failure;
    }
    for (xmlNode *node : *nodes) {
        const QByteArray line = serializeNode(document.get(), node) + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    std::fflush(stdout);
    return Success;
}
