// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/private/ChildProcess.h>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace ChildProcess {

namespace {

// An argument vector in the file-system encoding, for posix_spawn.
class ArgumentVector
{
public:
    ArgumentVector(const QByteArray &path, const QStringList &arguments)
    {
        m_encoded.reserve(arguments.size() + 1);
        m_encoded.push_back(path);
        for (const QString &argument : arguments)
            m_encoded.push_back(QFile::encodeName(argument));
        m_argv.reserve(m_encoded.size() + 1);
        for (QByteArray &argument : m_encoded)
            m_argv.push_back(argument.data());
        m_argv.push_back(nullptr);
    }
    char *const *data() const { return m_argv.data(); }

private:
    std::vector<QByteArray> m_encoded;
    std::vector<char *> m_argv;
};

int waitForStatus(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// Reads what `fd` holds now into `into`; false at its end (or an error).
bool readAvailable(int fd, QByteArray &into, qint64 &room)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            // Past the room, the rest is not kept: the caller stops the program.
            into.append(buffer, qsizetype(std::min<qint64>(got, std::max<qint64>(room, 0))));
            room -= got;
            if (room < 0)
                return true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 && errno == EAGAIN;
    }
}

} // namespace

std::optional<qint64> spawn(const QString &program, const QStringList &arguments)
{
    const QByteArray path = QFile::encodeName(program);
    if (path.isEmpty())
        return std::nullopt;
    const ArgumentVector argv(path, arguments);
    pid_t pid = 0;
    if (posix_spawn(&pid, path.constData(), nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    return qint64(pid);
}

std::optional<Outcome> run(const QString &program, const QStringList &arguments, qint64 maxOutput,
                           QString *error)
{
    const QByteArray path = QFile::encodeName(program);
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC | O_NONBLOCK) != 0 || ::pipe2(err, O_CLOEXEC | O_NONBLOCK) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        for (int fd : {out[0], out[1], err[0], err[1]})
            if (fd >= 0)
                ::close(fd);
        return std::nullopt;
    }
    // The program's ends block, as programs expect.
    ::fcntl(out[1], F_SETFL, 0);
    ::fcntl(err[1], F_SETFL, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    const ArgumentVector argv(path, arguments);
    pid_t pid = 0;
    const int started =
        posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (started != 0) {
        ::close(out[0]);
        ::close(err[0]);
        *error = QString::fromLocal8Bit(std::strerror(started));
        return std::nullopt;
    }

    Outcome outcome;
    qint64 room = maxOutput;
    // The program's end is watched too: a program it started in the
    // background (a mail client) may hold the output open for hours.
    const int ended = int(::syscall(SYS_pidfd_open, pid, 0));
    pollfd watched[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {ended, POLLIN, 0}};
    bool gone = false;
    while (room >= 0 && !gone && (watched[0].fd >= 0 || watched[1].fd >= 0)) {
        if (::poll(watched, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        gone = ended >= 0 && (watched[2].revents & POLLIN) != 0;
        for (int i = 0; i < 2; ++i) {
            if (watched[i].fd < 0 || (watched[i].revents == 0 && !gone))
                continue;
            QByteArray &into = i == 0 ? outcome.standardOutput : outcome.standardError;
            if (!readAvailable(watched[i].fd, into, room))
                watched[i].fd = -1; // at its end: poll skips negative descriptors
        }
    }
    if (room < 0) {
        outcome.tooMuchOutput = true;
        ::kill(pid, SIGKILL);
    }
    for (int fd : {out[0], err[0], ended})
        if (fd >= 0)
            ::close(fd);
    outcome.status = waitForStatus(pid);
    return outcome;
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
