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

    // The entry in the file at `path`; nothing when it cannot be read or is
    // far too large to be a desktop entry.
    static std::optional<DesktopEntry> read(const QString &path);
};
