// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <cstddef>
#include <optional>

// Runs handlers of Lua scripts: a script is a Lua text chunk whose global
// functions are its handlers. Each call gets a fresh interpreter holding only
// Lua's base (without dofile and loadfile; load takes text only), string,
// table, math and utf8 libraries, the clock part of os (clock, date,
// difftime, time), and the host table:
//
//   host.run(argv)          starts argv[1] (a path, or a name looked up on
//                           PATH) with the other items as its arguments,
//                           without a shell, and waits for it. Gives its exit
//                           status (128 + the signal's number when a signal
//                           ended it), standard output and standard error.
//                           A program that cannot be started is an error;
//                           one whose output does not fit in the memory left
//                           is killed, and the call fails.
//   host.processes(name)    the ids of the current user's processes of an
//                           application (see ApplicationProcesses.h)
//   host.signal(pid, sig)   sends a signal, given by number or name ("TERM",
//                           "SIGKILL"); true, or nil and the reason. This
//                           process and process groups cannot be signalled.
//   host.sleep(seconds)
//   host.clock()            seconds on a monotonic clock, for deadlines
//   host.which(name)        the program's path found on PATH, or nil
//
// print() goes to the "quarvel.script" debug log, never to stdout. Tables
// cannot be given finalizers (__gc).
namespace ScriptHost {

struct Limits
{
    // Wall-clock time for loading the script and calling the handler. The
    // time spent waiting for programs started with host.run does not count:
    // it is the program's (a mail program may stay open while the user
    // writes), and the interpreter cannot stop a program it waits for anyway.
    // host.sleep counts. The bound holds for everything the script does,
    // library functions included: each call runs in a process of its own
    // (the library's program "quarvel-script-runner"), which is killed at the bound.
    std::chrono::milliseconds time{10000};
    // Memory the interpreter may hold; more is an error of the handler.
    std::size_t memory = 64 * 1024 * 1024;
};

// Loads the Lua text at `path` (never precompiled bytecode), runs it, and
// calls its global function `handler` (the name as given) with `parameters`
// as Lua strings, in order. Returns the handler's first result as a list:
//
//   - a table gives its items from index 1 up to the first nil;
//   - of those, strings and numbers become texts (numbers written as Lua
//     writes them: 3, 2.5, 1e+20); a table whose item 1 is not nil becomes a
//     nested list, by the same rule; everything else is dropped (other
//     values, empty tables, and lists nested more than 100 deep);
//   - any other result, nil included, gives an empty list.
//
// No value when the file cannot be read or loaded, the script raises an
// error while loading, there is no such handler, the handler raises an
// error, or it runs out of time or memory. The result counts against the
// same memory bound as the interpreter: 16 bytes a value and the size of
// each text, each time a table holds it (a table that holds the same table
// or text many times can stand for more than any memory holds), and a
// result past the bound is a failure too. So is output of a program run with
// host.run larger than the memory left (the program is killed). Then
// `reason`, when given, receives why, in one line for the user (the error the
// script raised: "my.lua:11: deliberate failure").
std::optional<QVariantList> call(const QString &path, const QString &handler,
                                 const QStringList &parameters, const Limits &limits = Limits(),
                                 QString *reason = nullptr);

} // namespace ScriptHost
