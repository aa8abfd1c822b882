// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/private/ChildProcess.h>

#include <QFile>

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char **environ;

namespace ChildProcess {

std::optional<qint64> spawn(const QString &program, const QStringList &arguments)
{
    const QByteArray path = QFile::encodeName(program);
    if (path.isEmpty())
        return std::nullopt;
    std::vector<QByteArray> encoded;
    encoded.reserve(arguments.size() + 1);
    encoded.push_back(path);
    for (const QString &argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    argv.reserve(encoded.size() + 1);
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawn(&pid, path.constData(), nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    return qint64(pid);
}

int wait(qint64 pid)
{
    int status = 0;
    pid_t result = 0;
    do {
        result = ::waitpid(pid_t(pid), &status, 0);
    } while (result < 0 && errno == EINTR);
    if (result != pid_t(pid) || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void release(qint64 pid)
{
    // One small thread per launch: launches are rare, and waitpid for this
    // very child never collects another of the application's children.
    std::thread([pid] { wait(pid); }).detach();
}

} // namespace ChildProcess
