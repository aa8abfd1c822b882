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
    // Moves the file `from` of the folder `fromFolder` (a descriptor on the
    // same file system) to `name` here, as write() places its files.
    Result adopt(int fromFolder, const QByteArray &from, const QString &name, bool replace,
                 QString *errorString) const;

    // Removes the file `name`, if it is there.
    void remove(const QByteArray &name) const;

    // A new folder of this process's own inside this one (mode 0700,
    // ".quarvel-merge-*"), opened into `staging`; false with the reason.
    bool makeStaging(OutputFolder *staging, QString *errorString) const;
    // Removes the staging folder made by makeStaging() with its files.
    void removeStaging(OutputFolder *staging) const;
    // A path that reaches this folder through its descriptor, for another
    // process of the same user: the folder's path may lead elsewhere now.
    QString descriptorPath() const;

    int descriptor() const { return m_fd; }

private:
    int m_fd = -1;
    QByteArray m_name; // a staging folder's name in its parent
};
