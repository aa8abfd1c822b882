// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QList>
#include <QString>

// The running processes of the current user, read straight from /proc.
namespace UserProcesses {

struct Process
{
    qint64 pid = 0;
    // The path of the program the process runs. A program replaced or
    // deleted while it runs (an upgrade) keeps the path it was started from.
    // Empty when /proc does not tell (a process that has just ended).
    QString executable;
};

// Every process whose /proc folder belongs to the current user, this
// process included, in no particular order.
QList<Process> list();

} // namespace UserProcesses
