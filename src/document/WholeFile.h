// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QByteArray>

#include <cstddef>

// The descriptor-level work behind writeFile() and readFile(), shared with the
// envelope operations. Linux moves at most about 2 GiB per read() or write(),
// so short transfers are continued until everything has moved.
namespace WholeFile {

// Reads the rest of `fd` into `buffer`; false with errno set, ENODATA when
// the file ended before `length` bytes (it shrank since its size was taken).
bool readFully(int fd, char *buffer, size_t length);
// Reads `length` bytes at `offset` of `fd` without moving its file offset;
// false with errno set, ENODATA when the file ends before them.
bool readFullyAt(int fd, char *buffer, size_t length, qint64 offset);
bool writeFully(int fd, const char *buffer, size_t length);

// Opens a regular file for reading and gives its size; -1 on failure.
int openForReading(const char *path, size_t *size);

// Creates or truncates `path` with mode 0600 and writes `length` bytes.
bool write(const char *path, const char *data, size_t length);

// A new buffer of `size` bytes of unspecified content with room for
// `capacity`; large buffers are backed by huge pages where the system allows.
QByteArray allocate(qsizetype size, qsizetype capacity);

// Reads the whole file into `out`, after `prefix` bytes of unspecified content,
// reserving `extraCapacity` more so that the caller can grow the buffer
// without a copy.
bool read(const char *path, QByteArray &out, qsizetype prefix = 0, qsizetype extraCapacity = 0);

} // namespace WholeFile
