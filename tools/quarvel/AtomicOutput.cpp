// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "AtomicOutput.h"

#include "CommandLine.h"
#include "MemoryFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

// `path` with its links followed to the last one's target, which need not
// exist; a null text for a loop of links.
QString followLinks(const QString &path)
{
    QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    for (int links = 0; links < kMaxLinks && info.isSymLink(); ++links)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? QString() : info.filePath();
}

bool statusOf(const QString &path, struct stat &status)
{
    return ::stat(QFile::encodeName(path).constData(), &status) == 0;
}

bool isSpecialFile(mode_t mode)
{
    return S_ISCHR(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
}

bool isStandardOutputFile(const struct stat &status)
{
    struct stat standardOutput
    {
    };
    return ::fstat(STDOUT_FILENO, &standardOutput) == 0 && standardOutput.st_dev == status.st_dev &&
           standardOutput.st_ino == status.st_ino;
}

// Standard output, and what stands for it (/dev/stdout, whatever it is), and
// devices, fifos and sockets are written to, never replaced. The kernel
// follows the links to them, /proc's included, which name no path.
bool isWrittenDirectly(const QString &destination)
{
    struct stat status
    {
    };
    return destination == u"-"_s ||
           (statusOf(destination, status) &&
            (isSpecialFile(status.st_mode) || isStandardOutputFile(status)));
}

// A connection to the socket at `path`; -1 with errno set otherwise.
int connectTo(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof(address.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 &&
        ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

} // namespace

AtomicOutput::AtomicOutput(const QString &destination) : m_destination(destination) {}

AtomicOutput::~AtomicOutput()
{
    if (m_memoryFile >= 0)
        ::close(m_memoryFile);
    else if (!m_path.isEmpty())
        QFile::remove(m_path);
}

QString AtomicOutput::problem(const QString &destination)
{
    if (isWrittenDirectly(destination)) {
        if (destination != u"-"_s &&
            ::access(QFile::encodeName(destination).constData(), W_OK) != 0)
            return u"%1: %2"_s.arg(destination, CommandLine::systemErrorText());
        return QString();
    }
    const QString target = followLinks(destination);
    if (target.isNull())
        return u"%1: %2"_s.arg(destination, CommandLine::systemErrorText(ELOOP));
    struct stat status
    {
    };
    if (statusOf(target, status) && S_ISBLK(status.st_mode))
        return u"%1: is a block device, which is never written"_s.arg(destination);
    return CommandLine::describeOutputProblem(target);
}

bool AtomicOutput::writesDirectly(const QString &destination)
{
    return isWrittenDirectly(destination);
}

bool AtomicOutput::isStandardOutput() const
{
    struct stat status
    {
    };
    return m_destination == u"-"_s ||
           (statusOf(m_destination, status) && isStandardOutputFile(status));
}

bool AtomicOutput::prepare(QString *error)
{
    *error = problem(m_destination);
    if (!error->isEmpty())
        return false;
    if (isWrittenDirectly(m_destination)) {
        // Collected in memory: nothing is written there unless it is whole.
        m_memoryFile = MemoryFile::create();
        if (m_memoryFile < 0) {
            *error = u"cannot hold the output in memory: %1"_s.arg(CommandLine::systemErrorText());
            return false;
        }
        m_path = MemoryFile::path(m_memoryFile);
        return true;
    }
    m_target = followLinks(m_destination);
    const QFileInfo info(m_target);
    QTemporaryFile file(info.absolutePath() + u"/."_s + info.fileName() + u".XXXXXX"_s);
    file.setAutoRemove(false);
    if (!file.open()) {
        *error = u"cannot create a file in %1: %2"_s.arg(
            info.absolutePath(), CommandLine::messageStyle(file.errorString()));
        return false;
    }
    m_path = file.fileName();
    return true;
}

bool AtomicOutput::commit(QString *error)
{
    return m_memoryFile >= 0 ? commitDirectly(error) : commitToFile(error);
}

bool AtomicOutput::commitToFile(QString *error)
{
    // The rename replaces the link's target, never the link.
    if (std::rename(QFile::encodeName(m_path).constData(),
                    QFile::encodeName(m_target).constData()) != 0) {
        *error = u"cannot write %1: %2"_s.arg(m_destination, CommandLine::systemErrorText());
        return false;
    }
    m_path.clear();
    return true;
}

bool AtomicOutput::commitDirectly(QString *error)
{
    int fd = -1;
    bool owned = true;
    struct stat status
    {
    };
    if (m_destination == u"-"_s ||
        (statusOf(m_destination, status) && isStandardOutputFile(status))) {
        // Also /dev/stdout when it is a socket, which cannot be opened by name.
        fd = STDOUT_FILENO;
        owned = false;
    } else if (S_ISSOCK(status.st_mode)) {
        fd = connectTo(m_destination);
    } else {
        fd = ::open(QFile::encodeName(m_destination).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        // What was opened is checked, not what the name showed before: a
        // regular file swapped in meanwhile is left alone.
        if (fd >= 0 && (::fstat(fd, &status) != 0 || !isSpecialFile(status.st_mode))) {
            ::close(fd);
            *error = u"%1: changed while the command ran, nothing written"_s.arg(m_destination);
            return false;
        }
    }
    if (fd < 0) {
        *error = u"cannot write %1: %2"_s.arg(m_destination, CommandLine::systemErrorText());
        return false;
    }
    const bool copied = MemoryFile::copyTo(m_memoryFile, fd);
    const int copyError = errno;
    const bool closed = !owned || ::close(fd) == 0;
    if (!copied || !closed) {
        *error = u"cannot write %1: %2"_s.arg(
            m_destination, CommandLine::systemErrorText(copied ? errno : copyError));
        return false;
    }
    return true;
}

bool writeOutput(const QString &destination,
                 const std::function<bool(const QString &path)> &produce)
{
    AtomicOutput output(destination);
    QString error;
    if (!output.prepare(&error)) {
        CommandLine::printError(error);
        return false;
    }
    if (!produce(output.path()))
        return false;
    if (!output.commit(&error)) {
        CommandLine::printError(error);
        return false;
    }
    return true;
}
