// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Programs started as direct children of this process, so that the caller
// can wait for exactly the child it started.
namespace ChildProcess {

// Starts `program` (a path, not looked up on PATH) with `arguments`, both
// passed in the file-system encoding, with no shell. Its standard error is
// the descriptor `standardError`, or this process's own when it is -1. The
// child's process id, or nothing when it could not be started.
std::optional<qint64> spawn(const QString &program, const QStringList &arguments,
                            int standardError = -1);

// Waits for the child `pid` to end and returns its exit status, or -1 when
// it was killed by a signal or is not a child of this process.
int wait(qint64 pid);

// Lets the child `pid` run on without anyone waiting for it: it is collected
// in the background when it ends, so it leaves no zombie behind.
void release(qint64 pid);

// What a program run with run() did.
struct Outcome
{
    // Its exit status, or 128 + the signal's number when a signal ended it.
    int status = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    // It wrote more than it was allowed, and was killed.
    bool tooMuchOutput = false;
};

// Runs `program` (a path) with `arguments`, standard input from /dev/null,
// and waits for it, collecting its standard output and error as they come.
// Together they may hold `maxOutput` bytes: past that the program is killed
// (SIGKILL) and nothing more is read. A program that has ended is not waited
// for any longer, even when a program it left behind still holds its
// output open. Nothing, with `error` set, when it cannot be started.
std::optional<Outcome> run(const QString &program, const QStringList &arguments, qint64 maxOutput,
                           QString *error);

// Runs a program whose standard error is a pipe of this process's: `start`
// starts it with the pipe's writing end as its standard error and returns its
// process id (a child of this process). Each piece it writes goes to `take`
// as it comes, until the program has ended; then the program is waited for.
// Its exit status, or -1 when it could not be started or a signal ended it.
// Nothing is kept here: `take` decides what to keep of it.
int runWithErrorsTo(const std::function<std::optional<qint64>(int standardError)> &start,
                    const std::function<void(QByteArrayView)> &take);

} // namespace ChildProcess
