// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QByteArray>
#include <QString>

// The folder a merge writes into, opened once: every output is made beneath
// that one descriptor, so a link swapped in for the folder (or its path)
// while the merge runs redirects nothing. Each file is written whole to a
// temporary file in the folder (".quarvel-merge-*", mode 0600) and renamed
// into place, so that a reader, or an interrupted run, never sees half a
// document; an existing file is replaced only when asked, and never through
// a link.
class OutputFolder
{
public:
    enum Result
    {
        Written,
        Exists, // the name is taken, and replacing was not asked for
        Failed,
    };

    OutputFolder() = default;
    ~OutputFolder();
    OutputFolder(const OutputFolder &) = delete;
    OutputFolder &operator=(const OutputFolder &) = delete;

    // Opens the folder at `path`, made (mode 0777 less the umask) when it
    // does not exist but its parent does; false with the reason otherwise.
    bool open(const QString &path, QString *errorString);

    // Writes `bytes` as the file `name` (one name, no "/"); thread-safe.
    Result write(const QString &name, const QByteArray &bytes, bool replace,
                 QString *errorString) const;

    int descriptor() const { return m_fd; }

private:
    int m_fd = -1;
};
