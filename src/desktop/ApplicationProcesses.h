// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Which running processes belong to an application, named the way a user
// names it: by its program ("gedit") or by its desktop entry ("Text Editor",
// or the entry's file name "org.gnome.gedit"). Letter case is ignored.
namespace ApplicationProcesses {

// What tells an application's processes from the others.
struct Identity
{
    // Compared, letter case ignored, with the file name of a process's
    // executable and with its process name (the kernel keeps the first 15
    // bytes of it): the name asked for, and the programs its desktop entries
    // start.
    QStringList programs;
    // Desktop entries whose program is an interpreter or a launcher
    // ("python3 /opt/notes/notes.py", "sh -c ...", "flatpak run ...") say
    // nothing by the program's name: every python3 is not the application.
    // A process belongs when its command line starts with one of these (the
    // program compared by file name, the arguments exactly).
    QList<QStringList> commandLines;

    bool operator==(const Identity &) const = default;
};

// The identity of the application `name`: the name itself, and for each
// *.desktop file under `applicationFolders` (subfolders included) whose
// Name, any localized Name, or file name without ".desktop" equals `name`:
// its Exec line (after an "env VAR=value" prefix) and its TryExec program.
// An Exec line is split into arguments as desktop entries quote them, up to
// its first field code (%f, %U, ...), which stands for what a launcher
// passes. An interpreter's or launcher's line gives a command line, unless
// nothing follows the program (it would match every process of it); any
// other line gives its program's file name.
Identity identify(const QString &name, const QStringList &applicationFolders);

// The ids of the running processes of the current user that belong to
// `identity`, in increasing order. This process and processes that have
// ended but are not yet reaped are never included.
QList<qint64> find(const Identity &identity);

// find(identify(name, applicationFolders)); nothing for an empty name.
QList<qint64> find(const QString &name, const QStringList &applicationFolders);

} // namespace ApplicationProcesses
