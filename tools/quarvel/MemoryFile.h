// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QString>

// Anonymous files in memory. The library reads and writes files by path, so
// standard input and outputs that are not files pass through one of these,
// named by its /proc/self/fd path. Nothing of them reaches a disk.
namespace MemoryFile {

// A new, empty memory file; -1 with errno set otherwise.
int create();
// The path that opens `fd` again.
QString path(int fd);
// Writes all of `from`, from its start, to `to`; false with errno set.
bool copyTo(int from, int to);

// The path of a memory file that holds all of standard input, read once
// whatever the number of calls; a null text (after a message) when it cannot
// be read. "-" names standard input wherever a command reads a file.
QString standardInput();
// True once standardInput() has read it.
bool isStandardInputTaken();
// `argument`, or standardInput() for "-".
QString inputPath(const QString &argument);

} // namespace MemoryFile
