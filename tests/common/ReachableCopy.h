// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

// Copies of parts of the build tree in a folder that every user can go
// through, for the tests that run a program of ours as another user.
//
// The build tree may lie below a folder that only its owner can enter (a
// clone in /root, or in a folder made by mktemp -d), and a test never
// loosens the permissions of the user's own folders. So the programs such a
// test starts as another user are copied, with what they find beside
// themselves, into a temporary folder of mode 0755 owned by the test's user.
// The copies keep their places relative to the build tree's top (bin/,
// lib/, libexec/quarvel/, share/quarvel/), as an installation does, so a
// program finds its libraries ($ORIGIN) and the library's resources beside
// the copy.
class ReachableCopy
{
public:
    // Copies each of `relativePaths` (files, or folders with all they hold)
    // from `buildRoot`.
    ReachableCopy(const QString &buildRoot, const QStringList &relativePaths)
        : m_folder(QDir::tempPath() + QStringLiteral("/quarvel-reachable-XXXXXX"))
    {
        if (!m_folder.isValid() || ::chmod(QFile::encodeName(m_folder.path()).constData(), 0755)) {
            fail(QStringLiteral("cannot make a folder in ") + QDir::tempPath());
            return;
        }
        for (const QString &relative : relativePaths) {
            if (!copy(buildRoot + u'/' + relative, filePath(relative)))
                return;
        }
        m_valid = true;
    }

    bool isValid() const { return m_valid; }
    QString errorString() const { return m_error; }

    // Where the copy of `relative` is.
    QString filePath(const QString &relative) const { return m_folder.path() + u'/' + relative; }

private:
    // Copies a file with its permissions, a symbolic link as the same link,
    // or a folder with its content but for static libraries, which no
    // program runs; every folder made on the way is 0755.
    bool copy(const QString &from, const QString &to)
    {
        if (!makeFolders(QFileInfo(to).path()))
            return fail(QStringLiteral("cannot make the folder of ") + to);
        const QFileInfo source(from);
        if (source.isSymLink()) {
            char target[4096];
            const ssize_t length =
                ::readlink(QFile::encodeName(from).constData(), target, sizeof target);
            if (length < 0 || ::symlink(QByteArray(target, length).constData(),
                                        QFile::encodeName(to).constData()) != 0)
                return fail(QStringLiteral("cannot copy the link ") + from);
            return true;
        }
        if (from.endsWith(QStringLiteral(".a")))
            return true;
        if (!source.isDir()) {
            if (!QFile::copy(from, to))
                return fail(QStringLiteral("cannot copy ") + from);
            return true;
        }
        if (!makeFolders(to))
            return fail(QStringLiteral("cannot make ") + to);
        QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            if (!copy(it.filePath(), to + u'/' + it.fileName()))
                return false;
        }
        return true;
    }

    bool makeFolders(const QString &folder) const
    {
        if (QFileInfo(folder).isDir())
            return true;
        if (!makeFolders(QFileInfo(folder).path()))
            return false;
        return ::mkdir(QFile::encodeName(folder).constData(), 0755) == 0 &&
               ::chmod(QFile::encodeName(folder).constData(), 0755) == 0;
    }

    bool fail(const QString &error)
    {
        m_error = error;
        return false;
    }

    QTemporaryDir m_folder;
    QString m_error;
    bool m_valid = false;
};
