// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// The script runner: runs one handler of a Lua script for the library's
// script host, in a process of its own, so that the host can hold it to its
// time and memory whatever it does (a pattern match runs in C, where no hook
// reaches it). The host starts it with a stream socket as descriptor 3,
// sends the call, answers its host-function calls, and kills it at the
// deadline. It uses no Qt, and starts nothing itself: the host runs
// programs and looks at processes.

#include "ScriptChannel.h"

#include <lua.hpp>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// Lua is a C library: its errors unwind with longjmp, which would skip the
// destructors of C++ objects on the way. So C++ objects never live across a
// Lua call that can raise an error: the host functions check their arguments
// first, then do their work in a function of their own, and push results in
// protected mode (pushProtected).

// AddressSanitizer's shadow memory alone is larger than any address-space
// limit the runner sets, so under it the interpreter's own count is the
// only bound.
#if defined(__SANITIZE_ADDRESS__)
#define QUARVEL_SANITIZED_ADDRESSES
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARVEL_SANITIZED_ADDRESSES
#endif
#endif
namespace {

using ScriptChannel::Kind;

constexpr int kSocket = 3;
// Results nested deeper than this are dropped (a table may hold itself).
constexpr int kMaxResultDepth = 100;
// What a result's value costs the caller beside its text, in bytes.
constexpr long long kValueCost = 16;
// Room for the runner itself (libraries, stack) beside the interpreter's
// memory, in its address-space limit: a stop for memory that Lua's
// allocator does not see.
constexpr rlim_t kOwnAddressSpace = 256 * 1024 * 1024;

struct Memory
{
    std::size_t limit = 0;
    std::size_t used = 0;
};
Memory memory;

void *allocate(void *, void *block, std::size_t oldSize, std::size_t newSize)
{
    // Without a block, oldSize tells the kind of object instead of a size.
    const std::size_t old = block != nullptr ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        memory.used -= old;
        return nullptr;
    }
    // Lua counts on shrinking never failing; growing past the limit fails.
    if (newSize > old && memory.used - old + newSize > memory.limit)
        return nullptr;
    void *grown = std::realloc(block, newSize);
    if (grown != nullptr)
        memory.used = memory.used - old + newSize;
    return grown;
}

[[noreturn]] void finish(Kind kind, const std::vector<std::string_view> &items)
{
    ScriptChannel::send(kSocket, kind, items);
    // No lua_close: finalizers would run after the call.
    ::_exit(0);
}

std::string_view bytesAt(lua_State *L, int index)
{
    std::size_t length = 0;
    const char *data = lua_tolstring(L, index, &length);
    return {data, length};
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

// Host functions ----------------------------------------------------------

// Asks the host to run `items` (a host function's name and arguments) and
// pushes its values; -1 with the error on the stack when it raised one.
int askHost(lua_State *L, const std::vector<std::string> &items)
{
    std::vector<std::string_view> views(items.begin(), items.end());
    ScriptChannel::Message reply;
    if (!ScriptChannel::send(kSocket, Kind::HostCall, views) ||
        ScriptChannel::receive(kSocket, memory.limit + 4096,
                               std::chrono::steady_clock::time_point::max(),
                               reply) != ScriptChannel::Status::Received)
        ::_exit(1); // the host is gone, or sent what it never sends
    return pushProtected(L, [&reply](lua_State *L) {
        if (reply.kind == Kind::Raise) {
            lua_pushlstring(L, reply.items.empty() ? "" : reply.items[0].data(),
                            reply.items.empty() ? 0 : reply.items[0].size());
            return lua_error(L);
        }
        luaL_checkstack(L, int(reply.items.size()), "too many results");
        for (const std::string &value : reply.items) {
            const char type = value.empty() ? 'n' : value[0];
            if (type == 't')
                lua_pushboolean(L, 1);
            else if (type == 'i')
                lua_pushinteger(L, lua_Integer(std::strtoll(value.c_str() + 1, nullptr, 10)));
            else if (type == 's')
                lua_pushlstring(L, value.data() + 1, value.size() - 1);
            else
                lua_pushnil(L);
        }
        return int(reply.items.size());
    });
}

int resultsOrError(lua_State *L, int pushed)
{
    return pushed >= 0 ? pushed : lua_error(L);
}

// Calls host function `name` with the texts left in `arguments`.
int callHost(lua_State *L, const char *name, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), name);
    return askHost(L, arguments);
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
    // The program's output may take the memory the interpreter has left.
    std::vector<std::string> arguments{std::to_string(memory.limit - memory.used)};
    for (int i = 2; i < 2 + count; ++i)
        arguments.emplace_back(bytesAt(L, i));
    return resultsOrError(L, callHost(L, "run", std::move(arguments)));
}

int hostProcesses(lua_State *L)
{
    std::vector<std::string> arguments{std::string(luaL_checkstring(L, 1))};
    const int pushed = callHost(L, "processes", std::move(arguments));
    if (pushed < 0)
        return lua_error(L);
    // The ids come as values; the script gets them as a list. (No C++
    // object lives here any more: a memory error may unwind.)
    const int first = lua_gettop(L) - pushed + 1;
    lua_createtable(L, pushed, 0);
    for (int i = 0; i < pushed; ++i) {
        lua_pushvalue(L, first + i);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int hostWhich(lua_State *L)
{
    std::vector<std::string> arguments{std::string(luaL_checkstring(L, 1))};
    return resultsOrError(L, callHost(L, "which", std::move(arguments)));
}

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

int hostSignal(lua_State *L)
{
    const lua_Integer pid = luaL_checkinteger(L, 1);
    // 0 and negative ids name process groups, -1 every process there is.
    luaL_argcheck(L, pid > 0 && pid <= INT_MAX, 1, "not a process id");
    const int signal = signalNumber(L, 2);
    std::vector<std::string> arguments{std::to_string(pid), std::to_string(signal)};
    return resultsOrError(L, callHost(L, "signal", std::move(arguments)));
}

int hostSleep(lua_State *L)
{
    const double seconds = luaL_checknumber(L, 1);
    if (!(seconds > 0))
        return 0;
    // The host ends the call at its deadline, asleep or not.
    const double whole = seconds < 1e9 ? seconds : 1e9;
    timespec wanted{time_t(whole), long((whole - double(time_t(whole))) * 1e9)};
    while (::nanosleep(&wanted, &wanted) != 0 && errno == EINTR) {
    }
    return 0;
}

int hostClock(lua_State *L)
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    lua_pushnumber(L, double(now.tv_sec) + double(now.tv_nsec) / 1e9);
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
    if (!ScriptChannel::send(kSocket, Kind::Log, {bytesAt(L, -1)}))
        ::_exit(1);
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

// Tables never get finalizers (__gc): Lua would run them when the state
// closes, after the call.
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

int callProtected(lua_State *L)
{
    const auto &call = *static_cast<const ScriptChannel::Message *>(lua_touserdata(L, 1));
    openSandbox(L);
    const std::string &chunkName = call.items[2];
    const std::string &source = call.items[3];
    const std::string &handler = call.items[4];
    if (luaL_loadbufferx(L, source.data(), source.size(), chunkName.c_str(), "t") != LUA_OK)
        return lua_error(L);
    lua_call(L, 0, 0);
    if (lua_getglobal(L, handler.c_str()) != LUA_TFUNCTION)
        return luaL_error(L, "the script has no handler \"%s\"", handler.c_str());
    const int count = int(call.items.size() - 5);
    luaL_checkstack(L, count, "too many parameters");
    for (std::size_t i = 5; i < call.items.size(); ++i)
        lua_pushlstring(L, call.items[i].data(), call.items[i].size());
    lua_call(L, count, 1);
    return 1;
}

// Writes the table at `index` by the result rule as tokens. Nothing here can
// raise a Lua error: only raw reads, and numbers turned into texts on copies
// within the stack room checked for. Each value takes kValueCost bytes from
// `budget`, and a text its size besides; below zero, writing stops. (A table
// can hold the same table or the same long text many times: written out, a
// small table can stand for more than any memory holds.)
void writeList(lua_State *L, int index, int depth, long long &budget, std::string &out)
{
    index = lua_absindex(L, index);
    for (lua_Integer i = 1; budget >= 0 && lua_checkstack(L, 3); ++i) {
        const int type = lua_rawgeti(L, index, i);
        budget -= kValueCost;
        if (type == LUA_TSTRING)
            budget -= (long long)lua_rawlen(L, -1);
        if (type == LUA_TNIL || budget < 0) {
            lua_pop(L, 1);
            break;
        }
        if (type == LUA_TSTRING || type == LUA_TNUMBER) {
            lua_pushvalue(L, -1);
            const std::string_view text = bytesAt(L, -1); // Lua's own writing of numbers
            out.push_back('s');
            out.append(std::to_string(text.size()));
            out.push_back(':');
            out.append(text);
            lua_pop(L, 1);
        } else if (type == LUA_TTABLE && depth < kMaxResultDepth) {
            const bool nonEmpty = lua_rawgeti(L, -1, 1) != LUA_TNIL;
            lua_pop(L, 1);
            if (nonEmpty) {
                out.push_back('[');
                writeList(L, -1, depth + 1, budget, out);
                out.push_back(']');
            }
        }
        lua_pop(L, 1);
    }
}

} // namespace

int main()
{
    // Ends with the host, and keeps nothing else of the host's open.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        return 1;
    ::close_range(kSocket + 1, ~0U, 0);

    ScriptChannel::Message call;
    if (ScriptChannel::receive(kSocket, 1U << 31, std::chrono::steady_clock::time_point::max(),
                               call) != ScriptChannel::Status::Received ||
        call.kind != Kind::Call || call.items.size() < 5)
        return 1;
    memory.limit = std::strtoull(call.items[0].c_str(), nullptr, 10);
    const unsigned long long milliseconds = std::strtoull(call.items[1].c_str(), nullptr, 10);

    // Stops beside the host's deadline and the allocator's bound, should
    // either fail to reach some code: processor time, and address space.
    const rlim_t seconds = rlim_t(milliseconds / 1000 + 2);
    const rlimit cpu{seconds, seconds};
    ::setrlimit(RLIMIT_CPU, &cpu);
#ifndef QUARVEL_SANITIZED_ADDRESSES
    const rlimit space{memory.limit + kOwnAddressSpace, memory.limit + kOwnAddressSpace};
    ::setrlimit(RLIMIT_AS, &space);
#endif

    lua_State *L = lua_newstate(allocate, nullptr);
    if (L == nullptr)
        finish(Kind::Failure, {"not enough memory"});
    lua_pushcfunction(L, callProtected);
    lua_pushlightuserdata(L, &call);
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
        if (lua_type(L, -1) == LUA_TSTRING)
            finish(Kind::Failure, {bytesAt(L, -1)});
        const std::string message =
            std::string("the script raised a ") + luaL_typename(L, -1) + " value as its error";
        finish(Kind::Failure, {message});
    }
    // The result shares the interpreter's memory bound: what it takes
    // written out, and what the interpreter holds, together.
    long long budget = (long long)(memory.limit - memory.used);
    std::string tokens;
    if (lua_type(L, -1) == LUA_TTABLE)
        writeList(L, -1, 1, budget, tokens);
    if (budget < 0)
        finish(Kind::Failure, {"the handler's result does not fit in the script's memory"});
    finish(Kind::Result, {tokens});
}
