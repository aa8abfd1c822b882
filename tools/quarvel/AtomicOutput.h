// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QString>

#include <functional>

// The one way a command writes its output, which appears whole or not at all.
// The command writes everything to path(), then commit() puts it in place:
// - a file, or a link to one (followed to its target, as a shell redirection
//   does): path() is a temporary file (mode 0600) beside the target, renamed
//   over it, so a failed command leaves an existing target untouched and the
//   link in place;
// - "-" (standard output), a character device, a fifo or a socket: path() is
//   a file in memory whose content commit() writes there directly; such an
//   output is never replaced.
// Without commit() nothing is written and the temporary file is removed.
class AtomicOutput
{
public:
    explicit AtomicOutput(const QString &destination);
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput &) = delete;
    AtomicOutput &operator=(const AtomicOutput &) = delete;

    // Why no output can be written at `destination` ("" when it can be
    // tried): checked before any other work.
    static QString problem(const QString &destination);

    // True when `destination` is written directly rather than replaced.
    static bool writesDirectly(const QString &destination);

    // Creates the place to write; false with a reason otherwise.
    bool prepare(QString *error);
    QString path() const { return m_path; }
    bool commit(QString *error);

    // True when the output is this process's standard output ("-",
    // /dev/stdout, ...), where the command must print nothing else.
    bool isStandardOutput() const;

private:
    bool commitToFile(QString *error);
    bool commitDirectly(QString *error);

    QString m_destination;
    QString m_target; // a file destination with its links followed
    QString m_path;
    int m_memoryFile = -1;
};

// Writes a command's output at `destination`: `produce` writes all of it to
// the path it is given and prints why when it cannot. Prints the failures of
// the output itself; true when the output is in place.
bool writeOutput(const QString &destination,
                 const std::function<bool(const QString &path)> &produce);
