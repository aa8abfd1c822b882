// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "OutputFolder.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The system's message with its first letter lowered, so that it reads inside "cannot write X:
// ..." messages.
QString systemError(int error)
{
    QString text = QString::fromLocal8Bit(std::strerror(error));
    if (!text.isEmpty())
        text[0] = text.at(0).toLower();
    return text;
}

// Shared by write() and makeStaging(). Incrementing it atomically gives each call its own number,
// even across threads, and the pid in the name keeps concurrent processes apart.
std::atomic<quint64> g_temporaryNumber{0};

} // namespace

// Each object owns its descriptor; copying is deleted, so it is closed just once.
OutputFolder::~OutputFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// mkdir is tried first and EEXIST is accepted. O_DIRECTORY then makes a path naming a file fail
// with ENOTDIR, which gets its own message.
bool OutputFolder::open(const QString &path, QString *errorString)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), 0777) != 0 && errno != EEXIST) {
        *errorString = u"cannot make the folder %1: %2"_s.arg(path, systemError(errno));
        return false;
    }
    m_fd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        *errorString = errno == ENOTDIR ? u"%1 is not a folder"_s.arg(path)
                                        : u"%1: %2"_s.arg(path, systemError(errno));
        return false;
    }
    return true;
}

OutputFolder::Result OutputFolder::write(const QString &name, const QByteArray &bytes, bool replace,
                                         QString *errorString) const
{
    const QByteArray temporary = ".quarvel-merge-" + QByteArray::number(::getpid()) + '-' +
                                 QByteArray::number(g_temporaryNumber++) + ".part";
    // O_EXCL with O_NOFOLLOW makes the open fail if anything, a link included, already has this
    // name, rather than write through it.
    const int fd = ::openat(m_fd, temporary.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *errorString = u"cannot write %1: %2"_s.arg(name, systemError(errno));
        return Failed;
    }
    // Removes the partly written temporary file so that no ".part" file is left behind, and
    // reports the error under the output's name.
    const auto abandon = [&](int error) {
        ::unlinkat(m_fd, temporary.constData(), 0);
        *errorString = u"cannot write %1: %2"_s.arg(name, systemError(error));
        return Failed;
    };
    qsizetype done = 0;
    // write() may write less than asked, so it loops until every byte is out. EINTR is retried,
    // and a return of 0 is reported as ENOSPC because errno does not explain it.
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;
            ::close(fd);
            return abandon(error);
        }
        done += written;
    }
    // close() can report a failed write late, so its error also abandons the file.
    if (::close(fd) != 0)
        return abandon(errno);
    // After a successful adopt the temporary name no longer exists; on any other result it is
    // removed here.
    const Result placed = adopt(m_fd, temporary, name, replace, errorString);
    if (placed != Written)
        ::unlinkat(m_fd, temporary.constData(), 0);
    return placed;
}

// With replace, renameat swaps the file in and replaces any existing target in one step.
OutputFolder::Result OutputFolder::adopt(int fromFolder, const QByteArray &from,
                                         const QString &name, bool replace,
                                         QString *errorString) const
{
    const QByteArray target = QFile::encodeName(name);
    const auto failed = [&](int error) {
        *errorString = u"cannot write %1: %2"_s.arg(name, systemError(error));
        return Failed;
    };
    if (replace) {
        if (::renameat(fromFolder, from.constData(), m_fd, target.constData()) != 0)
            return failed(errno);
        return Written;
    }
    // Never over an existing file: renameat2 refuses, and where the file
    // system cannot do that, a hard link does.
    if (::renameat2(fromFolder, from.constData(), m_fd, target.constData(), RENAME_NOREPLACE) == 0)
        return Written;
    int error = errno;
    // linkat fails with EEXIST when the name is taken, so the target is never overwritten. Once
    // the link is made, the temporary name is unlinked.
    if (error == EINVAL || error == ENOSYS) {
        if (::linkat(fromFolder, from.constData(), m_fd, target.constData(), 0) == 0) {
            ::unlinkat(fromFolder, from.constData(), 0);
            return Written;
        }
        error = errno;
    }
    // A taken name returns Exists with its own message rather than Failed.
    if (error == EEXIST) {
        *errorString = u"%1 exists already, and is kept"_s.arg(name);
        return Exists;
    }
    return failed(error);
}

// Errors are ignored, including the name being absent.
void OutputFolder::remove(const QByteArray &name) const
{
    ::unlinkat(m_fd, name.constData(), 0);
}

// The name uses the same counter as write()'s temporary files but has no ".part" suffix. m_name is
// stored so removeStaging() can remove the folder from this parent.
bool OutputFolder::makeStaging(OutputFolder *staging, QString *errorString) const
{
    const QByteArray name = ".quarvel-merge-" + QByteArray::number(::getpid()) + '-' +
                            QByteArray::number(g_temporaryNumber++);
    if (::mkdirat(m_fd, name.constData(), 0700) != 0) {
        *errorString = u"cannot make a folder in the output folder: %1"_s.arg(systemError(errno));
        return false;
    }
    staging->m_fd =
        ::openat(m_fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    staging->m_name = name;
    if (staging->m_fd < 0) {
        *errorString = u"cannot open a folder in the output folder: %1"_s.arg(systemError(errno));
        ::unlinkat(m_fd, name.constData(), AT_REMOVEDIR);
        return false;
    }
    return true;
}

void OutputFolder::removeStaging(OutputFolder *staging) const
{
    if (staging->m_fd < 0)
        return;
    // fdopendir takes ownership of the descriptor it is given and closedir closes it, so it gets a
    // dup and staging->m_fd stays usable for unlinkat.
    if (DIR *folder = ::fdopendir(::dup(staging->m_fd))) {
        while (const dirent *entry = ::readdir(folder)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                ::unlinkat(staging->m_fd, entry->d_name, 0);
        }
        ::closedir(folder);
    }
    ::close(staging->m_fd);
    // Marked closed so that the destructor does not close it again and a second call returns at
    // once.
    staging->m_fd = -1;
    ::unlinkat(m_fd, staging->m_name.constData(), AT_REMOVEDIR);
}

// Built from procfs as /proc/<pid>/fd/<fd>, so the path is valid only while this object keeps the
// descriptor open.
QString OutputFolder::descriptorPath() const
{
    return u"/proc/%1/fd/%2"_s.arg(::getpid()).arg(m_fd);
}
