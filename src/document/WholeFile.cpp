// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {

namespace {
// read() and write() move at most this much per call on Linux anyway.
constexpr size_t kMaxTransfer = 0x7ffff000;

// Faulting in a large fresh buffer 4 KiB at a time costs more than reading
// the file into it; transparent huge pages (when the system offers them on
// request) take that cost down by an order of magnitude.
void adviseHugePages(char *data, size_t length)
{
    constexpr uintptr_t kHugePage = 2 * 1024 * 1024;
    if (length < 4 * kHugePage)
        return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + length) & ~(kHugePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

// Calls readSome(to, count, done) until `length` bytes have arrived; false
// with errno set, ENODATA when the file ends before them.
template <typename ReadSome> bool readUntilFull(char *buffer, size_t length, ReadSome readSome)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t got = readSome(buffer + done, std::min(length - done, kMaxTransfer), done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0) {
            errno = ENODATA;
            return false;
        }
        done += size_t(got);
    }
    return true;
}
} // namespace

bool readFully(int fd, char *buffer, size_t length)
{
    return readUntilFull(buffer, length,
                         [fd](char *to, size_t count, size_t) { return ::read(fd, to, count); });
}

bool readFullyAt(int fd, char *buffer, size_t length, qint64 offset)
{
    return readUntilFull(buffer, length, [fd, offset](char *to, size_t count, size_t done) {
        return ::pread(fd, to, count, off_t(offset + qint64(done)));
    });
}

bool writeFully(int fd, const char *buffer, size_t length)
{
    while (length > 0) {
        const ssize_t put = ::write(fd, buffer, std::min(length, kMaxTransfer));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        buffer += put;
        length -= size_t(put);
    }
    return true;
}

int openForReading(const char *path, size_t *size)
{
    if (path == nullptr)
        return -1;
    // Without waiting: a FIFO put where the file was would block open()
    // until someone writes to it. Only a regular file is read, and there
    // O_NONBLOCK changes nothing.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        quint64(status.st_size) > quint64(SIZE_MAX) || ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return -1;
    }
    *size = size_t(status.st_size);
    return fd;
}

bool write(const char *path, const char *data, size_t length)
{
    if (path == nullptr || (data == nullptr && length > 0))
        return false;
    const int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::lseek(fd, 0, SEEK_SET) == 0 && writeFully(fd, data, length);
    // A failing close() can report a write that never reached the disk.
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

QByteArray allocate(qsizetype size, qsizetype capacity)
{
    QByteArray buffer;
    buffer.reserve(capacity);
    adviseHugePages(buffer.data(), size_t(buffer.capacity()));
    buffer.resize(size);
    return buffer;
}

bool read(const char *path, QByteArray &out, qsizetype prefix, qsizetype extraCapacity)
{
    size_t size = 0;
    const int fd = openForReading(path, &size);
    if (fd < 0)
        return false;
    if (size > size_t(std::numeric_limits<qsizetype>::max() - prefix - extraCapacity)) {
        ::close(fd);
        return false;
    }
    QByteArray buffer =
        allocate(prefix + qsizetype(size), prefix + qsizetype(size) + extraCapacity);
    const bool ok = readFully(fd, buffer.data() + prefix, size);
    ::close(fd);
    if (!ok)
        return false;
    out = std::move(buffer);
    return true;
}

} // namespace WholeFile
