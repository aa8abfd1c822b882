// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/AtomicFile.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRandomLength = 6;
const char kRandomCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The file that `path` stands for: a symbolic link's target, as QSaveFile
// took it, so that a link into a dotfiles folder stays a link.
QFileInfo target(const QString &path)
{
    QFileInfo file(path);
    for (int links = 0; links < 40 && file.isSymLink(); ++links)
        file.setFile(file.symLinkTarget());
    return file;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

mode_t modeBits(QFileDevice::Permissions permissions)
{
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR},  {QFileDevice::WriteOwner, S_IWUSR},
        {QFileDevice::ExeOwner, S_IXUSR},   {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},  {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH},
    };
    mode_t mode = 0;
    for (const auto &[permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    return mode;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// Creates and locks a new temporary file for `prefix`; -1 when it cannot.
// A file that a cleaner removed between its creation and the lock (it could
// take the lock first) is given up for another name.
int createLocked(const QByteArray &prefix, mode_t mode, QString &temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = prefix;
        for (int i = 0; i < kRandomLength; ++i)
            name += kRandomCharacters[QRandomGenerator::global()->bounded(
                int(sizeof kRandomCharacters - 1))];
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        struct stat status
        {
        };
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &status) == 0 && status.st_nlink > 0) {
            temporary = QFile::decodeName(name);
            return fd;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

} // namespace

QString AtomicFile::temporaryPrefix(const QString &path)
{
    return path + u".quarvel-save."_s;
}

bool AtomicFile::write(const QString &path, const QByteArray &bytes,
                       std::optional<QFileDevice::Permissions> permissions, QString *error)
{
    const auto failed = [error, &path](const QString &reason) {
        if (error)
            *error = u"%1: %2"_s.arg(path, reason);
        return false;
    };
    const QString file = target(path).absoluteFilePath();
    removeStale(file);

    // Created owner-only when it gets another mode anyway, so that nobody
    // else can open it meanwhile; else as any new file, with the umask.
    const QByteArray encoded = QFile::encodeName(file);
    struct stat existing
    {
    };
    const bool exists = ::stat(encoded.constData(), &existing) == 0;
    // As QSaveFile did: a file made read-only is not replaced.
    if (exists && ::access(encoded.constData(), W_OK) != 0)
        return failed(u"the file is not writable"_s);
    const mode_t creationMode = permissions || exists ? 0600 : 0666;
    QString temporary;
    const int fd = createLocked(QFile::encodeName(temporaryPrefix(file)), creationMode, temporary);
    if (fd < 0)
        return failed(u"cannot create a file beside it: "_s + systemError());
    const QByteArray encodedTemporary = QFile::encodeName(temporary);
    const auto abandon = [&](const QString &reason) {
        ::unlink(encodedTemporary.constData());
        ::close(fd);
        return failed(reason);
    };
    if (permissions || exists) {
        const mode_t mode = permissions ? modeBits(*permissions) : existing.st_mode & 07777;
        if (::fchmod(fd, mode) != 0)
            return abandon(u"cannot set its permissions: "_s + systemError());
    }
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        return abandon(systemError());
    if (::rename(encodedTemporary.constData(), encoded.constData()) != 0)
        return abandon(systemError());
    ::close(fd); // only now: the lock kept cleaners away until the rename
    return true;
}

int AtomicFile::removeStale(const QString &path)
{
    const QFileInfo file = target(path);
    DIR *folder = ::opendir(QFile::encodeName(file.absolutePath()).constData());
    if (folder == nullptr)
        return 0;
    const int folderFd = ::dirfd(folder);
    const QByteArray prefix = QFile::encodeName(temporaryPrefix(file.fileName()));
    int removed = 0;
    while (const dirent *entry = ::readdir(folder)) {
        const QByteArrayView name(entry->d_name);
        if (name.size() != prefix.size() + kRandomLength || !name.startsWith(prefix))
            continue;
        const QByteArrayView characters(kRandomCharacters);
        const QByteArrayView suffix = name.sliced(prefix.size());
        if (!std::all_of(suffix.begin(), suffix.end(),
                         [&](char c) { return characters.contains(c); }))
            continue;
        const int fd =
            ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened
        {
        };
        struct stat named
        {
        };
        // A live write holds its file locked; the lock is gone with its process.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1 &&
            opened.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
            ::unlinkat(folderFd, entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(folder);
    return removed;
}
