// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The [Desktop Entry] group of an XDG desktop entry file: the keys the
// library looks at, as written (no field codes or quoting undone).
struct DesktopEntry
{
    QString type;
    QString name;
    QStringList localizedNames; // Name[xx]=
    QString exec;
    QString tryExec;
    bool hidden = false;

    // The Exec line split into arguments, with its escapes and quoting undone,
    // up to its first field code (%f, %U, ...: what the launcher passes in
    // its place is not known); "%%" gives "%". Empty for an Exec line that
    // is not well formed (an unclosed quote).
    QStringList execArguments() const;

    // The entry in the file at `path`; nothing when it cannot be read or is
    // far too large to be a desktop entry.
    static std::optional<DesktopEntry> read(const QString &path);
};
