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

// The programs that the desktop entries called `name` start: for each
// *.desktop file under `applicationFolders` (subfolders included) whose
// Name, any localized Name, or file name without ".desktop" equals `name`,
// the file name of its Exec program (after an "env VAR=value" prefix) and of
// its TryExec program.
QStringList desktopEntryPrograms(const QString &name, const QStringList &applicationFolders);

// The ids of the running processes of the current user that belong to
// `name`: the file name of the process's executable, or its process name
// (the kernel keeps the first 15 bytes of it), equals `name` or one of the
// desktop-entry programs above. This process and processes that have ended
// but are not yet reaped are never included.
QList<qint64> find(const QString &name, const QStringList &applicationFolders);

// The same, with the desktop-entry programs of `name` known already (a caller
// that asks again and again reads the entries once).
QList<qint64> findWithPrograms(const QString &name, const QStringList &desktopEntryPrograms);

} // namespace ApplicationProcesses
