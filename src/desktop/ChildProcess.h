// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Programs started as direct children of this process, so that the caller
// can wait for exactly the child it started.
namespace ChildProcess {

// Starts `program` (a path, not looked up on PATH) with `arguments`, both
// passed in the file-system encoding, with no shell. The child's process id,
// or nothing when it could not be started.
std::optional<qint64> spawn(const QString &program, const QStringList &arguments);

// Waits for the child `pid` to end and returns its exit status, or -1 when
// it was killed by a signal or is not a child of this process.
int wait(qint64 pid);

// Lets the child `pid` run on without anyone waiting for it: it is collected
// in the background when it ends, so it leaves no zombie behind.
void release(qint64 pid);

} // namespace ChildProcess
