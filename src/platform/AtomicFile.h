// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// Files replaced whole. The new contents go to a temporary file beside the
// file, named "<name>.quarvel-save." and six letters or digits, which then
// takes the file's place: readers see the old file or the new one, never a
// part of either.
//
// The temporary file is locked (flock) from its creation until it has taken
// the file's place. A process killed while writing leaves it behind,
// unlocked; the next write of the same file removes such leftovers, and so
// does removeStale(). Only names that match the pattern exactly, for regular
// files with a single link that this user owns and that no process holds
// locked, are removed: a write in progress in another process keeps its own,
// and files of other programs never match.
class AtomicFile
{
public:
    AtomicFile() = delete;

    // Writes `bytes` to `path`, or to the file a symbolic link at `path`
    // leads to. With `permissions`, the file gets them; without, an existing
    // file keeps its mode and a new one gets 0666 less the umask. On failure
    // the old file is untouched and `error` (when given) says why.
    static bool write(const QString &path, const QByteArray &bytes,
                      std::optional<QFileDevice::Permissions> permissions = std::nullopt,
                      QString *error = nullptr);

    // Removes what interrupted writes of `path` left behind; how many files.
    static int removeStale(const QString &path);

    // "<name>.quarvel-save.": what the temporary files of `path` start with.
    static QString temporaryPrefix(const QString &path);
};
