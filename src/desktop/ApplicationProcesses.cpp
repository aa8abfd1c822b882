// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/ApplicationProcesses.h>
#include <Quarvel/private/DesktopEntry.h>
#include <Quarvel/private/UserProcesses.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The kernel keeps this many bytes of a process name.
constexpr qsizetype kProcessNameBytes = 15;

// Programs that run what their arguments say: every "python3" of the user
// is not the application one desktop entry starts with "python3 notes.py".
bool isInterpreterOrLauncher(const QString &program)
{
    // Whole names only, with case counted, and any trailing digits and dots allowed, so "python3"
    // and "python3.12" match but "pythonista" does not.
    static const QRegularExpression known(
        uR"(^(sh|bash|dash|zsh|ksh|mksh|fish|csh|tcsh|busybox|python|pypy|perl|ruby|node|nodejs|)"
        uR"(lua|luajit|php|tclsh|wish|gjs|java|mono|dotnet|flatpak|snap|wine|wine64|env|nice|)"
        uR"(ionice|nohup|taskset|setsid|firejail|bwrap|systemd-run|sudo|pkexec|electron)[0-9.]*$)"_s);
    return known.match(program).hasMatch();
}

// The arguments of an Exec line past an "env -u NAME VAR=value ..." prefix.
QStringList withoutEnv(QStringList arguments)
{
    // Only an Exec line whose program is named env is changed; any other list is returned as it
    // is.
    if (arguments.isEmpty() || QFileInfo(arguments.first()).fileName() != u"env"_s)
        return arguments;
    arguments.removeFirst();
    while (!arguments.isEmpty()) {
        const QString &first = arguments.first();
        // Options that take a value remove two arguments, the option here and its value below; a
        // VAR=value or any other dash option removes one. The first other argument is the command:
        // "env -u X A=1 notes" leaves "notes".
        if (first == u"-u"_s || first == u"-C"_s || first == u"--unset"_s || first == u"--chdir"_s)
            arguments.removeFirst(); // the option's value follows
        else if (!first.contains(u'=') && !first.startsWith(u'-'))
            break;
        arguments.removeFirst();
    }
    return arguments;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QByteArray readFile(const QByteArray &path)
{
    // One read of at most 1024 bytes: the name and state letter come first in the stat line.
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
    // A file that cannot be read or parsed leaves ended true, so a process that went away is
    // passed over.
    ProcessState state;
    const QByteArray stat = readFile("/proc/" + QByteArray::number(pid) + "/stat");
    // The name runs from the first '(' to the last ')', so a ')' inside it does not cut it short;
    // the state letter is two bytes past the last ')'.
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    if (open < 0 || close < open || close + 2 >= stat.size())
        return state;
    state.processName = stat.mid(open + 1, close - open - 1);
    const char letter = stat.at(close + 2);
    // Zombie and dead processes count as ended.
    state.ended = letter == 'Z' || letter == 'X' || letter == 'x';
    return state;
}

bool matchesProcessName(const QByteArray &processName, const QString &name)
{
    const QByteArray wanted = name.toUtf8();
    // The kernel's name is cut to 15 bytes, so a wanted name longer than that is matched on its
    // first 15 bytes against a name of exactly 15: "libreoffice-writer" matches "libreoffice-wri".
    if (wanted.size() > kProcessNameBytes && processName.size() == kProcessNameBytes)
        return sameName(QString::fromUtf8(processName),
                        QString::fromUtf8(wanted.left(kProcessNameBytes)));
    return sameName(QString::fromUtf8(processName), name);
}

// The arguments a process was started with, from /proc/PID/cmdline (its first
// 64 KiB: enough for any command line a desktop entry holds).
QStringList readCommandLine(qint64 pid)
{
    QStringList arguments;
    const QByteArray path = "/proc/" + QByteArray::number(pid) + "/cmdline";
    const int file = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return arguments;
    // Read in a loop, since one read may return less than the whole file.
    QByteArray bytes(64 * 1024, Qt::Uninitialized);
    qsizetype length = 0;
    while (length < bytes.size()) {
        const ssize_t got = ::read(file, bytes.data() + length, std::size_t(bytes.size() - length));
        if (got <= 0)
            break;
        length += got;
    }
    ::close(file);
    bytes.truncate(length);
    for (const QByteArray &argument : bytes.split('\0'))
        arguments.append(QFile::decodeName(argument));
    arguments.removeLast(); // after the last NUL
    return arguments;
}

// Whether `arguments` starts with one of `commandLines`: the same program by
// file name (an interpreter is found on PATH or given by path), then the
// same arguments.
bool startsWithAny(const QStringList &arguments, const QList<QStringList> &commandLines)
{
    // The size test comes first, so arguments.first() is never read on an empty list; extra
    // arguments past the line's still match, as "python3 notes.py" matches "/usr/bin/python3
    // notes.py --new".
    return std::any_of(commandLines.cbegin(), commandLines.cend(), [&](const QStringList &line) {
        return arguments.size() >= line.size() &&
               QFileInfo(arguments.first()).fileName() == QFileInfo(line.first()).fileName() &&
               std::equal(line.cbegin() + 1, line.cend(), arguments.cbegin() + 1);
    });
}

} // namespace

namespace ApplicationProcesses {

Identity identify(const QString &name, const QStringList &applicationFolders)
{
    Identity identity;
    if (name.isEmpty())
        return identity;
    // The name itself is always the first program looked for.
    identity.programs.append(name);
    const auto addProgram = [&identity](const QString &path) {
        const QString program = QFileInfo(path).fileName();
        // Empty names, interpreters and launchers, and names already listed in any case are
        // skipped.
        if (!program.isEmpty() && !isInterpreterOrLauncher(program) &&
            !identity.programs.contains(program, Qt::CaseInsensitive))
            identity.programs.append(program);
    };
    for (const QString &folder : applicationFolders) {
        QDirIterator it(folder, {u"*.desktop"_s}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // An entry is taken when its file name without extension, its Name or any of its
            // localized names equals the name, case aside.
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
            // An interpreter or launcher keeps its whole command, when it has arguments, as a
            // command line to match; any other program adds its file name; TryExec adds one either
            // way.
            const QStringList command = withoutEnv(entry->execArguments());
            if (!command.isEmpty() &&
                isInterpreterOrLauncher(QFileInfo(command.first()).fileName())) {
                // The interpreter alone would match every process of it.
                if (command.size() > 1 && !identity.commandLines.contains(command))
                    identity.commandLines.append(command);
            } else if (!command.isEmpty()) {
                addProgram(command.first());
            }
            addProgram(entry->tryExec);
        }
    }
    return identity;
}

QList<qint64> find(const QString &name, const QStringList &applicationFolders)
{
    if (name.isEmpty())
        return {};
    return find(identify(name, applicationFolders));
}

QList<qint64> find(const Identity &identity)
{
    QList<qint64> found;
    // The process itself is never reported.
    const qint64 self = ::getpid();
    for (const UserProcesses::Process &process : UserProcesses::list()) {
        if (process.pid == self)
            continue;
        const ProcessState state = readProcessState(process.pid);
        if (state.ended)
            continue;
        const QString executableName = QFileInfo(process.executable).fileName();
        // A process is found by its executable's file name or its kernel name, or failing both by
        // its command line, which is read only when the identity has command lines.
        const bool named = std::any_of(
            identity.programs.cbegin(), identity.programs.cend(), [&](const QString &n) {
                return sameName(executableName, n) || matchesProcessName(state.processName, n);
            });
        if (named || (!identity.commandLines.isEmpty() &&
                      startsWithAny(readCommandLine(process.pid), identity.commandLines)))
            found.append(process.pid);
    }
    // Sorted by process id, so the order does not depend on how the processes were listed.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace ApplicationProcesses
