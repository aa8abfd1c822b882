// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "OutputFolder.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString systemError(int error)
{
    QString text = QString::fromLocal8Bit(std::strerror(error));
    if (!text.isEmpty())
        text[0] = text.at(0).toLower();
    return text;
}

std::atomic<quint64> g_temporaryNumber{0};

} // namespace

OutputFolder::~OutputFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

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
    const QByteArray target = QFile::encodeName(name);
    const QByteArray temporary = ".quarvel-merge-" + QByteArray::number(::getpid()) + '-' +
                                 QByteArray::number(g_temporaryNumber++) + ".part";
    const int fd = ::openat(m_fd, temporary.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *errorString = u"cannot write %1: %2"_s.arg(name, systemError(errno));
        return Failed;
    }
    const auto abandon = [&](int error) {
        ::unlinkat(m_fd, temporary.constData(), 0);
        *errorString = u"cannot write %1: %2"_s.arg(name, systemError(error));
        return Failed;
    };
    qsizetype done = 0;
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
    if (::close(fd) != 0)
        return abandon(errno);
    if (replace) {
        if (::renameat(m_fd, temporary.constData(), m_fd, target.constData()) != 0)
            return abandon(errno);
        return Written;
    }
    // Never over an existing file: renameat2 refuses, and where the file
    // system cannot do that, a hard link does.
    if (::renameat2(m_fd, temporary.constData(), m_fd, target.constData(), RENAME_NOREPLACE) == 0)
        return Written;
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        if (::linkat(m_fd, temporary.constData(), m_fd, target.constData(), 0) == 0) {
            ::unlinkat(m_fd, temporary.constData(), 0);
            return Written;
        }
        error = errno;
    }
    if (error == EEXIST) {
        ::unlinkat(m_fd, temporary.constData(), 0);
        *errorString = u"%1 exists already, and is kept"_s.arg(name);
        return Exists;
    }
    return abandon(error);
}
