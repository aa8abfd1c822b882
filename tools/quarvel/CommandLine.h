// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <cerrno>

// What the tool's commands share: exit codes, messages and argument parsing.
namespace CommandLine {

enum ExitCode
{
    Success = 0,
    Failure = 1,
    UsageError = 2
};

// Messages are lower-case and end without a full stop: "quarvel: letter.qvd:
// no such file". printError writes one such line on stderr, prefixed with
// "quarvel: ".
void printError(const QString &message);
void print(const QString &text); // stdout, as given

// A text from Qt or the C library ("Unknown option 'x'.", "Permission
// denied") in the tool's message style: first letter in lower case unless the
// first word is an acronym, no full stop at the end.
QString messageStyle(const QString &text);
// The C library's text for `error` (errno by default) in that style.
QString systemErrorText(int error = errno);

// `text` cut to `length` characters with an ellipsis, for echoing what the
// user gave (an expression, a key) in a one-line message.
QString shortened(const QString &text, qsizetype length = 60);

// `text` wrapped at spaces into lines of at most `width` columns; each line
// after the first starts with `indent`. Existing line breaks are kept.
QString wrapped(const QString &text, qsizetype width = 79, const QString &indent = QString());

// Result of parsing a command's arguments.
struct Parsed
{
    bool ok = false;        // continue with the command
    int exitCode = Success; // when !ok: Success after --help, UsageError otherwise
};

// Sets up --help, parses, and checks the number of positional arguments: one
// for each of `positionalNames`, or, when the last name ends in "...", any
// number in its place. `arguments` starts with the program name followed by
// the command. The help shows `description` wrapped and option values as
// "--name NAME".
Parsed parse(QCommandLineParser &parser, const QStringList &arguments, const QString &command,
             const QString &description, const QStringList &positionalNames);

// Parses a signed 32-bit number given to an option.
bool toInt32(const QString &text, qint32 &value);

// A one-line reason why `path` cannot be read, for messages.
QString describeReadFailure(const QString &path);

// True when `path` is a readable file; otherwise prints why and gives false.
bool requireReadableFile(const QString &path);

// Why no file can be made at `path` (it is a folder; its folder is missing,
// is not a folder or cannot be written); "" when writing it can be tried.
QString describeOutputProblem(const QString &path);

// Checks the OUTPUT argument of `command` before any other work: an empty one
// is a usage error, one that cannot be made a failure (after a message).
// Success when writing it can be tried.
ExitCode checkOutput(const QString &command, const QString &path);

} // namespace CommandLine
