// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CommandLine.h"
#include "Commands.h"

#include <Quarvel/SystemInfo.h>
#include <Quarvel/XMLManager.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace CommandLine;
using namespace Qt::StringLiterals;

namespace {

// A node as xmllint shows it: markup for elements, comments and the like,
// ` name="value"` for attributes, escaped text for text nodes.
QByteArray serializeNode(xmlDoc *document, xmlNode *node)
{
    // The output buffer is allocated with no encoder, so the node is dumped in libxml2's own
    // UTF-8. If allocation fails, the result is an empty array and runXpath prints an empty line
    // for that node.
    xmlOutputBuffer *buffer = xmlAllocOutputBuffer(nullptr);
    if (buffer == nullptr)
        return QByteArray();
    // Level 0 with formatting off adds no indentation or line breaks, so the node's markup keeps
    // the whitespace it has in the document.
    xmlNodeDumpOutput(buffer, document, node, 0, 0, nullptr);
    xmlOutputBufferFlush(buffer);
    // The bytes are copied out before the buffer is closed, because closing releases the buffer's
    // content.
    const QByteArray bytes(reinterpret_cast<const char *>(xmlOutputBufferGetContent(buffer)),
                           qsizetype(xmlOutputBufferGetSize(buffer)));
    xmlOutputBufferClose(buffer);
    return bytes;
}

// A number, text or truth value as xmllint --xpath prints it.
QByteArray valueText(const QVariant &value)
{
    // Booleans are tested first so that a truth value prints as "true" or "false", not as a
    // number.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? "true" : "false";
    // Numbers keep six significant digits, like %g. For example, 1234567.0 prints as "1.23457e+06"
    // and 0.5 prints as "0.5".
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        if (std::isnan(number))
            return "NaN";
        if (std::isinf(number))
            return number > 0 ? "Infinity" : "-Infinity";
        // -0.0 compares equal to 0, so both zeros print as "0".
        if (number == 0)
            return "0"; // without the sign of a negative zero
        // printf's %g, whatever the locale's decimal point.
        return QByteArray::number(number, 'g', 6);
    }
    // Strings, and any other type, fall back to QVariant's text conversion, written as UTF-8.
    return value.toString().toUtf8();
}

// Why libxml2 refused a document, from the error it last recorded on this
// thread. It reads at most 256 levels of nesting (more only when told that
// the document is huge, which the library never tells it) and says so with
// an internal error.
QString describeParseFailure(const QString &file)
{
    // This reads the thread's last recorded error, so runXpath clears it before parsing; otherwise
    // an error from an earlier call could be reported for this file.
    const xmlError *error = xmlGetLastError();
    // The depth case is recognised by the word "depth" in the message, and the level count printed
    // is the error's int1 field.
    if (error != nullptr && error->code == XML_ERR_INTERNAL_ERROR && error->message != nullptr &&
        std::strstr(error->message, "depth") != nullptr)
        return u"%1: nested too deeply (more than %2 levels of elements)"_s.arg(file).arg(
            error->int1);
    // A line of 0 means no position was recorded, and then only the bare message below is given.
    if (error != nullptr && error->message != nullptr && error->line > 0)
        return u"%1: not a well-formed XML document (line %2: %3)"_s.arg(file)
            .arg(error->line)
            .arg(QString::fromUtf8(error->message).trimmed());
    return u"%1: not a well-formed XML document"_s.arg(file);
}

} // namespace

int runSysinfo(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption json(u"json"_s, u"Print the facts as one JSON object."_s);
    parser.addOption(json);
    const Parsed parsed =
        parse(parser, arguments, u"sysinfo"_s,
              u"Shows what the library knows of this machine: its model, processor "
              "clock, when the system disk was made, the system's version and the "
              "serial number (readable by root only on most machines). A fact the "
              "system does not tell is shown as \"unknown\" (\"\" in JSON)."_s,
              {});
    // When parsing the options does not succeed, the exit code that parse chose is returned
    // unchanged.
    if (!parsed.ok)
        return parsed.exitCode;

    // The facts are gathered once, before either output form, so JSON and text give the same five
    // facts in the same order.
    const QList<std::pair<QString, QString>> facts = {
        {u"cpuInfo"_s, SystemInfo::cpuInfo()},
        {u"cpuSpeed"_s, SystemInfo::cpuSpeed()},
        {u"hdCreationDate"_s, SystemInfo::hdCreationDate()},
        {u"osVersion"_s, SystemInfo::osVersion()},
        {u"serialNumber"_s, SystemInfo::serialNumber()},
    };
    if (parser.isSet(json)) {
        QJsonObject object;
        // Empty values stay "" in JSON; only the text form replaces them with "unknown".
        for (const auto &[key, value] : facts)
            object.insert(key, value);
        print(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) +
              QLatin1Char('\n'));
        return Success;
    }
    // These labels pair with facts by position, so the two lists must keep the same order and
    // length.
    const QStringList labels = {u"Machine model"_s, u"Clock speed"_s, u"Disk created"_s,
                                u"System"_s, u"Serial number"_s};
    QString text;
    for (qsizetype i = 0; i < facts.size(); ++i) {
        const QString &value = facts.at(i).second;
        // The label and colon are padded to 15 characters so the values line up. For example,
        // "System:" (7 characters) gets 8 spaces; a longer label is not cut.
        text += (labels.at(i) + QLatin1Char(':')).leftJustified(15) +
                (value.isEmpty() ? u"unknown"_s : value) + QLatin1Char('\n');
    }
    print(text);
    return Success;
}

int runXpath(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(u"FILE"_s, u"The XML document."_s);
    parser.addPositionalArgument(u"EXPRESSION"_s, u"An XPath 1.0 expression."_s);
    const Parsed parsed = parse(
        parser, arguments, u"xpath"_s,
        u"Prints the nodes of an XML document that an XPath expression selects, one per line, "
        u"as xmllint --xpath does; nothing when none matches. An expression that gives a "
        u"number, a text or a truth value (count(), string(), ...) prints that value, as "
        u"xmllint does, on a line of its own. Prefixes declared on the root element may be "
        u"used. The document is read without network access and without external entities."_s,
        {u"FILE"_s, u"EXPRESSION"_s});
    if (!parsed.ok)
        return parsed.exitCode;
    const QString file = parser.positionalArguments().at(0);
    const QString expression = parser.positionalArguments().at(1);

    // Echoed in messages; a long one only in part.
    const QString shown = shortened(expression);
    // The expression is checked before the file, so a bad expression fails without the file being
    // opened.
    if (!XMLManager::isValidExpression(expression)) {
        printError(u"xpath: \"%1\" is not a valid XPath expression"_s.arg(shown));
        return Failure;
    }
    if (!requireReadableFile(file))
        return Failure;
    // This clears the thread's last libxml2 error so that describeParseFailure sees only what this
    // parse records.
    xmlResetLastError();
    const XMLDocument document = XMLManager::parseFile(file);
    if (!document) {
        printError(describeParseFailure(file));
        return Failure;
    }
    // The document itself, cast to a node, serves as the XPath context for both findNodes and
    // evaluate.
    auto *top = reinterpret_cast<xmlNode *>(document.get());
    const std::optional<QList<xmlNode *>> nodes = XMLManager::findNodes(top, expression);
    // No node set means the expression yields a scalar or cannot be evaluated, so it is evaluated
    // again as a value.
    if (!nodes) {
        const QVariant value = XMLManager::evaluate(top, expression);
        if (!value.isValid()) {
            printError(u"xpath: \"%1\" cannot be evaluated (an unknown function, variable or "
                       u"prefix, or wrong arguments)"_s.arg(shown));
            return Failure;
        }
        // The value is written as raw bytes with fwrite and then flushed, so the UTF-8 reaches
        // stdout unchanged.
        const QByteArray line = valueText(value) + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
        return Success;
    }
    // An empty node list prints nothing and still returns Success. Each node gets its own line,
    // and stdout is flushed once after the loop.
    for (xmlNode *node : *nodes) {
        const QByteArray line = serializeNode(document.get(), node) + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    std::fflush(stdout);
    return Success;
}
