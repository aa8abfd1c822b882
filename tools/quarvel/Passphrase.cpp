#include "Passphrase.h"

#include "CommandLine.h"

#include <QFile>

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

using CommandLine::printError;

namespace Passphrase {

namespace {

const char kEnvironmentVariable[] = "QUARVEL_PASSPHRASE";

// The first line of the text, without its line ending.
QString firstLine(const QByteArray &bytes)
{
    QByteArray line = bytes;
    const qsizetype end = line.indexOf('\n');
    if (end >= 0)
        line.truncate(end);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

std::optional<QString> readFromFile(const QString &path)
{
    QFile file(path);
    const bool opened = path == QStringLiteral("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                    : file.open(QIODevice::ReadOnly);
    if (!opened) {
        printError(QStringLiteral("cannot read the passphrase file %1: %2")
                       .arg(path, CommandLine::messageStyle(file.errorString())));
        return std::nullopt;
    }
    return firstLine(file.readAll());
}

// Reads one line from the terminal with echo turned off.
std::optional<QString> prompt(const char *question)
{
    std::fputs(question, stderr);
    std::fflush(stderr);
    termios saved{};
    const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        silent.c_lflag |= ECHONL;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    std::string line;
    const bool read = bool(std::getline(std::cin, line));
    if (terminal)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    if (!read)
        return std::nullopt;
    return firstLine(QByteArray::fromStdString(line));
}

} // namespace

QCommandLineOption fileOption()
{
    return QCommandLineOption(QStringLiteral("passphrase-file"),
                              QStringLiteral("Read the passphrase from the first line of FILE "
                                             "(\"-\" for standard input). Without it the "
                                             "passphrase comes from QUARVEL_PASSPHRASE or a "
                                             "prompt."),
                              QStringLiteral("FILE"));
}

void addOptions(QCommandLineParser &parser)
{
    parser.addOption(fileOption());
}

Result obtain(const QCommandLineParser &parser, Purpose purpose)
{
    Result result;
    if (parser.isSet(fileOption().names().constFirst())) {
        result.passphrase = readFromFile(parser.value(fileOption().names().constFirst()));
        result.exitCode = CommandLine::Failure;
    } else if (qEnvironmentVariableIsSet(kEnvironmentVariable)) {
        result.passphrase = qEnvironmentVariable(kEnvironmentVariable);
    } else if (isatty(STDIN_FILENO)) {
        result.passphrase = prompt("Passphrase: ");
        if (result.passphrase && purpose == Purpose::Seal) {
            const std::optional<QString> again = prompt("Repeat the passphrase: ");
            if (again != result.passphrase) {
                printError(QStringLiteral("the two passphrases differ"));
                result.passphrase.reset();
            }
        }
        result.exitCode = CommandLine::Failure;
    } else {
        printError(QStringLiteral("no passphrase: use --passphrase-file FILE or set %1")
                       .arg(QLatin1String(kEnvironmentVariable)));
        result.exitCode = CommandLine::UsageError;
        return result;
    }

    // An envelope sealed with an empty passphrase opens for anyone; opening
    // one that was made so elsewhere stays possible.
    if (result.passphrase && purpose == Purpose::Seal && result.passphrase->isEmpty()) {
        printError(QStringLiteral("cannot seal with an empty passphrase"));
        result.passphrase.reset();
        result.exitCode = CommandLine::Failure;
        return result;
    }
    if (result.passphrase) {
        for (const QChar c : *result.passphrase) {
            if (c.unicode() > 0x7f) {
                printError(QStringLiteral("the passphrase must be made of ASCII characters"));
                result.passphrase.reset();
                result.exitCode = CommandLine::Failure;
                break;
            }
        }
    }
    return result;
}

} // namespace Passphrase
