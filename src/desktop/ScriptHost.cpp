// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/ApplicationProcesses.h>
#include <Quarvel/private/ChildProcess.h>
#include <Quarvel/private/ScriptHost.h>
#include <Quarvel/private/ScriptLogging.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Lua is a C library: its errors unwind with longjmp, which would skip the
// destructors of C++ objects on the way. So C++ objects never live across a
// Lua call that can raise an error: the host functions check their arguments
// first, then do their work in a function of its own, and push results in
// protected mode (pushProtected).

namespace {

using Clock = std::chrono::steady_clock;

// How many virtual-machine instructions run between two looks at the clock.
constexpr int kHookInterval = 1000;
// Results nested deeper than this are dropped (a table may hold itself).
constexpr int kMaxResultDepth = 100;
// What a result's value costs the caller beside its text, in bytes.
constexpr qsizetype kValueCost = 16;
// How many applications' desktop-entry programs a call keeps at the most.
constexpr qsizetype kMaxKnownApplications = 16;
constexpr char kOutOfTime[] = "the handler ran out of time";

// What a call shares with the allocator, the hook and the host functions.
struct CallState
{
    Clock::time_point deadline;
    std::size_t memoryLimit = 0;
    std::size_t memoryUsed = 0;
    bool expired = false;
    // Set when the call must fail whatever the script does (a program's
    // output larger than the memory left): every instruction raises it.
    QByteArray fatal;
    // The identities of the applications host.processes was asked about.
    // Scripts poll it, and reading every desktop entry on each poll is slow;
    // an entry installed while a call runs is not looked at.
    QHash<QString, ApplicationProcesses::Identity> identities;
};

CallState &callState(lua_State *L)
{
    void *state = nullptr;
    lua_getallocf(L, &state);
    return *static_cast<CallState *>(state);
}

void *allocate(void *userData, void *block, std::size_t oldSize, std::size_t newSize)
{
    auto &state = *static_cast<CallState *>(userData);
    // Without a block, oldSize tells the kind of object instead of a size.
    const std::size_t old = block != nullptr ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        state.memoryUsed -= old;
        return nullptr;
    }
    // Lua counts on shrinking never failing; growing past the limit fails.
    if (newSize > old && state.memoryUsed - old + newSize > state.memoryLimit)
        return nullptr;
    void *grown = std::realloc(block, newSize);
    if (grown != nullptr)
        state.memoryUsed = state.memoryUsed - old + newSize;
    return grown;
}

void countHook(lua_State *L, lua_Debug *)
{
    CallState &state = callState(L);
    if (!state.fatal.isEmpty())
        luaL_error(L, "%s", state.fatal.constData());
    if (!state.expired && Clock::now() < state.deadline)
        return;
    if (!state.expired) {
        state.expired = true;
        // From now on every instruction fails, so a script that catches the
        // error with pcall cannot carry on.
        lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
    }
    luaL_error(L, kOutOfTime);
}

// Runs `push` (which pushes values and returns how many) in protected mode.
// The number of values pushed, or -1 with the error on the stack.
template <typename Push> int pushProtected(lua_State *L, const Push &push)
{
    lua_pushcfunction(L, [](lua_State *L) -> int {
        return (*static_cast<const Push *>(lua_touserdata(L, 1)))(L);
    });
    lua_pushlightuserdata(L, const_cast<Push *>(&push));
    const int before = lua_gettop(L) - 2;
    if (lua_pcall(L, 1, LUA_MULTRET, 0) != LUA_OK)
        return -1;
    return lua_gettop(L) - before;
}

int pushText(lua_State *L, const QByteArray &text)
{
    return pushProtected(L, [&text](lua_State *L) {
        lua_pushlstring(L, text.constData(), std::size_t(text.size()));
        return 1;
    });
}

// Leaves `message` on the stack as the error to raise (or the memory error
// when even that fails); -1 for pushProtected's callers.
int failWith(lua_State *L, const QString &message)
{
    pushText(L, message.toUtf8());
    return -1;
}

// Raises the error a helper left on the stack, or returns its results.
int resultsOrError(lua_State *L, int pushed)
{
    return pushed >= 0 ? pushed : lua_error(L);
}

QByteArray bytesAt(lua_State *L, int index)
{
    std::size_t length = 0;
    const char *data = lua_tolstring(L, index, &length);
    return QByteArray(data, qsizetype(length));
}

// host.run ----------------------------------------------------------------

int startProgram(lua_State *L, int first, int count)
{
    const QString program = QFile::decodeName(bytesAt(L, first));
    QStringList arguments;
    for (int i = first + 1; i < first + count; ++i)
        arguments.append(QFile::decodeName(bytesAt(L, i)));
    const QString path = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return failWith(L, u"cannot start "_s + program + u": no such program"_s);

    // The output is read as it comes, into no more than the memory left.
    CallState &state = callState(L);
    const Clock::time_point started = Clock::now();
    QString error;
    const std::optional<ChildProcess::Outcome> outcome =
        ChildProcess::run(path, arguments, qint64(state.memoryLimit - state.memoryUsed), &error);
    if (!outcome)
        return failWith(L, u"cannot start "_s + program + u": "_s + error);
    // The program's own time is not the script's.
    state.deadline += Clock::now() - started;
    if (outcome->tooMuchOutput) {
        // As for running out of memory, but the script cannot carry on.
        state.fatal =
            "the output of " + QFile::encodeName(program) + " does not fit in the script's memory";
        lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
        return failWith(L, QString::fromUtf8(state.fatal));
    }
    const int status = outcome->status;
    const QByteArray &out = outcome->standardOutput;
    const QByteArray &err = outcome->standardError;
    return pushProtected(L, [&](lua_State *L) {
        lua_pushinteger(L, status);
        lua_pushlstring(L, out.constData(), std::size_t(out.size()));
        lua_pushlstring(L, err.constData(), std::size_t(err.size()));
        return 3;
    });
}

int hostRun(lua_State *L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    int count = 0;
    for (;;) {
        luaL_checkstack(L, 2, "too many arguments for host.run");
        const int type = lua_rawgeti(L, 1, count + 1);
        if (type == LUA_TNIL) {
            lua_pop(L, 1);
            break;
        }
        if (type != LUA_TSTRING && type != LUA_TNUMBER)
            return luaL_error(L, "item %d of host.run's argument vector is not a text", count + 1);
        lua_tolstring(L, -1, nullptr); // numbers become texts here
        ++count;
    }
    if (count == 0)
        return luaL_error(L, "host.run needs a program");
    return resultsOrError(L, startProgram(L, 2, count));
}

// host.processes, host.which ---------------------------------------------

// The identity of `application`, its desktop entries read once in a call.
ApplicationProcesses::Identity identity(CallState &state, const QString &application)
{
    QHash<QString, ApplicationProcesses::Identity> &known = state.identities;
    auto found = known.constFind(application);
    if (found != known.cend())
        return *found;
    // A script asking about ever new names keeps no more than a few.
    if (known.size() >= kMaxKnownApplications)
        known.clear();
    const ApplicationProcesses::Identity read = ApplicationProcesses::identify(
        application, QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation));
    known.insert(application, read);
    return read;
}

int listProcesses(lua_State *L, const char *name)
{
    const QString application = QString::fromUtf8(name);
    const QList<qint64> pids =
        application.isEmpty() ? QList<qint64>()
                              : ApplicationProcesses::find(identity(callState(L), application));
    return pushProtected(L, [&pids](lua_State *L) {
        lua_createtable(L, int(pids.size()), 0);
        for (qsizetype i = 0; i < pids.size(); ++i) {
            lua_pushinteger(L, pids.at(i));
            lua_rawseti(L, -2, i + 1);
        }
        return 1;
    });
}

int hostProcesses(lua_State *L)
{
    return resultsOrError(L, listProcesses(L, luaL_checkstring(L, 1)));
}

int findProgram(lua_State *L, const char *name)
{
    const QString path = QStandardPaths::findExecutable(QFile::decodeName(name));
    if (path.isEmpty()) {
        lua_pushnil(L);
        return 1;
    }
    return pushText(L, QFile::encodeName(path));
}

int hostWhich(lua_State *L)
{
    return resultsOrError(L, findProgram(L, luaL_checkstring(L, 1)));
}

// host.signal, host.sleep, host.clock -------------------------------------

int signalNumber(lua_State *L, int index)
{
    if (lua_type(L, index) == LUA_TNUMBER) {
        const lua_Integer number = luaL_checkinteger(L, index);
        luaL_argcheck(L, number >= 0 && number <= SIGRTMAX, index, "no such signal");
        return int(number);
    }
    const char *name = luaL_checkstring(L, index);
    if (std::strncmp(name, "SIG", 3) == 0)
        name += 3;
    static const struct
    {
        const char *name;
        int number;
    } kSignals[] = {{"HUP", SIGHUP},   {"INT", SIGINT},   {"QUIT", SIGQUIT}, {"KILL", SIGKILL},
                    {"USR1", SIGUSR1}, {"USR2", SIGUSR2}, {"ALRM", SIGALRM}, {"TERM", SIGTERM},
                    {"CONT", SIGCONT}, {"STOP", SIGSTOP}};
    for (const auto &known : kSignals) {
        if (std::strcmp(name, known.name) == 0)
            return known.number;
    }
    return luaL_argerror(L, index, "no such signal");
}

// Whether `pid` is this process or one of its threads (kill() given a
// thread's id signals the whole process).
bool isThisProcess(lua_Integer pid)
{
    char task[64];
    std::snprintf(task, sizeof task, "/proc/self/task/%lld", static_cast<long long>(pid));
    return pid == ::getpid() || ::access(task, F_OK) == 0;
}

int hostSignal(lua_State *L)
{
    const lua_Integer pid = luaL_checkinteger(L, 1);
    // 0 and negative ids name process groups, -1 every process there is.
    luaL_argcheck(L, pid > 0 && pid <= INT_MAX, 1, "not a process id");
    luaL_argcheck(L, !isThisProcess(pid), 1, "the script's own process");
    const int signal = signalNumber(L, 2);
    if (::kill(pid_t(pid), signal) != 0)
        return luaL_fileresult(L, 0, nullptr);
    lua_pushboolean(L, 1);
    return 1;
}

int hostSleep(lua_State *L)
{
    const double seconds = luaL_checknumber(L, 1);
    if (!(seconds > 0))
        return 0;
    const Clock::time_point deadline = callState(L).deadline;
    const std::chrono::duration<double> wanted(seconds);
    if (wanted >= deadline - Clock::now()) {
        std::this_thread::sleep_until(deadline);
        return luaL_error(L, kOutOfTime);
    }
    std::this_thread::sleep_for(std::chrono::duration_cast<Clock::duration>(wanted));
    return 0;
}

int hostClock(lua_State *L)
{
    lua_pushnumber(L, std::chrono::duration<double>(Clock::now().time_since_epoch()).count());
    return 1;
}

// The sandbox --------------------------------------------------------------

int hostPrint(lua_State *L)
{
    const int count = lua_gettop(L);
    luaL_Buffer line;
    luaL_buffinit(L, &line);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            luaL_addchar(&line, '\t');
        luaL_tolstring(L, i, nullptr);
        luaL_addvalue(&line);
    }
    luaL_pushresult(&line);
    qCDebug(lcScript, "%s", lua_tostring(L, -1));
    return 0;
}

// Calls the function a wrapper holds as its upvalue with the wrapper's
// arguments; returns how many results it left.
int callWrapped(lua_State *L, int results = LUA_MULTRET)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, results);
    return lua_gettop(L);
}

// load() with the mode forced to text: Lua does not check precompiled chunks.
int textOnlyLoad(lua_State *L)
{
    if (lua_gettop(L) < 3)
        lua_settop(L, 3);
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    return callWrapped(L);
}

// A message handler of xpcall runs while Lua reports an error. For the error
// that ends a call out of time, Lua runs it with the hook switched off, so it
// could loop for ever: once time is out, the error passes through unchanged.
int guardedMessageHandler(lua_State *L)
{
    if (callState(L).expired)
        return 1;
    return callWrapped(L, 1);
}

int guardedXpcall(lua_State *L)
{
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, guardedMessageHandler, 1);
    lua_replace(L, 2);
    return callWrapped(L);
}

// Finalizers (__gc) run with the hook switched off, beyond the time bound,
// so tables never get them.
int setmetatableWithoutFinalizer(lua_State *L)
{
    if (lua_type(L, 2) == LUA_TTABLE) {
        lua_pushliteral(L, "__gc");
        if (lua_rawget(L, 2) != LUA_TNIL)
            return luaL_argerror(L, 2, "finalizers (__gc) are not available");
        lua_pop(L, 1);
    }
    return callWrapped(L, 1);
}

// Replaces the global function `name` with `wrapper`, which gets the
// original as its upvalue.
void wrapGlobal(lua_State *L, const char *name, lua_CFunction wrapper)
{
    lua_getglobal(L, name);
    lua_pushcclosure(L, wrapper, 1);
    lua_setglobal(L, name);
}

void openSandbox(lua_State *L)
{
    const luaL_Reg libraries[] = {{LUA_GNAME, luaopen_base},
                                  {LUA_STRLIBNAME, luaopen_string},
                                  {LUA_TABLIBNAME, luaopen_table},
                                  {LUA_MATHLIBNAME, luaopen_math},
                                  {LUA_UTF8LIBNAME, luaopen_utf8}};
    for (const luaL_Reg &library : libraries) {
        luaL_requiref(L, library.name, library.func, 1);
        lua_pop(L, 1);
    }

    lua_pushnil(L);
    lua_setglobal(L, "dofile");
    lua_pushnil(L);
    lua_setglobal(L, "loadfile");
    wrapGlobal(L, "load", textOnlyLoad);
    wrapGlobal(L, "xpcall", guardedXpcall);
    wrapGlobal(L, "setmetatable", setmetatableWithoutFinalizer);
    lua_pushcfunction(L, hostPrint);
    lua_setglobal(L, "print");

    // Of os, only the clock: no programs, files, environment or exit.
    lua_newtable(L);
    luaL_requiref(L, "os", luaopen_os, 0);
    for (const char *name : {"clock", "date", "difftime", "time"}) {
        lua_getfield(L, -1, name);
        lua_setfield(L, -3, name);
    }
    lua_pop(L, 1);
    lua_setglobal(L, "os");

    const luaL_Reg host[] = {{"run", hostRun},       {"processes", hostProcesses},
                             {"signal", hostSignal}, {"sleep", hostSleep},
                             {"clock", hostClock},   {"which", hostWhich},
                             {nullptr, nullptr}};
    luaL_newlib(L, host);
    lua_setglobal(L, "host");
}

// The call -----------------------------------------------------------------

struct Request
{
    const QByteArray *source;
    const QByteArray *chunkName;
    const QByteArray *handler;
    const QList<QByteArray> *parameters;
};

int callProtected(lua_State *L)
{
    const auto &request = *static_cast<const Request *>(lua_touserdata(L, 1));
    openSandbox(L);
    if (luaL_loadbufferx(L, request.source->constData(), std::size_t(request.source->size()),
                         request.chunkName->constData(), "t") != LUA_OK)
        return lua_error(L);
    lua_call(L, 0, 0);
    if (lua_getglobal(L, request.handler->constData()) != LUA_TFUNCTION)
        return luaL_error(L, "the script has no handler \"%s\"", request.handler->constData());
    const int count = int(request.parameters->size());
    luaL_checkstack(L, count, "too many parameters");
    for (const QByteArray &parameter : *request.parameters)
        lua_pushlstring(L, parameter.constData(), std::size_t(parameter.size()));
    lua_call(L, count, 1);
    return 1;
}

// Numbers as Lua writes them, but always with a '.' whatever the locale.
QString numberText(lua_State *L, int index)
{
    if (lua_isinteger(L, index))
        return QString::number(qlonglong(lua_tointeger(L, index)));
    QString text = QString::number(lua_tonumber(L, index), 'g', 14);
    // A float with an integral value keeps a ".0" (3.0, not 3).
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() || c == u'-'; }))
        text += u".0"_s;
    return text;
}

// Reads the table at `index` by the result rule. Nothing here can raise a
// Lua error: only raw reads, and texts that are already strings. Each value
// read takes kValueCost bytes from `budget`, and a text its size besides;
// below zero, reading stops. (A table can hold the same table or the same
// long text many times: once written out, a small table can stand for more
// than any memory holds.)
QVariantList listFromTable(lua_State *L, int index, int depth, qsizetype &budget)
{
    QVariantList list;
    index = lua_absindex(L, index);
    for (lua_Integer i = 1; lua_checkstack(L, 2); ++i) {
        const int type = lua_rawgeti(L, index, i);
        budget -= kValueCost;
        if (type == LUA_TSTRING)
            budget -= qsizetype(lua_rawlen(L, -1));
        if (type == LUA_TNIL || budget < 0) {
            lua_pop(L, 1);
            break;
        }
        if (type == LUA_TSTRING) {
            list.append(QString::fromUtf8(bytesAt(L, -1)));
        } else if (type == LUA_TNUMBER) {
            list.append(numberText(L, -1));
        } else if (type == LUA_TTABLE && depth < kMaxResultDepth) {
            const bool nonEmpty = lua_rawgeti(L, -1, 1) != LUA_TNIL;
            lua_pop(L, 1);
            if (nonEmpty)
                list.append(QVariant(listFromTable(L, -1, depth + 1, budget)));
        }
        lua_pop(L, 1);
    }
    return list;
}

// The error a failed call left at `index`, as a text.
QString errorText(lua_State *L, int index)
{
    if (lua_type(L, index) == LUA_TSTRING)
        return QString::fromUtf8(bytesAt(L, index));
    return u"the script raised a %1 value as its error"_s.arg(
        QString::fromLatin1(luaL_typename(L, index)));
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
    if (std::size_t(file.size()) > limits.memory)
        return fail(path + u" is larger than a script's memory"_s);
    const QByteArray source = file.readAll();
    const QByteArray chunkName = '@' + QFileInfo(path).fileName().toUtf8();
    const QByteArray handlerName = handler.toUtf8();
    QList<QByteArray> encoded;
    for (const QString &parameter : parameters)
        encoded.append(parameter.toUtf8());

    CallState state;
    state.deadline = Clock::now() + limits.time;
    state.memoryLimit = limits.memory;
    lua_State *L = lua_newstate(allocate, &state);
    if (L == nullptr)
        return fail(u"not enough memory"_s);
    lua_sethook(L, countHook, LUA_MASKCOUNT, kHookInterval);

    const Request request{&source, &chunkName, &handlerName, &encoded};
    lua_pushcfunction(L, callProtected);
    lua_pushlightuserdata(L, const_cast<Request *>(&request));
    std::optional<QVariantList> result;
    QString why;
    if (lua_pcall(L, 1, 1, 0) == LUA_OK && state.fatal.isEmpty()) {
        // The result shares the interpreter's memory bound: what it takes
        // written out, and what the interpreter holds, together.
        qsizetype budget = qsizetype(limits.memory - state.memoryUsed);
        result = lua_type(L, -1) == LUA_TTABLE ? listFromTable(L, -1, 1, budget) : QVariantList();
        if (budget < 0) {
            why = u"the handler's result does not fit in the script's memory"_s;
            result.reset();
        }
    } else {
        why = state.fatal.isEmpty() ? errorText(L, -1) : QString::fromUtf8(state.fatal);
    }
    // Finalizers the script left behind get no time of their own.
    state.expired = true;
    lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
    lua_close(L);
    if (!result)
        return fail(why);
    return result;
}

} // namespace ScriptHost
