// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/DesktopEntry.h>

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Desktop entries are a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxDesktopEntrySize = 1024 * 1024;

} // namespace

std::optional<DesktopEntry> DesktopEntry::read(const QString &path)
{
    QFile file(path);
    if (file.size() > kMaxDesktopEntrySize || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    DesktopEntry entry;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // The actions' groups follow; their names are not the entry's.
            if (inMainGroup)
                break;
            inMainGroup = line == u"[Desktop Entry]"_s;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inMainGroup || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == u"Type"_s)
            entry.type = value;
        else if (key == u"Name"_s)
            entry.name = value;
        else if (key.startsWith(u"Name["_s) && key.endsWith(u']'))
            entry.localizedNames.append(value);
        else if (key == u"Exec"_s)
            entry.exec = value;
        else if (key == u"TryExec"_s)
            entry.tryExec = value;
        else if (key == u"Hidden"_s)
            entry.hidden = value == u"true"_s;
    }
    return entry;
}
