// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/ApplicationProcesses.h>
#include <Quarvel/private/ChildProcess.h>
#include <Quarvel/private/LibraryPrograms.h>
#include <Quarvel/private/ScriptHost.h>
#include <Quarvel/private/ScriptLogging.h>

#include "ScriptChannel.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace Qt::StringLiterals;

// Each call runs in a runner process of its own (the resource
// "quarvel-script-runner"): Lua runs there, and this side answers its host
// functions and holds it to the deadline. A pattern match or any other
// library function runs in C, where no instruction hook reaches; a process
// can always be killed. The runner is a small program without Qt, started
// with posix_spawn: forking a multithreaded caller to run Lua would inherit
// locks that other threads hold.

namespace {

using Clock = std::chrono::steady_clock;
using ScriptChannel::Kind;

// How many applications' identities a call keeps at the most.
constexpr qsizetype kMaxKnownApplications = 16;
// A message's room beside the texts it carries.
constexpr std::size_t kMessageOverhead = 64 * 1024;
// Results nested deeper than this are never written by the runner.
constexpr int kMaxResultDepth = 100;
// A script's file is read in pieces of this size.
constexpr qint64 kScriptReadPiece = 64 * 1024;

const QString kOutOfTime = u"the handler ran out of time"_s;

// What a call keeps between the runner's host-function calls.
struct CallState
{
    Clock::time_point deadline;
    std::size_t memory = 0;
    // The identities of the applications host.processes was asked about.
    // Scripts poll it, and reading every desktop entry on each poll is slow;
    // an entry installed while a call runs is not looked at.
    QHash<QString, ApplicationProcesses::Identity> identities;
    // Why the call must fail whatever the script does next.
    QString fatal;
};

using Values = std::vector<std::string>;

std::string integer(qint64 value)
{
    return 'i' + std::to_string(value);
}

std::string text(const QByteArray &bytes)
{
    return ScriptChannel::text(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

QString decoded(const std::string &bytes)
{
    return QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

// host.run: items are the output's room, the program, its arguments.
ScriptChannel::Message runProgram(CallState &state, const std::vector<std::string> &items)
{
    const qint64 room = qint64(std::min<unsigned long long>(
        std::strtoull(items.at(1).c_str(), nullptr, 10), state.memory));
    const QString program = decoded(items.at(2));
    QStringList arguments;
    for (std::size_t i = 3; i < items.size(); ++i)
        arguments.append(decoded(items[i]));
    const QString path = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return {Kind::Raise,
                {(u"cannot start "_s + program + u": no such program"_s).toStdString()}};

    const Clock::time_point started = Clock::now();
    QString error;
    const std::optional<ChildProcess::Outcome> outcome =
        ChildProcess::run(path, arguments, room, &error);
    // The program's own time is not the script's.
    state.deadline += Clock::now() - started;
    if (!outcome)
        return {Kind::Raise, {(u"cannot start "_s + program + u": "_s + error).toStdString()}};
    if (outcome->tooMuchOutput) {
        // As for running out of memory, but the script cannot carry on.
        state.fatal = u"the output of "_s + program + u" does not fit in the script's memory"_s;
        return {Kind::Raise, {state.fatal.toStdString()}};
    }
    return {
        Kind::Values,
        {integer(outcome->status), text(outcome->standardOutput), text(outcome->standardError)}};
}

ScriptChannel::Message listProcesses(CallState &state, const QString &application)
{
    Values pids;
    if (!application.isEmpty()) {
        auto found = state.identities.constFind(application);
        if (found == state.identities.cend()) {
            // A script asking about ever new names keeps no more than a few.
            if (state.identities.size() >= kMaxKnownApplications)
                state.identities.clear();
            found = state.identities.insert(
                application, ApplicationProcesses::identify(
                                 application, QStandardPaths::standardLocations(
                                                  QStandardPaths::ApplicationsLocation)));
        }
        for (qint64 pid : ApplicationProcesses::find(*found))
            pids.push_back(integer(pid));
    }
    return {Kind::Values, pids};
}

// Whether `pid` is this process or one of its threads (kill() given a
// thread's id signals the whole process).
bool isThisProcess(qint64 pid)
{
    return pid == ::getpid() ||
           ::access(("/proc/self/task/" + std::to_string(pid)).c_str(), F_OK) == 0;
}

ScriptChannel::Message sendSignal(qint64 pid, int signal)
{
    // The runner checked both; this process and groups stay out of reach.
    if (pid <= 0 || pid > INT_MAX || signal < 0 || signal > SIGRTMAX)
        return {Kind::Raise, {"bad argument #1 to 'signal' (not a process id)"}};
    if (isThisProcess(pid))
        return {Kind::Raise, {"bad argument #1 to 'signal' (the script's own process)"}};
    if (::kill(pid_t(pid), signal) != 0) {
        const int error = errno;
        return {Kind::Values, {"n", ScriptChannel::text(std::strerror(error)), integer(error)}};
    }
    return {Kind::Values, {"t"}};
}

ScriptChannel::Message findProgram(const QString &name)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        return {Kind::Values, {"n"}};
    return {Kind::Values, {text(QFile::encodeName(path))}};
}

ScriptChannel::Message answer(CallState &state, const std::vector<std::string> &items)
{
    const std::string &function = items.empty() ? std::string() : items.front();
    if (function == "run" && items.size() >= 3)
        return runProgram(state, items);
    if (function == "processes" && items.size() == 2)
        return listProcesses(state, QString::fromStdString(items[1]));
    if (function == "signal" && items.size() == 3)
        return sendSignal(std::strtoll(items[1].c_str(), nullptr, 10),
                          int(std::strtol(items[2].c_str(), nullptr, 10)));
    if (function == "which" && items.size() == 2)
        return findProgram(decoded(items[1]));
    return {Kind::Raise, {"no such host function"}};
}

// The result the runner wrote as tokens ("s<size>:<bytes>", "[", "]").
std::optional<QVariantList> readResult(const std::string &tokens)
{
    std::vector<QVariantList> open(1);
    for (std::size_t at = 0; at < tokens.size();) {
        const char token = tokens[at++];
        if (token == '[' && open.size() <= kMaxResultDepth) {
            open.emplace_back();
        } else if (token == ']' && open.size() > 1) {
            QVariantList done = std::move(open.back());
            open.pop_back();
            open.back().append(QVariant(std::move(done)));
        } else if (token == 's') {
            char *end = nullptr;
            const unsigned long long size = std::strtoull(tokens.c_str() + at, &end, 10);
            at = std::size_t(end - tokens.c_str());
            if (at >= tokens.size() || tokens[at] != ':' || size > tokens.size() - at - 1)
                return std::nullopt;
            open.back().append(QString::fromUtf8(tokens.data() + at + 1, qsizetype(size)));
            at += 1 + size;
        } else {
            return std::nullopt;
        }
    }
    if (open.size() != 1)
        return std::nullopt;
    return open.front();
}

// A reason as one line of reasonable length: the tool prints it on one line.
QString oneLine(const QString &text)
{
    constexpr qsizetype kMaxReasonLength = 500;
    QString line = text.simplified();
    if (line.size() > kMaxReasonLength)
        line = line.left(kMaxReasonLength - 1) + u'…';
    return line;
}

// A runner started for one call, killed and collected when it goes.
class Runner
{
public:
    Runner(const Runner &) = delete;
    Runner &operator=(const Runner &) = delete;
    ~Runner()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }

    // The runner's program, or a reason why it cannot start.
    static std::optional<Runner> start(QString *reason)
    {
        const QString program = LibraryPrograms::path(u"quarvel-script-runner"_s);
        if (program.isNull()) {
            *reason = u"the script runner (quarvel-script-runner) is missing"_s;
            return std::nullopt;
        }
        int sockets[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
            *reason = QString::fromLocal8Bit(std::strerror(errno));
            return std::nullopt;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, sockets[1], 3);
        // Signals as a new program expects them, whatever the caller blocks
        // or ignores (the processor-time limit ends it with SIGXCPU).
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        const QByteArray path = QFile::encodeName(program);
        char *argv[] = {const_cast<char *>(path.constData()), nullptr};
        pid_t pid = 0;
        const int started =
            posix_spawn(&pid, path.constData(), &actions, &attributes, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(sockets[1]);
        if (started != 0) {
            ::close(sockets[0]);
            *reason = u"cannot start the script runner: "_s +
                      QString::fromLocal8Bit(std::strerror(started));
            return std::nullopt;
        }
        return std::optional<Runner>(std::in_place, Runner(pid, sockets[0]));
    }

    int socket() const { return m_socket; }

    // How the runner ended, once it is gone: a reason for the call's failure.
    QString end()
    {
        ::close(m_socket);
        m_socket = -1;
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = 0;
        if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
            return kOutOfTime;
        if (WIFSIGNALED(status))
            return u"the script runner ended with signal %1"_s.arg(WTERMSIG(status));
        return u"the script runner ended unexpectedly"_s;
    }

    Runner(Runner &&other) noexcept : m_pid(other.m_pid), m_socket(other.m_socket)
    {
        other.m_pid = 0;
        other.m_socket = -1;
    }

private:
    Runner(pid_t pid, int socket) : m_pid(pid), m_socket(socket) {}

    pid_t m_pid = 0;
    int m_socket = -1;
};

std::optional<QVariantList> run(Runner &runner, const QByteArray &source, const QString &path,
                                const QString &handler, const QStringList &parameters,
                                const ScriptHost::Limits &limits, QString *reason)
{
    CallState state;
    state.deadline = Clock::now() + limits.time;
    state.memory = limits.memory;

    const std::string memory = std::to_string(limits.memory);
    const std::string time = std::to_string(limits.time.count());
    const QByteArray chunkName = '@' + QFileInfo(path).fileName().toUtf8();
    const QByteArray handlerName = handler.toUtf8();
    std::vector<QByteArray> encoded;
    for (const QString &parameter : parameters)
        encoded.push_back(parameter.toUtf8());
    std::vector<std::string_view> call{memory, time};
    for (const QByteArray *item : {&chunkName, &source, &handlerName})
        call.emplace_back(item->constData(), std::size_t(item->size()));
    for (const QByteArray &parameter : encoded)
        call.emplace_back(parameter.constData(), std::size_t(parameter.size()));
    if (!ScriptChannel::send(runner.socket(), Kind::Call, call)) {
        *reason = runner.end();
        return std::nullopt;
    }

    // What the runner sends holds no more than its memory: texts it holds,
    // or a result written within the same bound.
    const std::size_t maxMessage = limits.memory + kMessageOverhead;
    for (;;) {
        ScriptChannel::Message message;
        const ScriptChannel::Status status =
            ScriptChannel::receive(runner.socket(), maxMessage, state.deadline, message);
        if (status == ScriptChannel::Status::TimedOut) {
            *reason = kOutOfTime;
            return std::nullopt;
        }
        if (status != ScriptChannel::Status::Received) {
            *reason = runner.end();
            return std::nullopt;
        }
        switch (message.kind) {
        case Kind::HostCall: {
            const ScriptChannel::Message reply = answer(state, message.items);
            if (!state.fatal.isEmpty()) {
                *reason = state.fatal;
                return std::nullopt;
            }
            std::vector<std::string_view> items(reply.items.begin(), reply.items.end());
            if (!ScriptChannel::send(runner.socket(), reply.kind, items)) {
                *reason = runner.end();
                return std::nullopt;
            }
            break;
        }
        case Kind::Log:
            if (!message.items.empty())
                qCDebug(lcScript, "%s", message.items.front().c_str());
            break;
        case Kind::Result: {
            std::optional<QVariantList> result =
                readResult(message.items.empty() ? std::string() : message.items.front());
            if (!result)
                *reason = u"the script runner sent a damaged result"_s;
            return result;
        }
        case Kind::Failure:
            *reason = message.items.empty()
                          ? QString()
                          : QString::fromUtf8(message.items.front().data(),
                                              qsizetype(message.items.front().size()));
            return std::nullopt;
        default:
            *reason = u"the script runner sent an unknown message"_s;
            return std::nullopt;
        }
    }
}

} // namespace

namespace ScriptHost {

std::optional<QVariantList> call(const QString &path, const QString &handler,
                                 const QStringList &parameters, const Limits &limits,
                                 QString *reason)
{
    const auto fail = [&](const QString &why) -> std::optional<QVariantList> {
        qCDebug(lcScript) << path << handler << "failed:" << why;
        if (reason != nullptr)
            *reason = oneLine(why);
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(u"cannot read "_s + path + u": "_s + file.errorString());
    const QString tooLarge = path + u" is larger than a script's memory"_s;
    if (std::size_t(file.size()) > limits.memory)
        return fail(tooLarge);
    // Read in pieces up to the script's memory: a pipe or a device has no
    // size to look at first, and /dev/zero would never end.
    QByteArray source;
    while (std::size_t(source.size()) <= limits.memory) {
        const qint64 left = qint64(limits.memory - std::size_t(source.size())) + 1;
        const QByteArray piece = file.read(std::min<qint64>(left, kScriptReadPiece));
        if (piece.isEmpty())
            break;
        source += piece;
    }
    if (file.error() != QFileDevice::NoError)
        return fail(u"cannot read "_s + path + u": "_s + file.errorString());
    if (std::size_t(source.size()) > limits.memory)
        return fail(tooLarge);

    QString why;
    std::optional<Runner> runner = Runner::start(&why);
    if (!runner)
        return fail(why);
    std::optional<QVariantList> result =
        run(*runner, source, path, handler, parameters, limits, &why);
    if (!result)
        return fail(why);
    return result;
}

} // namespace ScriptHost
