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

enum class Reading
{
    More,
    AtEnd,
    Stopped,
};

// Reads what the non-blocking `fd` holds now, handing each piece to `take`:
// AtEnd at its end (or an error), Stopped when `take` wants no more.
Reading readAvailable(int fd, const std::function<bool(QByteArrayView)> &take)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            if (!take(QByteArrayView(buffer, qsizetype(got))))
                return Reading::Stopped;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 && errno == EAGAIN ? Reading::More : Reading::AtEnd;
    }
}

// Reads the non-blocking pipes `pipes` as the program `pid` writes to them,
// handing what comes from pipes[i] to take(i, piece), until every pipe is at
// its end or the program has ended and what it wrote by then is read: a
// program it left behind (a mail client) may hold a pipe open for hours.
// False when `take` wanted no more, which stops the reading at once.
bool readWhileRunning(pid_t pid, const std::vector<int> &pipes,
                      const std::function<bool(std::size_t, QByteArrayView)> &take)
{
    const int ended = int(::syscall(SYS_pidfd_open, pid, 0));
    std::vector<pollfd> watched;
    for (const int fd : pipes)
        watched.push_back({fd, POLLIN, 0});
    watched.push_back({ended, POLLIN, 0}); // poll skips it when negative
    const auto anyOpen = [&watched, &pipes] {
        return std::any_of(watched.begin(), watched.begin() + qsizetype(pipes.size()),
                           [](const pollfd &entry) { return entry.fd >= 0; });
    };
    bool gone = false;
    bool stopped = false;
    while (!stopped && !gone && anyOpen()) {
        if (::poll(watched.data(), nfds_t(watched.size()), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        gone = ended >= 0 && (watched.back().revents & POLLIN) != 0;
        for (std::size_t i = 0; i < pipes.size() && !stopped; ++i) {
            if (watched[i].fd < 0 || (watched[i].revents == 0 && !gone))
                continue;
            const Reading reading = readAvailable(
                watched[i].fd, [&take, i](QByteArrayView piece) { return take(i, piece); });
            if (reading == Reading::AtEnd)
                watched[i].fd = -1;
            stopped = reading == Reading::Stopped;
        }
    }
    if (ended >= 0)
        ::close(ended);
    return !stopped;
}

} // namespace

std::optional<qint64> spawn(const QString &program, const QStringList &arguments, int standardError)
{
    const QByteArray path = QFile::encodeName(program);
    if (path.isEmpty())
        return std::nullopt;
    const ArgumentVector argv(path, arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (standardError >= 0)
        posix_spawn_file_actions_adddup2(&actions, standardError, STDERR_FILENO);
    pid_t pid = 0;
    const int started =
        posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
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
    const bool whole = readWhileRunning(
        pid, {out[0], err[0]}, [&outcome, &room](std::size_t pipe, QByteArrayView piece) {
            QByteArray &into = pipe == 0 ? outcome.standardOutput : outcome.standardError;
            // Past the room, the rest is not kept, and the program is stopped.
            into.append(
                piece.first(qsizetype(std::min<qint64>(piece.size(), std::max<qint64>(room, 0)))));
            room -= piece.size();
            return room >= 0;
        });
    if (!whole) {
        outcome.tooMuchOutput = true;
        ::kill(pid, SIGKILL);
    }
    ::close(out[0]);
    ::close(err[0]);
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

int runWithErrorsTo(const std::function<std::optional<qint64>(int standardError)> &start,
                    const std::function<void(QByteArrayView)> &take)
{
    int errors[2] = {-1, -1};
    if (::pipe2(errors, O_CLOEXEC) != 0)
        return -1;
    // This end only: the program's end blocks, as programs expect.
    ::fcntl(errors[0], F_SETFL, O_NONBLOCK);
    const std::optional<qint64> pid = start(errors[1]);
    ::close(errors[1]);
    if (pid) {
        readWhileRunning(pid_t(*pid), {errors[0]}, [&take](std::size_t, QByteArrayView piece) {
            take(piece);
            return true;
        });
    }
    ::close(errors[0]);
    return pid ? wait(*pid) : -1;
}

void release(qint64 pid)
{
    // One small thread per launch: launches are rare, and waitpid for this
    // very child never collects another of the application's children.
    std::thread([pid] { wait(pid); }).detach();
}

} // namespace ChildProcess
