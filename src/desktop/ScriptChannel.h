// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Internal to Quarvel, never installed; plain C++, for the script runner too.
//
// The messages between the script host and the runner it starts for each
// call, over a stream socket. A message is a kind (one byte), the length of
// its payload (4 bytes), and the payload: items, each its length (4 bytes)
// and its bytes. A receiver never takes a payload longer than it allows.
namespace ScriptChannel {

enum class Kind : char
{
    Call = 'C',     // host: memory, time (ms), chunk name, source, handler, parameters...
    HostCall = 'H', // runner: a host function's name and arguments
    Values = 'V',   // host: the host function's results, as values
    Raise = 'E',    // host: the host function's error
    Log = 'L',      // runner: a line that print() wrote
    Result = 'R',   // runner: the handler's result, as tokens
    Failure = 'F',  // runner: why the call failed
};

// Values are items that start with their type: "n" nil, "t" true, "i123" an
// integer, "s..." a text (made by text()). A result is one item of tokens:
// "s<size>:<bytes>" a text, "[" and "]" around a nested list.
std::string text(std::string_view bytes);

struct Message
{
    Kind kind = Kind::Failure;
    std::vector<std::string> items;
};

enum class Status
{
    Received,
    Closed,   // the other end is gone, or sent what is no message
    TooLarge, // longer than allowed
    TimedOut,
};

// Sends one message whole (never raising SIGPIPE); false when the other end
// is gone.
bool send(int socket, Kind kind, const std::vector<std::string_view> &items);

// Waits for one message until `deadline`, taking a payload of at most
// `maxPayload` bytes.
Status receive(int socket, std::size_t maxPayload, std::chrono::steady_clock::time_point deadline,
               Message &message);

} // namespace ScriptChannel
