// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// What one call of a script handler costs, beside what it runs:
//
//   BareLuaPcall            lua_pcall of an empty function in a ready state:
//                           the floor of any call into Lua
//   EmptyHandler            the host's whole call of an empty handler:
//                           starting the runner process, a new sandboxed
//                           interpreter there, reading and loading the file,
//                           the call, the result back, collecting the runner
//   CountingHandler         a handler that counts to a million, beside
//   CountingInLua           the same loop in a bare interpreter: what the
//                           runner adds to real work
// runner_cpu_us is the processor time of the runner processes per call.
//   SendMailWithStub        System.scpt's send_email_message, xdg-email
//                           being a copy of true(1): load, call, one program
//   StartStubAlone          that program started and waited for with
//                           QProcess, without any script
//   TerminateNoSuchApp      System.scpt's terminate_application_and_wait
//                           for an application that is not running: load,
//                           call, one look through /proc and the desktop
//                           entries

#include <Quarvel/Bundle.h>
#include <Quarvel/private/ScriptHost.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// The processor time of the programs this process has waited for (the
// runners), in microseconds, for a per-call counter.
double childrenCpuMicroseconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto micro = [](const timeval &t) { return double(t.tv_sec) * 1e6 + double(t.tv_usec); };
    return micro(usage.ru_utime) + micro(usage.ru_stime);
}

void countChildrenCpu(benchmark::State &state, double before)
{
    state.counters["runner_cpu_us"] =
        benchmark::Counter(childrenCpuMicroseconds() - before, benchmark::Counter::kAvgIterations);
}

// A script with `text` in `folder`.
QString writeScript(const QTemporaryDir &folder, const QByteArray &text)
{
    const QString script = folder.filePath(u"bench.lua"_s);
    QFile file(script);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return script;
}

QString systemScript()
{
    return Bundle::library().pathForResource(u"System"_s, u"scpt"_s);
}

// xdg-email as a copy of true(1), first on PATH.
class StubMailProgram
{
public:
    StubMailProgram()
    {
        QFile::copy(u"/bin/true"_s, path());
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_folder.path()) + ':' + m_oldPath);
    }
    ~StubMailProgram() { qputenv("PATH", m_oldPath); }
    QString path() const { return m_folder.filePath(u"xdg-email"_s); }

private:
    QTemporaryDir m_folder;
    QByteArray m_oldPath;
};

void BareLuaPcall(benchmark::State &state)
{
    lua_State *L = luaL_newstate();
    luaL_dostring(L, "function empty() end");
    for (auto _ : state) {
        lua_getglobal(L, "empty");
        if (lua_pcall(L, 0, 0, 0) != LUA_OK)
            state.SkipWithError("the call failed");
    }
    lua_close(L);
}
BENCHMARK(BareLuaPcall);

void EmptyHandler(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString script = writeScript(folder, "function empty() end\n");
    const double before = childrenCpuMicroseconds();
    for (auto _ : state) {
        if (!ScriptHost::call(script, u"empty"_s, {}))
            state.SkipWithError("the call failed");
    }
    countChildrenCpu(state, before);
}
BENCHMARK(EmptyHandler)->Unit(benchmark::kMicrosecond)->UseRealTime();

const char kCounting[] = "function count() local n = 0 for i = 1, 1000000 do n = n + i end "
                         "return { n } end\n";

void CountingHandler(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString script = writeScript(folder, kCounting);
    const double before = childrenCpuMicroseconds();
    for (auto _ : state) {
        if (!ScriptHost::call(script, u"count"_s, {}))
            state.SkipWithError("the call failed");
    }
    countChildrenCpu(state, before);
}
BENCHMARK(CountingHandler)->Unit(benchmark::kMicrosecond)->UseRealTime();

void CountingInLua(benchmark::State &state)
{
    lua_State *L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, kCounting);
    for (auto _ : state) {
        lua_getglobal(L, "count");
        if (lua_pcall(L, 0, 1, 0) != LUA_OK)
            state.SkipWithError("the call failed");
        lua_pop(L, 1);
    }
    lua_close(L);
}
BENCHMARK(CountingInLua)->Unit(benchmark::kMicrosecond)->UseRealTime();

void SendMailWithStub(benchmark::State &state)
{
    const StubMailProgram stub;
    const QString script = systemScript();
    const QStringList parameters = {u"alice@example.org"_s, u"Subject"_s, u"Text"_s};
    for (auto _ : state) {
        if (!ScriptHost::call(script, u"send_email_message"_s, parameters))
            state.SkipWithError("the call failed");
    }
}
BENCHMARK(SendMailWithStub)->Unit(benchmark::kMicrosecond)->UseRealTime();

void StartStubAlone(benchmark::State &state)
{
    const StubMailProgram stub;
    for (auto _ : state) {
        QProcess process;
        process.start(stub.path(), {u"--utf8"_s, u"--subject"_s, u"Subject"_s, u"--body"_s,
                                    u"Text"_s, u"alice@example.org"_s});
        if (!process.waitForFinished() || process.exitCode() != 0)
            state.SkipWithError("the program failed");
    }
}
BENCHMARK(StartStubAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

void TerminateNoSuchApp(benchmark::State &state)
{
    const QString script = systemScript();
    for (auto _ : state) {
        if (!ScriptHost::call(script, u"terminate_application_and_wait"_s,
                              {u"no-such-application-here"_s, u"0"_s}))
            state.SkipWithError("the call failed");
    }
}
BENCHMARK(TerminateNoSuchApp)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
