// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/ApplicationProcesses.h>
#include <Quarvel/private/DesktopEntry.h>
#include <Quarvel/private/UserProcesses.h>

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The kernel keeps this many bytes of a process name.
constexpr qsizetype kProcessNameBytes = 15;

// The first word of an Exec line, with the desktop-entry quoting undone.
QString firstWord(const QString &line, qsizetype *end)
{
    qsizetype i = 0;
    while (i < line.size() && line.at(i).isSpace())
        ++i;
    QString word;
    if (i < line.size() && line.at(i) == u'"') {
        for (++i; i < line.size() && line.at(i) != u'"'; ++i) {
            if (line.at(i) == u'\\' && i + 1 < line.size())
                ++i;
            word += line.at(i);
        }
        ++i;
    } else {
        for (; i < line.size() && !line.at(i).isSpace(); ++i)
            word += line.at(i);
    }
    *end = i;
    return word;
}

// The file name of the program an Exec line starts, past "env VAR=value ...".
QString execProgram(QString line)
{
    qsizetype end = 0;
    QString word = firstWord(line, &end);
    if (QFileInfo(word).fileName() == u"env"_s) {
        do {
            line = line.mid(end);
            word = firstWord(line, &end);
        } while (word.contains(u'=') || word.startsWith(u'-'));
    }
    return QFileInfo(word).fileName();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QByteArray readFile(const QByteArray &path)
{
    const int file = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return QByteArray();
    char buffer[1024];
    const ssize_t length = ::read(file, buffer, sizeof buffer);
    ::close(file);
    return length > 0 ? QByteArray(buffer, length) : QByteArray();
}

struct ProcessState
{
    QByteArray processName;
    bool ended = true;
};

// /proc/<pid>/stat is "pid (name) state ...", where the name may itself hold
// spaces and parentheses.
ProcessState readProcessState(qint64 pid)
{
    ProcessState state;
    const QByteArray stat = readFile("/proc/" + QByteArray::number(pid) + "/stat");
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    if (open < 0 || close < open || close + 2 >= stat.size())
        return state;
    state.processName = stat.mid(open + 1, close - open - 1);
    const char letter = stat.at(close + 2);
    state.ended = letter == 'Z' || letter == 'X' || letter == 'x';
    return state;
}

bool matchesProcessName(const QByteArray &processName, const QString &name)
{
    const QByteArray wanted = name.toUtf8();
    if (wanted.size() > kProcessNameBytes && processName.size() == kProcessNameBytes)
        return sameName(QString::fromUtf8(processName),
                        QString::fromUtf8(wanted.left(kProcessNameBytes)));
    return sameName(QString::fromUtf8(processName), name);
}

} // namespace

namespace ApplicationProcesses {

QStringList desktopEntryPrograms(const QString &name, const QStringList &applicationFolders)
{
    QStringList programs;
    for (const QString &folder : applicationFolders) {
        QDirIterator it(folder, {u"*.desktop"_s}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString id = it.fileInfo().completeBaseName();
            const std::optional<DesktopEntry> entry = DesktopEntry::read(path);
            if (!entry)
                continue;
            const bool named =
                sameName(id, name) || sameName(entry->name, name) ||
                std::any_of(entry->localizedNames.cbegin(), entry->localizedNames.cend(),
                            [&](const QString &n) { return sameName(n, name); });
            if (!named)
                continue;
            for (const QString &line : {entry->exec, entry->tryExec}) {
                const QString program = execProgram(line);
                if (!program.isEmpty() && !programs.contains(program))
                    programs.append(program);
            }
        }
    }
    return programs;
}

QList<qint64> find(const QString &name, const QStringList &applicationFolders)
{
    if (name.isEmpty())
        return {};
    return findWithPrograms(name, desktopEntryPrograms(name, applicationFolders));
}

QList<qint64> findWithPrograms(const QString &name, const QStringList &desktopEntryPrograms)
{
    QList<qint64> found;
    if (name.isEmpty())
        return found;
    const QStringList names = QStringList{name} + desktopEntryPrograms;

    const qint64 self = ::getpid();
    for (const UserProcesses::Process &process : UserProcesses::list()) {
        if (process.pid == self)
            continue;
        const ProcessState state = readProcessState(process.pid);
        if (state.ended)
            continue;
        const QString executableName = QFileInfo(process.executable).fileName();
        const bool belongs = std::any_of(names.cbegin(), names.cend(), [&](const QString &n) {
            return sameName(executableName, n) || matchesProcessName(state.processName, n);
        });
        if (belongs)
            found.append(process.pid);
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace ApplicationProcesses
