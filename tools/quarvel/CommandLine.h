#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// What the tool's commands share: exit codes, messages and argument parsing.
namespace CommandLine {

enum ExitCode { Success = 0, Failure = 1, UsageError = 2 };

// One line on stderr, prefixed with "quarvel: ".
void printError(const QString &message);
void print(const QString &text); // stdout, as given

// Result of parsing a command's arguments.
struct Parsed
{
    bool ok = false;      // continue with the command
    int exitCode = Success; // when !ok: Success after --help, UsageError otherwise
};

// Sets up --help, parses, and checks the number of positional arguments.
// `arguments` starts with the program name followed by the command.
Parsed parse(QCommandLineParser &parser, const QStringList &arguments, const QString &command,
             const QString &description, const QStringList &positionalNames);

// Parses a signed or unsigned 32-bit number given to an option.
bool toInt32(const QString &text, qint32 &value);
bool toUInt32(const QString &text, quint32 &value);

// A one-line reason why `path` cannot be read, for messages.
QString describeReadFailure(const QString &path);

// True when `path` is a readable file; otherwise prints why and gives false.
bool requireReadableFile(const QString &path);

// Why no file can be made at `path` (it is a folder, or its folder is
// missing); "" when writing it can be tried.
QString describeOutputProblem(const QString &path);

} // namespace CommandLine
