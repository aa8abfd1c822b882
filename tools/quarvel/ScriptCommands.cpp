// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// The commands that need Quarvel::Desktop's script host: mail, quit and
// script. They live in the module quarvel-script-commands, which the tool
// loads only when one of them is run.

#include "CommandLine.h"
#include "ModuleCommands.h"

#include <Quarvel/System.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

using namespace CommandLine;
using namespace Qt::StringLiterals;

namespace {

// The text of `path` ("-" for standard input), or a null text after saying
// why it cannot be read.
QString readText(const QString &path)
{
    // The comma expression names the file and then opens it, so both branches give one open
    // result; "-" wraps the process's standard input instead of a path.
    QFile file;
    const bool opened = path == u"-"_s ? file.open(stdin, QIODevice::ReadOnly)
                                       : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        printError(describeReadFailure(path));
        return QString();
    }
    QByteArray bytes = file.readAll();
    // An empty input can give a null array; swapping it for an empty non-null one keeps an empty
    // body distinct from the null QString returned on failure.
    if (bytes.isNull())
        bytes = QByteArray("");
    return QString::fromUtf8(bytes);
}

} // namespace

// Order: parse, check the required options, read the body, resolve the attachment, and only then
// hand everything to System::sendMailTo, so any failure stops before a mail window opens.
int runMail(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption subject(u"subject"_s, u"The subject of the message."_s, u"S"_s);
    const QCommandLineOption bodyFile(
        u"body-file"_s, u"The UTF-8 text of the message, read from F (\"-\" for standard input)."_s,
        u"F"_s);
    const QCommandLineOption attach(u"attach"_s, u"A file to attach."_s, u"FILE"_s);
    parser.addOptions({subject, bodyFile, attach});
    parser.addPositionalArgument(u"RECIPIENT"_s, u"The address to write to."_s);
    const Parsed parsed =
        parse(parser, arguments, u"mail"_s,
              u"Opens a new message in the desktop's mail program (xdg-email), ready for the "
              "user to send. Empty values are left out; RECIPIENT must be one plain address "
              "(name@example.org)."_s,
              {u"RECIPIENT"_s});
    // When parsing fails or help is shown, parse has already printed what is needed and gives back
    // the exit code to use.
    if (!parsed.ok)
        return parsed.exitCode;
    // QCommandLineParser has no notion of required options, so they are checked here, and the
    // first one missing is reported by its first name, e.g. "mail: --subject is required".
    for (const QCommandLineOption *required : {&subject, &bodyFile}) {
        if (!parser.isSet(*required)) {
            printError(u"mail: --%1 is required (see quarvel mail --help)"_s.arg(
                required->names().constFirst()));
            return UsageError;
        }
    }

    const QString body = readText(parser.value(bodyFile));
    // readText has already printed why the file cannot be read; an empty file passes, since it
    // gives an empty text rather than a null one.
    if (body.isNull())
        return Failure;
    QString attachment;
    if (parser.isSet(attach)) {
        if (!requireReadableFile(parser.value(attach)))
            return Failure;
        // An absolute path is passed on so the attachment does not depend on this tool's working
        // directory.
        attachment = QFileInfo(parser.value(attach)).absoluteFilePath();
    }
    const QString recipient = parser.positionalArguments().constFirst();
    if (!System::sendMailTo(recipient, parser.value(subject), body, attachment)) {
        printError(u"mail: "_s + System::errorString());
        return Failure;
    }
    return Success;
}

int runQuit(const QStringList &arguments)
{
    QCommandLineParser parser;
    // The default "10" applies when --wait is absent, so the check below always has text to parse.
    const QCommandLineOption wait(u"wait"_s,
                                  u"Wait up to SECONDS for the processes to end (default 10)."_s,
                                  u"SECONDS"_s, u"10"_s);
    parser.addOption(wait);
    parser.addPositionalArgument(u"APP"_s,
                                 u"The application: its program or desktop-entry name."_s);
    const Parsed parsed =
        parse(parser, arguments, u"quit"_s,
              u"Asks every process of the application that belongs to you to quit (SIGTERM), "
              "then waits for them to end. Letter case is ignored in APP. Exits with 1 when none "
              "was running or some still run after the wait."_s,
              {u"APP"_s});
    if (!parsed.ok)
        return parsed.exitCode;
    qint32 seconds = 0;
    // Rejects text that is not a 32-bit integer and rejects negatives; "0" is accepted.
    if (!toInt32(parser.value(wait), seconds) || seconds < 0) {
        printError(u"quit: --wait takes a whole number of seconds, 0 or more"_s);
        return UsageError;
    }
    const QString application = parser.positionalArguments().constFirst();
    // An empty APP is refused before any process is looked up.
    if (application.isEmpty()) {
        printError(u"quit: APP is empty (see quarvel quit --help)"_s);
        return UsageError;
    }
    QList<qint64> found;
    QList<qint64> left;
    // A false return means the operation itself failed; otherwise found and left are filled, and
    // the code below reads them as the matched processes and those still running after the wait.
    if (!System::terminateApp(application, seconds, &found, &left)) {
        printError(u"quit: %1: %2"_s.arg(shortened(application), System::errorString()));
        return Failure;
    }
    // Finding nothing to quit counts as a failure, as the help text promises.
    if (found.isEmpty()) {
        printError(u"quit: %1: no process of yours is running"_s.arg(shortened(application)));
        return Failure;
    }
    if (!left.isEmpty()) {
        QStringList ids;
        for (qint64 pid : std::as_const(left))
            ids.append(QString::number(pid));
        // With 1 of 3 processes still running after 10 s, the message reads "quit: APP: 1 of 3
        // processes still running after 10 s (PID)".
        printError(u"quit: %1: %2 of %3 processes still running after %4 s (%5)"_s.arg(
            shortened(application), QString::number(left.size()), QString::number(found.size()),
            QString::number(seconds), ids.join(u", "_s)));
        return Failure;
    }
    return Success;
}

int runScript(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Parameters may start with '-': after FILE, every argument is positional.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addPositionalArgument(u"FILE"_s, u"A Lua script."_s);
    parser.addPositionalArgument(u"HANDLER"_s, u"The function to call (lower-cased)."_s);
    parser.addPositionalArgument(u"PARAMETER"_s, u"Texts passed to it, in order."_s,
                                 u"[PARAMETER...]"_s);
    const Parsed parsed = parse(
        parser, arguments, u"script"_s,
        u"Calls a handler of a Lua script with text parameters and prints its result list as "
        "JSON: strings and numbers as strings, nested lists as arrays. When the script cannot "
        "be loaded or the handler fails, prints null and exits with 1."_s,
        {u"FILE"_s, u"HANDLER"_s, u"PARAMETER..."_s});
    if (!parsed.ok)
        return parsed.exitCode;

    const QStringList positional = parser.positionalArguments();
    // The script path, the handler name and every argument after them go to
    // System::executeAppleScript; an empty optional marks failure.
    const std::optional<QVariantList> result =
        System::executeAppleScript(positional.at(0), positional.at(1), positional.mid(2));
    if (!result) {
        // null goes to standard output before the error, so standard output carries one JSON value
        // even on failure.
        print(u"null\n"_s);
        // If FILE is a regular file, the failure is blamed on the handler along with
        // System::errorString; otherwise the message explains why FILE cannot be read.
        if (QFileInfo(positional.at(0)).isFile())
            printError(
                u"script: %1 failed: %2"_s.arg(shortened(positional.at(1)), System::errorString()));
        else
            printError(describeReadFailure(positional.at(0)));
        return Failure;
    }
    // Compact JSON fits on one line, e.g. ["a",["b","c"]], followed by a newline.
    print(QString::fromUtf8(
              QJsonDocument(QJsonArray::fromVariantList(*result)).toJson(QJsonDocument::Compact)) +
          u'\n');
    return Success;
}

// The entry points the tool looks up when it loads this module.
int quarvelRunMail(const QStringList &arguments)
{
    return runMail(arguments);
}

int quarvelRunQuit(const QStringList &arguments)
{
    return runQuit(arguments);
}

int quarvelRunScript(const QStringList &arguments)
{
    return runScript(arguments);
}
