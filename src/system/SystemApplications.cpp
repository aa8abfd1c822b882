// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/IdleTime.h>

#include <Quarvel/private/DesktopEntry.h>
#include <Quarvel/private/UserProcesses.h>
#include <Quarvel/System.h>

#include <QDir>
#include <QDirIterator>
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

bool hasDesktopEntry(const QString &name)
{
    for (const QString &data : dataFolders()) {
        QDirIterator entries(data + u"/applications"_s, {u"*.desktop"_s}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QFileInfo entry = entries.nextFileInfo();
            // Only applications count, and not one marked Hidden (deleted).
            const std::optional<DesktopEntry> desktopEntry = DesktopEntry::read(entry.filePath());
            if (!desktopEntry || desktopEntry->type != u"Application"_s || desktopEntry->hidden)
                continue;
            if (entry.completeBaseName().compare(name, Qt::CaseInsensitive) == 0 ||
                desktopEntry->name.compare(name, Qt::CaseInsensitive) == 0)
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
