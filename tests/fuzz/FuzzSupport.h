// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

// Helpers shared by the fuzz targets. Each target checks a property of what
// it reads, not only that reading does not crash; a property that does not
// hold aborts, which libFuzzer reports with the input.
namespace FuzzSupport {

inline void require(bool holds, const char *property)
{
    if (!holds) {
        std::fprintf(stderr, "property does not hold: %s\n", property);
        std::abort();
    }
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A folder for the files a target reads and writes, in memory when /dev/shm
// is there; it lives as long as the process.
inline QString scratchFolder()
{
    static const QTemporaryDir folder(QDir(u"/dev/shm"_s).exists()
                                          ? u"/dev/shm/quarvel-fuzz-XXXXXX"_s
                                          : QDir::tempPath() + u"/quarvel-fuzz-XXXXXX"_s);
    require(folder.isValid(), "a scratch folder can be made");
    return folder.path();
}

} // namespace FuzzSupport
