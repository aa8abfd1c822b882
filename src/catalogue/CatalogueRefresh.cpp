// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CatalogueRefresh.h"

#include "CatalogueIndex.h"
#include "EnvelopeRecord.h"
#include <Quarvel/private/CatalogueLogging.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Writes go to the index in transactions of this many files, or of what a
// quarter of a second gave, so that readers and other writers never wait long.
constexpr int kBatchFiles = 256;
constexpr int kBatchMs = 250;

QString systemError(int error)
{
    QString text = QString::fromLocal8Bit(std::strerror(error));
    if (!text.isEmpty())
        text[0] = text.at(0).toLower();
    return text;
}

FileStamp stampOf(const struct stat &status)
{
    FileStamp stamp;
    stamp.size = status.st_size;
    stamp.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.inode = status.st_ino;
    stamp.device = status.st_dev;
    return stamp;
}

// Closes a descriptor when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    Descriptor(Descriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

} // namespace

class CatalogueRefresh::Walk
{
public:
    // A folder met in the walk: its path, its names from the indexed folder,
    // and what it was (a folder swapped for another is not gone into).
    struct Folder
    {
        QString path;
        QList<QByteArray> names;
        quint64 device = 0;
        quint64 inode = 0;
    };
    // A file to read: new, or changed since the last refresh.
    struct Pending
    {
        qsizetype folder = 0;
        QByteArray name;
        bool indexed = false;
    };

    Walk(CatalogueRefresh &refresh, const QString &root) : r(refresh), m_root(root) {}

    bool run(QVCatalogue::RefreshReport &report, qint64 *seen);
    bool read(QVCatalogue::RefreshReport &report, qint64 *done, qint64 total);
    qsizetype pendingCount() const { return m_pending.size(); }

private:
    int openFolder(const Folder &folder) const;
    bool listFolder(qsizetype index, QVCatalogue::RefreshReport &report, qint64 *seen);
    bool flush(bool force);
    bool cancelled() const { return r.m_cancelled.load(std::memory_order_relaxed); }

    CatalogueRefresh &r;
    QString m_root;
    Descriptor m_rootFd;
    QList<Folder> m_folders;
    QSet<std::pair<quint64, quint64>> m_visited;
    QList<Pending> m_pending;
    int m_batch = 0;
    QElapsedTimer m_batchClock;
};

int CatalogueRefresh::Walk::openFolder(const Folder &folder) const
{
    // From the indexed folder down, one name at a time, links refused
    // unless followed: whatever was swapped in since the walk, the folder
    // opened is the one that was listed, or none.
    Descriptor fd(::fcntl(m_rootFd.get(), F_DUPFD_CLOEXEC, 0));
    const int noFollow = r.m_settings.followLinks ? 0 : O_NOFOLLOW;
    for (const QByteArray &name : folder.names) {
        const int next =
            ::openat(fd.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | noFollow);
        fd.reset(next);
        if (next < 0)
            return -1;
    }
    struct stat status
    {
    };
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || status.st_dev != folder.device ||
        status.st_ino != folder.inode)
        return -1;
    return fd.release();
}

bool CatalogueRefresh::Walk::run(QVCatalogue::RefreshReport &report, qint64 *seen)
{
    const QByteArray rootName = QFile::encodeName(m_root);
    // The indexed folder itself is followed, link or not: the caller named it.
    m_rootFd.reset(::open(rootName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat status
    {
    };
    if (m_rootFd.get() < 0 || ::fstat(m_rootFd.get(), &status) != 0) {
        const int error = errno;
        if (error == ENOENT) {
            // The folder is gone, and its templates with it.
            report.unreadable.append({m_root, u"the folder does not exist"_s});
            return r.m_index.begin() && r.m_index.removeRoot(m_root) && r.m_index.commit();
        }
        report.unreadable.append({m_root, systemError(error)});
        return true;
    }
    m_folders.append({m_root, {}, status.st_dev, status.st_ino});
    m_visited.insert({status.st_dev, status.st_ino});
    for (qsizetype i = 0; i < m_folders.size(); ++i) {
        if (cancelled())
            return true;
        if (!listFolder(i, report, seen))
            return false;
    }
    // Folders that held entries and were not met are gone.
    const std::optional<QStringList> indexed = r.m_index.foldersUnder(m_root);
    if (!indexed)
        return false;
    QSet<QString> met;
    for (const Folder &folder : std::as_const(m_folders))
        met.insert(folder.path);
    for (const QString &folder : *indexed) {
        if (met.contains(folder))
            continue;
        const std::optional<QHash<QString, FileStamp>> gone = r.m_index.filesIn(folder);
        if (!gone || !r.m_index.begin() || !r.m_index.removeFolder(folder) || !r.m_index.commit())
            return false;
        report.removed += gone->size();
    }
    return true;
}

bool CatalogueRefresh::Walk::listFolder(qsizetype index, QVCatalogue::RefreshReport &report,
                                        qint64 *seen)
{
    const Folder folder = m_folders.at(index);
    Descriptor fd(openFolder(folder));
    if (fd.get() < 0) {
        report.unreadable.append({folder.path, systemError(errno ? errno : ESTALE)});
        return true;
    }
    std::optional<QHash<QString, FileStamp>> indexed = r.m_index.filesIn(folder.path);
    if (!indexed)
        return false;
    const int dirFd = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0);
    DIR *listing = dirFd < 0 ? nullptr : ::fdopendir(dirFd);
    if (!listing) {
        if (dirFd >= 0)
            ::close(dirFd);
        report.unreadable.append({folder.path, systemError(errno)});
        return true;
    }
    const auto closeListing = qScopeGuard([listing] { ::closedir(listing); });
    while (const dirent *item = ::readdir(listing)) {
        // Hidden names, "." and ".." among them, are passed over.
        if (item->d_name[0] == '.')
            continue;
        const QByteArray name(item->d_name);
        struct stat status
        {
        };
        if (::fstatat(fd.get(), item->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISLNK(status.st_mode)) {
            if (!r.m_settings.followLinks || ::fstatat(fd.get(), item->d_name, &status, 0) != 0)
                continue;
        }
        const QString path = folder.path + u'/' + QFile::decodeName(name);
        if (S_ISDIR(status.st_mode)) {
            // Each folder once: a link back up ends there.
            if (!m_visited.contains({status.st_dev, status.st_ino})) {
                m_visited.insert({status.st_dev, status.st_ino});
                m_folders.append(
                    {path, folder.names + QList<QByteArray>{name}, status.st_dev, status.st_ino});
            }
            continue;
        }
        // FIFOs, sockets and devices are never opened.
        if (!S_ISREG(status.st_mode))
            continue;
        ++*seen;
        if (r.m_progress && *seen % 256 == 0)
            r.m_progress(*seen, 0);
        // An envelope is whole 8-byte blocks, two at the least: anything else
        // is told apart without opening it (its old entry, if any, goes).
        if (status.st_size < 16 || status.st_size % 8 != 0) {
            report.unreadable.append({path, u"not a document envelope (its length is not a "
                                            u"multiple of 8 bytes of at least 16)"_s});
            continue;
        }
        const QString fileName = QFile::decodeName(name);
        const auto known = indexed->constFind(fileName);
        const bool isIndexed = known != indexed->cend();
        if (isIndexed && *known == stampOf(status)) {
            ++report.unchanged;
        } else {
            m_pending.append({index, name, isIndexed});
        }
        if (isIndexed)
            indexed->erase(known);
    }
    // What the index has and the folder no longer does.
    if (!indexed->isEmpty()) {
        if (!r.m_index.begin())
            return false;
        for (auto gone = indexed->cbegin(); gone != indexed->cend(); ++gone) {
            if (!r.m_index.remove(folder.path + u'/' + gone.key())) {
                r.m_index.rollback();
                return false;
            }
        }
        if (!r.m_index.commit())
            return false;
        report.removed += indexed->size();
    }
    return true;
}

bool CatalogueRefresh::Walk::flush(bool force)
{
    if (m_batch == 0)
        return true;
    if (!force && m_batch < kBatchFiles && m_batchClock.elapsed() < kBatchMs)
        return true;
    m_batch = 0;
    return r.m_index.commit();
}

bool CatalogueRefresh::Walk::read(QVCatalogue::RefreshReport &report, qint64 *done, qint64 total)
{
    const int noFollow = r.m_settings.followLinks ? 0 : O_NOFOLLOW;
    qsizetype openFolderIndex = -1;
    Descriptor folderFd;
    for (const Pending &pending : std::as_const(m_pending)) {
        if (cancelled())
            break;
        const Folder &folder = m_folders.at(pending.folder);
        if (pending.folder != openFolderIndex) {
            folderFd.reset(openFolder(folder));
            openFolderIndex = pending.folder;
        }
        const QString path = folder.path + u'/' + QFile::decodeName(pending.name);
        ++*done;
        if (r.m_progress)
            r.m_progress(*done, total);

        // Opened without waiting (a FIFO swapped in since the walk), and
        // never through a link unless links are followed.
        Descriptor fd(folderFd.get() < 0
                          ? -1
                          : ::openat(folderFd.get(), pending.name.constData(),
                                     O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | noFollow));
        const int openError = errno;
        struct stat status
        {
        };
        const bool regular =
            fd.get() >= 0 && ::fstat(fd.get(), &status) == 0 && S_ISREG(status.st_mode);
        QVCatalogue::Entry entry;
        QString reason;
        bool gone = false;
        if (fd.get() < 0) {
            gone = openError == ENOENT || openError == ELOOP || openError == ENOTDIR;
            reason = systemError(openError);
        } else if (!regular) {
            gone = true;
        } else {
            entry.path = path;
            entry.folder = m_root;
            entry.size = status.st_size;
            entry.modified = QDateTime::fromMSecsSinceEpoch(
                qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000, Qt::UTC);
            const QString passphrase =
                r.m_settings.passphrase ? r.m_settings.passphrase(path) : QString();
            if (!EnvelopeRecord::read(fd.get(), passphrase, entry, &reason))
                entry = {};
        }

        if (m_batch == 0) {
            if (!r.m_index.begin())
                return false;
            m_batchClock.start();
        }
        ++m_batch;
        bool written = true;
        if (!entry.path.isEmpty()) {
            written = r.m_index.write(entry, folder.path, stampOf(status));
            ++report.indexed;
        } else {
            // Unreadable, or no longer a file: its old entry, if any, goes.
            if (pending.indexed) {
                written = r.m_index.remove(path);
                report.removed += gone ? 1 : 0;
            }
            if (!gone)
                report.unreadable.append({path, reason});
        }
        if (!written) {
            r.m_index.rollback();
            return false;
        }
        if (!flush(false))
            return false;
    }
    return flush(true);
}

CatalogueRefresh::CatalogueRefresh(CatalogueIndex &index, const Settings &settings,
                                   const std::atomic<bool> &cancelled,
                                   const QVCatalogue::ProgressFunction &progress)
    : m_index(index), m_settings(settings), m_cancelled(cancelled), m_progress(progress)
{}

QVCatalogue::RefreshReport CatalogueRefresh::run()
{
    QVCatalogue::RefreshReport report;
    const auto failed = [&] {
        m_index.rollback();
        report.errorString = u"the catalogue's index cannot be written: "_s + m_index.errorString();
        return report;
    };
    if (m_index.isReadOnly()) {
        report.errorString = u"the catalogue's index is on a read-only file system"_s;
        return report;
    }
    // All the folders are walked first, so that the number of files to read
    // is known while they are read.
    std::vector<std::unique_ptr<Walk>> walks;
    qint64 seen = 0;
    for (const QString &root : m_settings.roots) {
        walks.push_back(std::make_unique<Walk>(*this, root));
        if (!walks.back()->run(report, &seen))
            return failed();
        if (m_cancelled)
            break;
    }
    qint64 total = 0;
    for (const auto &walk : walks)
        total += walk->pendingCount();
    if (m_progress)
        m_progress(0, total);
    qint64 done = 0;
    for (const auto &walk : walks) {
        if (m_cancelled)
            break;
        if (!walk->read(report, &done, total))
            return failed();
    }
    report.cancelled = m_cancelled;
    report.completed = !report.cancelled;
    qCDebug(lcCatalogue) << "refresh:" << report.indexed << "indexed," << report.unchanged
                         << "unchanged," << report.removed << "removed," << report.unreadable.size()
                         << "unreadable";
    return report;
}
