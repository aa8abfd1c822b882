// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "Passphrase.h"

#include "CommandLine.h"
#include "MemoryFile.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include <signal.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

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
    const bool opened =
        path == u"-"_s ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    if (!opened) {
        printError(u"cannot read the passphrase file %1: %2"_s.arg(
            path, CommandLine::messageStyle(file.errorString())));
        return std::nullopt;
    }
    return firstLine(file.readAll());
}

// Echo stays off only while the passphrase is typed: the terminal's settings
// come back on every way out, the signals that end or stop the tool
// included.
class SilentTerminal
{
public:
    SilentTerminal()
    {
        if (tcgetattr(STDIN_FILENO, &s_saved) != 0)
            return;
        s_silent = s_saved;
        s_silent.c_lflag &= ~tcflag_t(ECHO);
        s_silent.c_lflag |= ECHONL;
        struct sigaction action
        {
        };
        action.sa_handler = restoreAndResend;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            // A signal the tool was started to ignore stays ignored.
            sigaction(kSignals[i], nullptr, &m_previous[i]);
            if (m_previous[i].sa_handler != SIG_IGN)
                sigaction(kSignals[i], &action, nullptr);
        }
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &s_silent);
        m_active = true;
    }
    ~SilentTerminal()
    {
        if (!m_active)
            return;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &s_saved);
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    SilentTerminal(const SilentTerminal &) = delete;
    SilentTerminal &operator=(const SilentTerminal &) = delete;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT};

    // Only async-signal-safe calls: the settings are restored, then the
    // signal does what it would have done. A stopped tool turns echo off
    // again when it continues.
    static void restoreAndResend(int signal)
    {
        const int savedErrno = errno;
        if (signal == SIGCONT) {
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &s_silent);
        } else {
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &s_saved);
            struct sigaction action
            {
            };
            action.sa_handler = SIG_DFL;
            sigemptyset(&action.sa_mask);
            sigaction(signal, &action, nullptr);
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, signal);
            sigprocmask(SIG_UNBLOCK, &set, nullptr);
            ::kill(::getpid(), signal);
            // Back here only after a stop: catch the next one too.
            action.sa_handler = restoreAndResend;
            sigaction(signal, &action, nullptr);
        }
        errno = savedErrno;
    }

    static inline termios s_saved{};
    static inline termios s_silent{};
    struct sigaction m_previous[std::size(kSignals)]{};
    bool m_active = false;
};

// Reads one line from the terminal with echo turned off; nothing at the end
// of input (Ctrl-D).
std::optional<QString> prompt(const char *question)
{
    std::fputs(question, stderr);
    std::fflush(stderr);
    std::string line;
    bool read = false;
    {
        const SilentTerminal silent;
        read = bool(std::getline(std::cin, line));
    }
    if (!read) {
        std::fputc('\n', stderr);
        printError(u"no passphrase given"_s);
        return std::nullopt;
    }
    return firstLine(QByteArray::fromStdString(line));
}

} // namespace

QCommandLineOption fileOption()
{
    return QCommandLineOption(u"passphrase-file"_s,
                              u"Read the passphrase from the first line of FILE "
                              "(\"-\" for standard input). Without it the "
                              "passphrase comes from QUARVEL_PASSPHRASE or a "
                              "prompt."_s,
                              u"FILE"_s);
}

void addOptions(QCommandLineParser &parser)
{
    parser.addOption(fileOption());
}

Result obtain(const QCommandLineParser &parser, Purpose purpose)
{
    Result result;
    if (parser.isSet(fileOption().names().constFirst())) {
        if (parser.value(fileOption().names().constFirst()) == u"-"_s &&
            MemoryFile::isStandardInputTaken()) {
            printError(u"standard input cannot give both the passphrase and the document: use "
                       "--passphrase-file FILE or %1"_s.arg(QLatin1String(kEnvironmentVariable)));
            result.exitCode = CommandLine::UsageError;
            return result;
        }
        result.passphrase = readFromFile(parser.value(fileOption().names().constFirst()));
        result.exitCode = CommandLine::Failure;
    } else if (qEnvironmentVariableIsSet(kEnvironmentVariable)) {
        result.passphrase = qEnvironmentVariable(kEnvironmentVariable);
    } else if (isatty(STDIN_FILENO)) {
        result.passphrase = prompt("Passphrase: ");
        if (result.passphrase && purpose == Purpose::Seal) {
            const std::optional<QString> again = prompt("Repeat the passphrase: ");
            if (!again) {
                result.passphrase.reset();
            } else if (again != result.passphrase) {
                printError(u"the two passphrases differ"_s);
                result.passphrase.reset();
            }
        }
        result.exitCode = CommandLine::Failure;
    } else {
        printError(u"no passphrase: use --passphrase-file FILE or set %1"_s.arg(
            QLatin1String(kEnvironmentVariable)));
        result.exitCode = CommandLine::UsageError;
        return result;
    }

    // An envelope sealed with an empty passphrase opens for anyone; opening
    // one that was made so elsewhere stays possible.
    if (result.passphrase && purpose == Purpose::Seal && result.passphrase->isEmpty()) {
        printError(u"cannot seal with an empty passphrase"_s);
        result.passphrase.reset();
        result.exitCode = CommandLine::Failure;
        return result;
    }
    if (result.passphrase) {
        for (const QChar c : *result.passphrase) {
            if (c.unicode() > 0x7f) {
                printError(u"the passphrase must be made of ASCII characters"_s);
                result.passphrase.reset();
                result.exitCode = CommandLine::Failure;
                break;
            }
        }
    }
    return result;
}

} // namespace Passphrase
