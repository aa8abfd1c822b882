// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CommandLine.h"

#include "AtomicOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace CommandLine {

namespace {

// Qt shows an option's value as "--name <NAME>"; the tool's usage lines and
// README write "--name NAME". The brackets give way to spaces, so the
// descriptions stay in their column.
QString plainValueNames(QString help)
{
    // A value name followed by spaces keeps its column: the two brackets become two more spaces,
    // so "--index <PATH>   The…" becomes "--index PATH     The…".
    static const QRegularExpression padded(u"<([A-Z][A-Z0-9_/-]*)>( +)"_s);
    // A value name that ends a line, with its description on the next line, just loses its
    // brackets.
    static const QRegularExpression lineEnd(u"<([A-Z][A-Z0-9_/-]*)>$"_s,
                                            QRegularExpression::MultilineOption);
    help.replace(padded, u"\\1\\2  "_s);
    help.replace(lineEnd, u"\\1"_s);
    return help;
}

// Qt wraps the descriptions of options and arguments, but a line may come
// out a column wider than 79; each description is wrapped again in its column.
QString rewrappedDescriptions(const QString &help)
{
    // Matches an entry line: two spaces, a name, a gap of at least two spaces, then the
    // description; the length of the first capture is the description's column.
    static const QRegularExpression entry(u"^(  \\S.*?\\s{2,})(\\S.*)$"_s);
    const QStringList lines = help.split(u'\n');
    QStringList result;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = entry.match(lines.at(i));
        if (!match.hasMatch()) {
            result.append(lines.at(i));
            continue;
        }
        const qsizetype column = match.capturedLength(1);
        const QString indent(column, u' ');
        QString description = match.captured(2);
        // Lines indented to the column with a non-space character there carry on the description
        // and are joined to it; lines indented deeper are left as they are.
        while (i + 1 < lines.size() && lines.at(i + 1).startsWith(indent) &&
               lines.at(i + 1).size() > column && lines.at(i + 1).at(column) != u' ')
            description += u' ' + lines.at(++i).mid(column);
        // Rewrapped to fit 79 columns: the first part follows the name, the rest are indented to
        // the description's column.
        const QStringList parts = wrapped(description, 79 - column).split(u'\n');
        result.append(match.captured(1) + parts.constFirst());
        for (const QString &part : parts.mid(1))
            result.append(indent + part);
    }
    return result.join(u'\n');
}

} // namespace

void printError(const QString &message)
{
    std::fprintf(stderr, "quarvel: %s\n", message.toLocal8Bit().constData());
    // Flushed at once, so errors keep their order with what print() writes to stdout.
    std::fflush(stderr);
}

void print(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

// Turns library text into the tool's message style: it trims the text, drops one final period but
// keeps "..", and lowercases the first letter unless the first word is all capitals; "No such file
// or directory." becomes "no such file or directory", while "EOF reached." keeps "EOF" (and "A"
// stays as it is).
QString messageStyle(const QString &text)
{
    QString result = text.trimmed();
    if (result.endsWith(u'.') && !result.endsWith(u".."_s))
        result.chop(1);
    const qsizetype wordEnd = result.indexOf(u' ');
    const QString firstWord = result.left(wordEnd < 0 ? result.size() : wordEnd);
    if (!firstWord.isEmpty() && firstWord.at(0).isUpper() && firstWord != firstWord.toUpper())
        result[0] = result.at(0).toLower();
    return result;
}

QString systemErrorText(int error)
{
    return messageStyle(QString::fromLocal8Bit(std::strerror(error)));
}

// `length` counts the ellipsis: with 5, "abcdefg" becomes "abcd…".
QString shortened(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    return text.left(length - 1) + u'\u2026';
}

// Wraps each paragraph (split on '\n') at `width`, and `indent` starts every line but the first
// one made and empty ones; a word longer than the width gets a line of its own.
QString wrapped(const QString &text, qsizetype width, const QString &indent)
{
    QStringList lines;
    for (const QString &paragraph : text.split(u'\n')) {
        QString line;
        for (const QString &word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            const QString prefix = lines.isEmpty() ? QString() : indent;
            // Breaks before a word that would make the line longer than the width: at width 10,
            // "aaaa bbbb" is 9 characters and " cccc" would make it 14, so "cccc" starts the next
            // line.
            if (!line.isEmpty() && prefix.size() + line.size() + 1 + word.size() > width) {
                lines.append(prefix + line);
                line.clear();
            }
            line += (line.isEmpty() ? QString() : u" "_s) + word;
        }
        lines.append((lines.isEmpty() || line.isEmpty() ? QString() : indent) + line);
    }
    return lines.join(u'\n');
}

Parsed parse(QCommandLineParser &parser, const QStringList &arguments, const QString &command,
             const QString &description, const QStringList &positionalNames)
{
    parser.setApplicationDescription(wrapped(description));
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Show this help and exit."_s);
    parser.addOption(help);
    // A single dash before a word makes it a long option, so "-help" is read as "--help" rather
    // than as the letters h, e, l, p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);

    // QCommandLineParser names the program in its usage line; name the command too.
    QStringList forParser = arguments;
    // For example, "quarvel index DIR" with the command "catalogue index" becomes "quarvel
    // catalogue index DIR", which is how the parser names the program in its messages.
    forParser.removeAt(1);
    forParser[0] = u"quarvel "_s + command;

    Parsed result;
    if (!parser.parse(forParser)) {
        printError(command + u": "_s + messageStyle(parser.errorText()) + u" (see quarvel "_s +
                   command + u" --help)"_s);
        result.exitCode = UsageError;
        return result;
    }
    // `ok` stays false after help is printed, so the caller returns Success without running the
    // command.
    if (parser.isSet(help)) {
        QString text = rewrappedDescriptions(plainValueNames(parser.helpText()));
        // The usage line names the program as it was started; show the command.
        const QString started = QCoreApplication::arguments().value(0);
        text.replace(u"Usage: "_s + started, u"Usage: quarvel "_s + command);
        print(text);
        result.exitCode = Success;
        return result;
    }
    const QStringList positional = parser.positionalArguments();
    // A last name ending in "..." allows any number of arguments after the fixed ones; otherwise
    // the count must match exactly. {"DIR..."} accepts any count, zero included, while {"INPUT",
    // "OUTPUT"} needs exactly two.
    const bool anyMore = !positionalNames.isEmpty() && positionalNames.last().endsWith(u"..."_s);
    const QStringList fixedNames =
        anyMore ? positionalNames.first(positionalNames.size() - 1) : positionalNames;
    if (anyMore ? positional.size() < fixedNames.size() : positional.size() != fixedNames.size()) {
        const QString expected =
            fixedNames.isEmpty() ? u"no arguments"_s : fixedNames.join(QLatin1Char(' '));
        printError(command + u": expected "_s + expected + u" (see quarvel "_s + command +
                   u" --help)"_s);
        result.exitCode = UsageError;
        return result;
    }
    result.ok = true;
    return result;
}

bool toInt32(const QString &text, qint32 &value)
{
    bool ok = false;
    // Parsed as 64 bits and then checked against the 32-bit range, so "3000000000" is refused
    // rather than wrapped around; on failure `value` is left as it was.
    const qint64 number = text.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<qint32>::min() ||
        number > std::numeric_limits<qint32>::max())
        return false;
    value = qint32(number);
    return true;
}

QString describeReadFailure(const QString &path)
{
    const QFileInfo info(path);
    // The most specific reason found wins: missing, then a folder, then no read permission, and a
    // generic failure otherwise.
    if (!info.exists())
        return u"%1: no such file"_s.arg(path);
    if (info.isDir())
        return u"%1: is a folder"_s.arg(path);
    if (!info.isReadable())
        return u"%1: permission denied"_s.arg(path);
    return u"%1: cannot be read"_s.arg(path);
}

bool requireReadableFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile() && info.isReadable())
        return true;
    printError(describeReadFailure(path));
    return false;
}

QString describeOutputProblem(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return u"%1: is a folder"_s.arg(path);
    const QString folder = info.absolutePath();
    // The nearest part of the path that exists tells why the folder is missing.
    QString existing = folder;
    while (!QFileInfo::exists(existing) && existing != QDir::rootPath())
        existing = QFileInfo(existing).absolutePath();
    const QFileInfo existingInfo(existing);
    if (existingInfo.exists() && !existingInfo.isDir())
        return u"%1: %2 is not a folder"_s.arg(path, existing);
    if (existing != folder)
        return u"%1: the folder %2 does not exist"_s.arg(path, folder);
    if (!existingInfo.isWritable())
        return u"%1: the folder %2 cannot be written (permission denied)"_s.arg(path, folder);
    // Empty when the folder exists and can be written, which is when writing may be tried.
    return QString();
}

ExitCode checkOutput(const QString &command, const QString &path)
{
    // An empty path is a usage error; any other problem that AtomicOutput::problem() finds is a
    // failure.
    if (path.isEmpty()) {
        printError(u"%1: OUTPUT is empty (see quarvel %1 --help)"_s.arg(command));
        return UsageError;
    }
    const QString problem = AtomicOutput::problem(path);
    if (!problem.isEmpty()) {
        printError(problem);
        return Failure;
    }
    return Success;
}

} // namespace CommandLine
