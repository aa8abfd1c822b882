// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "IdleTime.h"

#include <Quarvel/System.h>
#include <Quarvel/UserProcesses.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// The user is idle after this many seconds without input (exactly this many
// is not idle yet).
constexpr double kIdleSeconds = 180.0;

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

// The application a process runs: the bundle folder when its executable lies
// in one (Some.app/Contents/MacOS/program, or Some/program beside
// Some/Info.plist), else the executable itself.
QString applicationPathOf(const QString &executable)
{
    const QString folder = QFileInfo(executable).path();
    const QString contents = QFileInfo(folder).path();
    if (QFileInfo(folder).fileName() == u"MacOS"_s &&
        QFileInfo(contents).fileName() == u"Contents"_s && isFile(contents + u"/Info.plist"_s))
        return QFileInfo(contents).path();
    if (isFile(folder + u"/Info.plist"_s))
        return folder;
    return executable;
}

// The folders whose applications/ subfolders hold desktop entries, most
// personal first.
QStringList dataFolders()
{
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + u"/.local/share"_s;
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty())
        system = u"/usr/local/share:/usr/share"_s;
    return QStringList{home} + system.split(u':', Qt::SkipEmptyParts);
}

// The Name= of the [Desktop Entry] group of an application's desktop entry;
// nothing for another kind of entry or one marked Hidden (deleted).
std::optional<QString> desktopEntryName(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    bool inMainGroup = false;
    QString name;
    bool isApplication = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            if (inMainGroup)
                break;
            inMainGroup = line == u"[Desktop Entry]"_s;
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == u"Name"_s)
            name = value;
        else if (key == u"Type"_s)
            isApplication = value == u"Application"_s;
        else if (key == u"Hidden"_s && value == u"true"_s)
            return std::nullopt;
    }
    if (!isApplication)
        return std::nullopt;
    return name;
}

bool hasDesktopEntry(const QString &name)
{
    for (const QString &data : dataFolders()) {
        QDirIterator entries(data + u"/applications"_s, {u"*.desktop"_s}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QFileInfo entry = entries.nextFileInfo();
            const std::optional<QString> entryName = desktopEntryName(entry.filePath());
            if (!entryName)
                continue;
            if (entry.completeBaseName().compare(name, Qt::CaseInsensitive) == 0 ||
                entryName->compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

bool System::isAppRunning(const QString &path)
{
    if (path.isEmpty())
        return false;
    // /proc gives resolved paths; the caller's may go through a link.
    QStringList wanted{QDir::cleanPath(path)};
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty())
        wanted.append(canonical);
    for (const UserProcesses::Process &process : UserProcesses::list()) {
        if (process.executable.isEmpty())
            continue;
        const QString application = applicationPathOf(process.executable);
        for (const QString &candidate : wanted) {
            if (application.compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

bool System::isAppInstalled(const QString &name)
{
    if (name.isEmpty())
        return false;
    if (!name.contains(u'/') && !QStandardPaths::findExecutable(name).isEmpty())
        return true;
    return hasDesktopEntry(name);
}

bool System::isUserIdle()
{
    const std::optional<double> seconds = IdleTime::secondsSinceLastInput();
    return seconds && *seconds > kIdleSeconds;
}
