// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "ScriptSupport.h"

#include <Quarvel/private/ScriptHost.h>
#include <Quarvel/System.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

#include <lua.hpp>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Each test gets a fresh temporary folder. Scripts are written into it, and the expected reasons
// below carry the default file name test.lua because of that.
class Scripts : public ::testing::Test
{
protected:
    // A second write with the same name overwrites the first, so the loops that reuse test.lua
    // always run the case just written. The returned path serves both ScriptHost::call and
    // System::executeAppleScript.
    QString write(const QByteArray &text, const QString &name = u"test.lua"_s)
    {
        const QString path = m_folder.filePath(name);
        TestSupport::writeAll(path, text);
        return path;
    }

    // Passes no reason pointer, so tests that check the reason call ScriptHost::call themselves
    // with write().
    std::optional<QVariantList> call(const QByteArray &text, const QString &handler,
                                     const QStringList &parameters = {},
                                     const ScriptHost::Limits &limits = {})
    {
        return ScriptHost::call(write(text), handler, parameters, limits);
    }

    // A list of texts, for comparing with results.
    static QVariantList texts(const QStringList &items)
    {
        QVariantList list;
        // Each item becomes a QVariant holding a QString. A nested list in an expected value must
        // therefore be wrapped as QVariant(texts(...)), as the cases do.
        for (const QString &item : items)
            list.append(item);
        return list;
    }

    // Removed with everything in it when the fixture ends. Its own path is also used as the folder
    // that is not a script.
    QTemporaryDir m_folder;
};

// The runner processes of this process still there (running, or not
// collected).
int runnersLeft()
{
    // Counts entries of /proc whose command name starts with quarvel-script- and whose parent is
    // this process.
    int left = 0;
    // The parent field in /proc/PID/stat is decimal text, so the own pid is compared as Latin-1
    // text.
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString &pid : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        const QByteArray stat = TestSupport::readAll(u"/proc/"_s + pid + u"/stat"_s);
        // The command name sits in parentheses and may itself hold spaces or ')', so the fields
        // after it are found from the last ')'.
        const qsizetype close = stat.lastIndexOf(')');
        // After ") " come the state and then the parent pid. For "1234 (quarvel-script-x) S 999
        // ...", mid(close + 2) is "S 999 ..." and value(1) is "999".
        if (stat.contains("(quarvel-script-") && close > 0 &&
            stat.mid(close + 2).split(' ').value(1) == self.toLatin1())
            ++left;
    }
    return left;
}

// A 200 ms time limit, far below the 10 s and 20 s bounds the timing tests measure against.
ScriptHost::Limits shortLimit()
{
    ScriptHost::Limits limits;
    limits.time = 200ms;
    return limits;
}

} // namespace

TEST_F(Scripts, ResultsFollowTheListRule)
{
    struct Case
    {
        const char *returned;
        QVariantList expected;
    };
    // Each returned text is spliced after "return" in the handler. A result that is not a table
    // gives an empty list, not a failure. Numbers come back as Lua's tostring writes them:
    // integers bare, an integral float with ".0", and 1e20 as "1e+20".
    const Case cases[] = {
        {R"({"a", {"b", "c"}})", {u"a"_s, QVariant(texts({u"b"_s, u"c"_s}))}},
        {R"("a single text")", {}},
        {"42", {}},
        {"nil", {}},
        {"", {}},
        {"{}", {}},
        {R"({x = "named items are not a sequence"})", {}},
        {"{1, -7, 2.5, 3.0, 1e20, 0.1}",
         texts({u"1"_s, u"-7"_s, u"2.5"_s, u"3.0"_s, u"1e+20"_s, u"0.1"_s})},
        // Values without a text, and empty nested lists, are dropped.
        {R"({"a", true, {}, print, "b"})", texts({u"a"_s, u"b"_s})},
        {"{{true}}", {QVariant(QVariantList())}},
        // The sequence ends at its first nil.
        {R"({"a", nil, "b"})", texts({u"a"_s})},
        {R"({"x", {"y", {"z"}}})",
         {u"x"_s, QVariant(QVariantList{u"y"_s, QVariant(texts({u"z"_s}))})}},
        {R"({"R\u{E9}union \u{2713}"})", texts({u"Réunion ✓"_s})},
        // Only the first result counts.
        {R"({"first"}, {"second"})", texts({u"first"_s})},
    };
    for (const Case &c : cases) {
        // The empty case gives "return  end", a handler that returns nothing, which yields the
        // empty list.
        const QByteArray script = QByteArray("function handler() return ") + c.returned + " end";
        const std::optional<QVariantList> result = call(script, u"handler"_s);
        ASSERT_TRUE(result.has_value()) << c.returned;
        EXPECT_EQ(*result, c.expected) << c.returned;
    }
}

TEST_F(Scripts, ATableHoldingItselfGivesAFiniteResult)
{
    // t is {"x", t}, so converting it would never end without a bound.
    const std::optional<QVariantList> result =
        call(R"(function handler() local t = {"x"}; t[2] = t; return t end)", u"handler"_s);
    ASSERT_TRUE(result.has_value());
    int depth = 0;
    // Follows the second element down until it is no longer a list. Every level reached must still
    // hold "x" first.
    for (QVariantList level = *result; !level.isEmpty(); level = level.value(1).toList()) {
        EXPECT_EQ(level.value(0), QVariant(u"x"_s));
        ++depth;
    }
    // Conversion stops after exactly 100 levels of nesting.
    EXPECT_EQ(depth, 100);
}

TEST_F(Scripts, AResultLargerThanTheMemoryLimitIsAFailure)
{
    ScriptHost::Limits limits;
    // 1 MiB for the whole run, interpreter and converted result together.
    limits.memory = 1024 * 1024;
    QString reason;
    // Each level holds the next twice: 2^99 values once written out.
    EXPECT_EQ(ScriptHost::call(
                  write(R"(function handler() local t = {}; t[1] = t; t[2] = t; return t end)"),
                  u"handler"_s, {}, limits, &reason),
              std::nullopt);
    // The reason tells the result apart from a failure inside the handler.
    EXPECT_EQ(reason, u"the handler's result does not fit in the script's memory"_s);

    // One 64 KiB text, held n times: each time counts, beside what the
    // interpreter holds.
    const QString shared = write("function handler(n) local text, t = ('x'):rep(64 * 1024), {}; "
                                 "for i = 1, tonumber(n) do t[i] = {text} end; return t end");
    // 8 copies of 64 KiB are 512 KiB, under 1 MiB. With 100 copies they are 6.4 MiB, so each
    // reference to the one shared string is counted on its own.
    const std::optional<QVariantList> result =
        ScriptHost::call(shared, u"handler"_s, {u"8"_s}, limits);
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->size(), 8);
    EXPECT_EQ(result->last().toList().value(0).toString().size(), 64 * 1024);
    EXPECT_EQ(ScriptHost::call(shared, u"handler"_s, {u"100"_s}, limits, &reason), std::nullopt);
    EXPECT_EQ(reason, u"the handler's result does not fit in the script's memory"_s);

    // Many small values that share one table.
    const QString numbers = write("function handler(n) local inner, t = {}, {}; "
                                  "for i = 1, 100 do inner[i] = i end; "
                                  "for i = 1, tonumber(n) do t[i] = inner end; return t end");
    // 40 references to a 100-number table are 4000 values and fit. 10000 references are a million
    // values and must not fit in 1 MiB.
    EXPECT_TRUE(ScriptHost::call(numbers, u"handler"_s, {u"40"_s}, limits).has_value());
    EXPECT_EQ(ScriptHost::call(numbers, u"handler"_s, {u"10000"_s}, limits), std::nullopt);
}

TEST_F(Scripts, ParametersArriveAsTextsInOrder)
{
    const QByteArray script = R"(
        function echo(...)
            local items = { tostring(select("#", ...)) }
            for _, value in ipairs({...}) do items[#items + 1] = type(value) .. ":" .. value end
            return items
        end)";
    // With no parameters the handler sees zero arguments, not a single empty one.
    EXPECT_EQ(call(script, u"echo"_s), texts({u"0"_s}));
    // Spaces, an empty text, quotes, a newline and non-ASCII letters all arrive unchanged, as
    // strings, in the order given.
    EXPECT_EQ(call(script, u"echo"_s, {u"a b"_s, u""_s, u"-x \"q\"\n'é'"_s}),
              texts({u"3"_s, u"string:a b"_s, u"string:"_s, u"string:-x \"q\"\n'é'"_s}));
}

TEST_F(Scripts, SystemLowerCasesTheHandlerName)
{
    const QString path = write(R"(
        function greet(name) return { "hello " .. name } end
        function Shout() return { "never called" } end)");
    // Both spellings reach the Lua function greet, so System lower-cases before calling.
    EXPECT_EQ(System::executeAppleScript(path, u"GREET"_s, {u"Ann"_s}), texts({u"hello Ann"_s}));
    EXPECT_EQ(System::executeAppleScript(path, u"Greet"_s, {u"Bo"_s}), texts({u"hello Bo"_s}));
    // "Shout" reaches the script as "shout", which it does not define.
    EXPECT_FALSE(System::executeAppleScript(path, u"Shout"_s, {}).has_value());
}

TEST_F(Scripts, FailuresGiveNoResultAndSayWhy)
{
    const struct
    {
        const char *what;
        QByteArray script;
        QString reason;
    } cases[] = {
        {"handler raises an error", "\nfunction handler() error(\"broken\") end",
         u"test.lua:2: broken"_s},
        {"error without a position", R"(function handler() error("just this", 0) end)",
         u"just this"_s},
        {"error of several lines", R"(function handler() error("one\ntwo\n", 0) end)",
         u"one two"_s},
        {"handler raises a table", R"(function handler() error({}) end)",
         u"the script raised a table value as its error"_s},
        {"no such handler", R"(function other() end)", u"the script has no handler \"handler\""_s},
        {"handler is not a function", "handler = 5", u"the script has no handler \"handler\""_s},
        {"syntax error", "function handler( return end",
         u"test.lua:1: <name> or '...' expected near 'return'"_s},
        {"error while loading", R"(error("at load") function handler() end)",
         u"test.lua:1: at load"_s},
        {"empty file", "", u"the script has no handler \"handler\""_s},
    };
    for (const auto &c : cases) {
        // Cleared for each case so that a reason left from an earlier case cannot pass.
        QString reason;
        EXPECT_FALSE(ScriptHost::call(write(c.script), u"handler"_s, {}, {}, &reason)) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
    }
    QString reason;
    EXPECT_FALSE(
        ScriptHost::call(m_folder.filePath(u"missing.lua"_s), u"handler"_s, {}, {}, &reason));
    // Only the start is fixed, as the rest comes from the failed read.
    EXPECT_TRUE(reason.startsWith(u"cannot read "_s)) << reason.toStdString();
    // A folder path fails too; its reason is not checked.
    EXPECT_FALSE(ScriptHost::call(m_folder.path(), u"handler"_s, {})) << "a folder";
    // A device that never ends is read no further than the script's memory.
    ScriptHost::Limits small;
    small.memory = 1024 * 1024;
    // Reading stops once the text passes the memory limit, so the endless device ends with a
    // reason instead of filling memory.
    EXPECT_FALSE(ScriptHost::call(u"/dev/zero"_s, u"handler"_s, {}, small, &reason));
    EXPECT_EQ(reason, u"/dev/zero is larger than a script's memory"_s);

    // A long reason stays one line of reasonable length.
    EXPECT_FALSE(ScriptHost::call(write(R"(function handler() error(("x\n"):rep(100000), 0) end)"),
                                  u"handler"_s, {}, {}, &reason));
    // 100000 lines of "x" are cut to at most 500 characters, with the newlines replaced.
    EXPECT_LE(reason.size(), 500);
    EXPECT_FALSE(reason.contains(u'\n'));

    // System's callers find the reason in System::errorString().
    EXPECT_FALSE(System::executeAppleScript(
        write("\nfunction boom() error(\"deliberate failure\") end"), u"BOOM"_s, {}));
    // BOOM is lower-cased to boom, and its failure reason lands in System::errorString unchanged.
    EXPECT_EQ(System::errorString(), u"test.lua:2: deliberate failure"_s);
}

TEST_F(Scripts, PrecompiledChunksAreRefused)
{
    // A real binary chunk of a script that would work as text.
    lua_State *L = luaL_newstate();
    // The same source would succeed if it were given as text.
    ASSERT_EQ(luaL_loadstring(L, R"(function handler() return {"ran"} end)"), LUA_OK);
    QByteArray chunk;
    // lua_dump hands the chunk to the writer in pieces. The writer appends each piece to chunk and
    // returns 0 so that dumping goes on.
    lua_dump(
        L,
        [](lua_State *, const void *data, size_t size, void *out) {
            static_cast<QByteArray *>(out)->append(static_cast<const char *>(data),
                                                   qsizetype(size));
            return 0;
        },
        &chunk, 0);
    lua_close(L);
    // The binary chunk signature, which shows a precompiled chunk really was made.
    ASSERT_TRUE(chunk.startsWith("\x1bLua"));

    // Written as the script file itself, the chunk must be refused.
    EXPECT_FALSE(call(chunk, u"handler"_s).has_value());
}

TEST_F(Scripts, TheSandboxHoldsOnlyTheSafeLibraries)
{
    // Each expression is placed inside type(...), so a removed entry reads "nil". The os table
    // stays but keeps only time and clock. load of a dumped function gives nil, since type looks
    // only at its first value.
    const struct
    {
        const char *expression;
        const char *type;
    } cases[] = {
        {"io", "nil"},
        {"os.execute", "nil"},
        {"os.remove", "nil"},
        {"os.rename", "nil"},
        {"os.exit", "nil"},
        {"os.getenv", "nil"},
        {"os.tmpname", "nil"},
        {"require", "nil"},
        {"package", "nil"},
        {"debug", "nil"},
        {"dofile", "nil"},
        {"loadfile", "nil"},
        {"collectgarbage", "function"},
        {"os.time", "function"},
        {"os.clock", "function"},
        {"string.format", "function"},
        {"table.concat", "function"},
        {"math.floor", "function"},
        {"utf8.char", "function"},
        {"host.run", "function"},
        {"setmetatable({}, {__index = {x = 'v'}}).x", "string"},
        {"select(2, xpcall(error, function(m) return {m} end, 'e'))", "table"},
        // load takes text, never a precompiled chunk, whatever mode it is given.
        {"load('return 1')", "function"},
        {"load('return x', 'chunk', 't', {x = 1})", "function"},
        {"load(string.dump(function() end))", "nil"},
        {"load(string.dump(function() end), 'chunk', 'b')", "nil"},
    };
    // An unexpected type names the failing expression in the message.
    for (const auto &c : cases) {
        const QByteArray script =
            QByteArray("function handler() return { type(") + c.expression + ") } end";
        EXPECT_EQ(call(script, u"handler"_s), texts({QString::fromUtf8(c.type)})) << c.expression;
    }
    // load with an environment table works: x is 21 there, and the number 42 comes back as the
    // text "42".
    EXPECT_EQ(
        call(R"(function handler() return { load("return x * 2", "c", "t", {x = 21})() } end)",
             u"handler"_s),
        texts({u"42"_s}));
}

TEST_F(Scripts, AHandlerThatNeverEndsRunsOutOfTime)
{
    const struct
    {
        const char *what;
        QByteArray script;
    } cases[] = {
        {"endless loop", "function handler() while true do end end"},
        {"endless loop at load", "while true do end"},
        {"loop that catches the error",
         "function handler() while true do pcall(function() while true do end end) end end"},
        {"message handler that loops",
         "function handler() while true do xpcall(function() while true do end end, "
         "function() while true do end end) end end"},
        {"message handler that loops after an ordinary error",
         "function handler() xpcall(error, function() while true do end end) end"},
        {"endless sleeps", "function handler() while true do host.sleep(0.05) end end"},
        {"a sleep past the limit", "function handler() host.sleep(3600) return {} end"},
        // One call of a library function that runs for minutes, in C.
        {"a pattern match that backtracks",
         R"(function handler() return { string.find(("a"):rep(20000), ".-.-.-b") } end)"},
        {"the same while loading", R"(string.find(("a"):rep(20000), ".-.-.-b"))"},
        {"the same in a message handler",
         R"(function handler() xpcall(error, function() string.find(("a"):rep(20000), ".-.-.-b") end) end)"},
    };
    // Covers loops that catch their own errors, message handlers that loop, sleeps, and one long C
    // call in string.find. A check made only between Lua instructions would not stop the last of
    // these.
    for (const auto &c : cases) {
        QElapsedTimer clock;
        clock.start();
        QString reason;
        // The same reason holds whether the endless part runs while loading, in the handler or in
        // a message handler.
        EXPECT_FALSE(ScriptHost::call(write(c.script), u"handler"_s, {}, shortLimit(), &reason))
            << c.what;
        EXPECT_EQ(reason, u"the handler ran out of time"_s) << c.what;
        // Ended by the bound, not by anything else (the tests run without a watchdog).
        EXPECT_LT(clock.elapsed(), 10000) << c.what;
    }
    // No runner is left behind, killed or not.
    EXPECT_EQ(runnersLeft(), 0);
    // Tables cannot have finalizers, which Lua would run after the call.
    EXPECT_FALSE(call("function handler() setmetatable({}, {__gc = function() while true do end "
                      "end}) collectgarbage() end",
                      u"handler"_s, {}, shortLimit()));
}

TEST_F(Scripts, TimeInProgramsTheScriptStartsDoesNotCount)
{
    // The child sleeps 0.5 s against a 200 ms limit and still returns status 0, so time spent
    // waiting on the program is not charged.
    EXPECT_EQ(call(R"(function handler() return { (host.run{"sleep", "0.5"}) } end)", u"handler"_s,
                   {}, shortLimit()),
              texts({u"0"_s}));
}

TEST_F(Scripts, MemoryIsBounded)
{
    ScriptHost::Limits limits;
    // 4 MiB for the whole run.
    limits.memory = 4 * 1024 * 1024;
    // An 8 MiB string cannot be built within 4 MiB, so the call fails.
    EXPECT_FALSE(call(R"(function handler() return { string.rep("x", 8 * 1024 * 1024) } end)",
                      u"handler"_s, {}, limits)
                     .has_value());
    // Endless growth ends as a failure at the bound instead of exhausting the test process.
    EXPECT_FALSE(call(R"(function handler() local t = {} while true do t[#t + 1] = {} end end)",
                      u"handler"_s, {}, limits)
                     .has_value());
    // 1 MiB fits within the 4 MiB, and # gives 1048576.
    EXPECT_EQ(call(R"(function handler() return { #string.rep("x", 1024 * 1024) } end)",
                   u"handler"_s, {}, limits),
              texts({u"1048576"_s}));
}

TEST_F(Scripts, HostRunPassesTheArgumentVectorAsItIs)
{
    // host.run gives the exit status, the standard output and the standard error, all returned as
    // texts.
    const QByteArray script = R"(
        function handler(...)
            local status, out, err = host.run({...})
            return { status, out, err }
        end)";
    // No shell: quotes, '$(...)' and ';' are just characters.
    EXPECT_EQ(call(script, u"handler"_s,
                   {u"printf"_s, u"[%s]"_s, u"a b"_s, u"$(id) ; 'q' \"d\""_s, u"line\nbreak"_s}),
              texts({u"0"_s, u"[a b][$(id) ; 'q' \"d\"][line\nbreak]"_s, u""_s}));
    // Exit status 3, with the message on standard error and nothing on standard output.
    EXPECT_EQ(call(script, u"handler"_s, {u"sh"_s, u"-c"_s, u"echo oops >&2; exit 3"_s}),
              texts({u"3"_s, u""_s, u"oops\n"_s}));
    // A signal's end is told as shells tell it: 128 + the signal's number.
    EXPECT_EQ(call(script, u"handler"_s, {u"sh"_s, u"-c"_s, u"kill -KILL $$"_s}),
              texts({u"137"_s, u""_s, u""_s}));
    // A path is run as it is.
    EXPECT_EQ(call(script, u"handler"_s, {u"/bin/sh"_s, u"-c"_s, u"printf ok"_s}),
              texts({u"0"_s, u"ok"_s, u""_s}));
}

TEST_F(Scripts, AProgramsOutputIsBoundedByTheMemoryLeft)
{
    ScriptHost::Limits limits;
    limits.memory = 4 * 1024 * 1024;
    // pcall keeps a failing host.run from failing the handler. The handler returns whether it
    // succeeded and how long the output was.
    const QByteArray script = R"(
        function handler(...)
            local ok, status, out = pcall(host.run, {...})
            return { tostring(ok), #(out or "") }
        end)";
    // Output within the bound is given whole.
    EXPECT_EQ(
        call(script, u"handler"_s, {u"head"_s, u"-c"_s, u"1000000"_s, u"/dev/zero"_s}, limits),
        texts({u"true"_s, u"1000000"_s}));
    // Past it, the program is ended and the call fails, even though the
    // script catches errors: the output is not kept anywhere, and a program
    // that never stops writing ends too.
    for (const QStringList &program :
         {QStringList{u"head"_s, u"-c"_s, u"50000000"_s, u"/dev/zero"_s}, QStringList{u"yes"_s},
          QStringList{u"sh"_s, u"-c"_s, u"yes >&2"_s}}) {
        // Fresh for each program, so one case's reason cannot satisfy the next.
        QString reason;
        // The whole call fails even though the script wraps host.run in pcall.
        EXPECT_EQ(ScriptHost::call(write(script), u"handler"_s, program, limits, &reason),
                  std::nullopt)
            << program.join(u' ').toStdString();
        // The reason names the first element of the vector: head, yes and sh.
        EXPECT_EQ(reason,
                  u"the output of %1 does not fit in the script's memory"_s.arg(program.first()));
    }
}

TEST_F(Scripts, HostRunReturnsWhenTheProgramEnds)
{
    // A program that leaves another behind, holding its output open (as
    // xdg-email leaves the mail program): the call does not wait for it.
    QElapsedTimer clock;
    // Measures the call against the 30 s the background sleep would take.
    clock.start();
    // sh exits at once with status 0, while the sleep it left behind still holds the output open.
    EXPECT_EQ(
        call(
            R"(function handler() return { (host.run{"sh", "-c", "sleep 30 & echo started"}) } end)",
            u"handler"_s),
        texts({u"0"_s}));
    // Waiting for the output to close would take 30 s and exceed this bound.
    EXPECT_LT(clock.elapsed(), 20000);
}

TEST_F(Scripts, HostRunRaisesWhenTheProgramCannotStart)
{
    // handler catches the failure and returns false and the message. empty and notText call
    // host.run without pcall, so their errors end the call.
    const QByteArray script = R"(
        function handler(program)
            local ok, message = pcall(host.run, { program })
            return { tostring(ok), message }
        end
        function empty() host.run({}) end
        function notText() host.run({"echo", {}}) end)";
    // The name is not on the path, so host.run cannot start it.
    const auto result = call(script, u"handler"_s, {u"no-such-program-here"_s});
    ASSERT_TRUE(result.has_value());
    // pcall's false, turned to text by tostring.
    EXPECT_EQ(result->value(0), QVariant(u"false"_s));
    EXPECT_TRUE(result->value(1).toString().contains(u"no-such-program-here: no such program"_s))
        << result->value(1).toString().toStdString();
    // A full path that does not exist fails to start in the same way.
    EXPECT_EQ(call(script, u"handler"_s, {m_folder.filePath(u"missing"_s)})->value(0),
              QVariant(u"false"_s));
    // An empty argument vector raises, and nothing catches it, so the call gives no result.
    EXPECT_FALSE(call(script, u"empty"_s).has_value());
    EXPECT_FALSE(call(script, u"nottext"_s).has_value());
}

TEST_F(Scripts, HostWhichFindsProgramsOnPath)
{
    const QByteArray script = R"(function handler(name) return { tostring(host.which(name)) } end)";
    // The same path QStandardPaths::findExecutable finds for sh.
    EXPECT_EQ(call(script, u"handler"_s, {u"sh"_s}),
              texts({QStandardPaths::findExecutable(u"sh"_s)}));
    // An unknown name gives nil, which tostring makes "nil".
    EXPECT_EQ(call(script, u"handler"_s, {u"no-such-program-here"_s}), texts({u"nil"_s}));
}

TEST_F(Scripts, HostSignalReachesOneProcessOnly)
{
    // A numeric signal is passed as a number, anything else as the name given.
    const QByteArray script = R"(
        function handler(pid, signal)
            local number = tonumber(signal)
            return { tostring(host.signal(tonumber(pid), number or signal)) }
        end)";
    // A name without SIG, a name with it, and a plain number.
    const struct
    {
        QString signal;
        int number;
    } cases[] = {{u"TERM"_s, SIGTERM}, {u"SIGKILL"_s, SIGKILL}, {u"2"_s, SIGINT}};
    ScriptSupport::Children children;
    for (const auto &c : cases) {
        QProcess &child = children.start(u"sleep"_s, {u"30"_s});
        // host.signal returns true once the signal is sent.
        EXPECT_EQ(call(script, u"handler"_s, {QString::number(child.processId()), c.signal}),
                  texts({u"true"_s}));
        EXPECT_TRUE(child.waitForFinished(10000));
        // Each child, killed by the signal, ends as a crash whose exit code is expected to be that
        // signal's number.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(child.exitCode(), c.number) << c.signal.toStdString();
    }

    // Process groups, every process, this process or one of its threads, and
    // unknown signals are refused before anything is sent.
    const QString self = QString::number(QCoreApplication::applicationPid());
    QThread thread;
    // Atomic because it is written in the new thread and read here.
    std::atomic<pid_t> threadId = 0;
    // The lambda has no context object, so it runs in the thread that emits started, which is the
    // new thread. gettid therefore gives that thread's id.
    QObject::connect(&thread, &QThread::started, [&threadId] { threadId = ::gettid(); });
    thread.start();
    // Gives up after 10 s if the thread never starts.
    ASSERT_TRUE(TestSupport::waitUntil([&threadId] { return threadId != 0; }, 10s));
    const QString ownThread = QString::number(threadId.load());
    for (const auto &[pid, signal] : {std::pair{u"0"_s, u"TERM"_s},
                                      {u"-1"_s, u"TERM"_s},
                                      {self, u"TERM"_s},
                                      {self, u"0"_s},
                                      {ownThread, u"TERM"_s},
                                      {u"1"_s, u"NOSUCH"_s},
                                      {u"1"_s, u"999"_s}})
        EXPECT_FALSE(call(script, u"handler"_s, {pid, signal}).has_value())
            << pid.toStdString() << " " << signal.toStdString();
    // Ends the thread only after its id has been refused.
    thread.quit();
    thread.wait();

    // A process that is gone: nil and the reason, not an error.
    QProcess &gone = children.start(u"true"_s, {});
    const QString pid = QString::number(gone.processId());
    // Waiting lets QProcess collect the child, so no process with that pid is left.
    gone.waitForFinished();
    // Signal 0 to a gone process returns nil and a reason. tostring of the first value is "nil",
    // and the call still succeeds.
    EXPECT_EQ(call(script, u"handler"_s, {pid, u"0"_s}), texts({u"nil"_s}));
}
