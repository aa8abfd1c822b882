// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "ScriptChannel.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

namespace ScriptChannel {

namespace {

using Clock = std::chrono::steady_clock;

// Writes the length as four bytes in this machine's byte order, so both ends must run on the same
// machine, as host and runner do. The cast keeps only the low 32 bits; send checks the payload
// first, so no length it passes here is cut short.
void appendLength(std::string &out, std::size_t length)
{
    const auto value = std::uint32_t(length);
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

// memcpy rather than a cast, since header + 1 and item offsets are not aligned for a uint32_t.
std::uint32_t lengthAt(const char *bytes)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Reads exactly `size` bytes, waiting no later than `deadline`.
Status readExactly(int socket, char *into, std::size_t size, Clock::time_point deadline)
{
    // With the deadline at time_point::max() there is no poll and recv blocks until data or close.
    // Otherwise each pass recomputes the time left. The wait is capped at 60000 ms so it fits the
    // int poll takes, and the loop comes back to check again.
    while (size > 0) {
        if (deadline != Clock::time_point::max()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return Status::TimedOut;
            pollfd watched{socket, POLLIN, 0};
            const int ready = ::poll(&watched, 1, int(std::min<long long>(left.count(), 60000)));
            if (ready < 0 && errno != EINTR)
                return Status::Closed;
            // A timeout or an EINTR from poll goes round the loop, which returns TimedOut once no
            // time is left.
            if (ready <= 0)
                continue;
        }
        const ssize_t got = ::recv(socket, into, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero from recv means the other end closed, even in the middle of a message.
        if (got <= 0)
            return Status::Closed;
        into += got;
        size -= std::size_t(got);
    }
    return Status::Received;
}

} // namespace

std::string text(std::string_view bytes)
{
    // Prefixes the value type: "ab" becomes "sab".
    std::string item(1, 's');
    item.append(bytes);
    return item;
}

bool send(int socket, Kind kind, const std::vector<std::string_view> &items)
{
    // Each item costs its 4-byte length plus its bytes. For items "ab" and "" the payload is
    // 4+2+4+0 = 10, and the message is 15 bytes with the header.
    std::size_t payload = 0;
    for (std::string_view item : items)
        payload += 4 + item.size();
    // A payload the 4-byte header cannot hold is refused before anything is written.
    if (payload > UINT32_MAX)
        return false;
    std::string message;
    message.reserve(5 + payload);
    message.push_back(char(kind));
    appendLength(message, payload);
    for (std::string_view item : items) {
        appendLength(message, item.size());
        message.append(item);
    }
    // send may write only part of the message, so it loops. MSG_NOSIGNAL turns a closed peer into
    // an error instead of SIGPIPE.
    for (std::size_t sent = 0; sent < message.size();) {
        const ssize_t written =
            ::send(socket, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        sent += std::size_t(written);
    }
    return true;
}

Status receive(int socket, std::size_t maxPayload, Clock::time_point deadline, Message &message)
{
    char header[5];
    Status status = readExactly(socket, header, sizeof header, deadline);
    if (status != Status::Received)
        return status;
    const std::uint32_t payload = lengthAt(header + 1);
    // Checked before allocating, so a peer cannot make this side reserve more than maxPayload.
    if (payload > maxPayload)
        return Status::TooLarge;
    std::string bytes(payload, '\0');
    status = readExactly(socket, bytes.data(), payload, deadline);
    if (status != Status::Received)
        return status;

    // The kind byte is not checked here; callers handle kinds they do not expect.
    message.kind = Kind(header[0]);
    message.items.clear();
    // A length field cut short, or an item running past the payload, makes the message invalid
    // (Closed). An empty payload gives no items.
    for (std::size_t at = 0; at < bytes.size();) {
        if (bytes.size() - at < 4)
            return Status::Closed;
        const std::uint32_t length = lengthAt(bytes.data() + at);
        at += 4;
        if (length > bytes.size() - at)
            return Status::Closed;
        message.items.emplace_back(bytes, at, length);
        at += length;
    }
    return Status::Received;
}

} // namespace ScriptChannel
