// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "MemoryFile.h"

#include "CommandLine.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include <sys/mman.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace MemoryFile {

namespace {

// Envelopes and their payloads are at most 4 GiB; more input is refused
// rather than read without end.
constexpr off_t kMaxInput = off_t(1) << 32;

bool writeFully(int fd, const char *data, size_t length)
{
    while (length > 0) {
        const ssize_t put = ::write(fd, data, length);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        length -= size_t(put);
    }
    return true;
}

// Copies `from` (from where it stands) to `to`; at most `limit` bytes, with
// EFBIG beyond.
bool copy(int from, int to, off_t limit)
{
    char buffer[65536];
    off_t total = 0;
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        total += got;
        if (total > limit) {
            errno = EFBIG;
            return false;
        }
        if (!writeFully(to, buffer, size_t(got)))
            return false;
    }
}

bool standardInputTaken = false;

} // namespace

int create()
{
    return ::memfd_create("quarvel", MFD_CLOEXEC);
}

QString path(int fd)
{
    return u"/proc/self/fd/%1"_s.arg(fd);
}

bool copyTo(int from, int to)
{
    return ::lseek(from, 0, SEEK_SET) == 0 && copy(from, to, std::numeric_limits<off_t>::max());
}

QString standardInput()
{
    static const QString copied = [] {
        standardInputTaken = true;
        const int fd = create();
        if (fd < 0 || !copy(STDIN_FILENO, fd, kMaxInput)) {
            CommandLine::printError(
                u"cannot read standard input: %1"_s.arg(CommandLine::systemErrorText()));
            return QString();
        }
        return path(fd); // open until the tool exits
    }();
    return copied;
}

bool isStandardInputTaken()
{
    return standardInputTaken;
}

QString inputPath(const QString &argument)
{
    return argument == u"-"_s ? standardInput() : argument;
}

} // namespace MemoryFile
