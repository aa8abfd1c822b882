// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "QVCatalogue.h"

#include "CatalogueIndex.h"
#include "CatalogueRefresh.h"

#include <Quarvel/PManager.h>

#include <QDir>
#include <QFileInfo>
#include <QMutex>

using namespace Qt::StringLiterals;

// Holds the state the public methods share: the settings, guarded by settingsLock, and the reading
// connection with its last error, guarded by readLock.
class QVCatalogue::Private
{
public:
    QString indexPath;

    // The settings, read by refresh() on its own thread.
    mutable QMutex settingsLock;
    QStringList folders;
    PassphraseFunction passphrase;
    bool followLinks = false;

    // refresh() sets this back to false when it starts, so a cancel() made before a refresh starts
    // has no effect on it.
    std::atomic<bool> cancelled{false};

    // The connection for entries() and search(); refresh() has its own.
    mutable QMutex readLock;
    mutable CatalogueIndex reader;
    mutable QString error;

    // A copy taken under the lock: a refresh works on this snapshot, and settings changed while it
    // runs apply only to the next refresh.
    CatalogueRefresh::Settings settings() const
    {
        const QMutexLocker locker(&settingsLock);
        return {folders, passphrase, followLinks};
    }

    QStringList roots() const
    {
        const QMutexLocker locker(&settingsLock);
        return folders;
    }

    // The reading connection, opened on first use and again after the index
    // was found damaged (open() sets it aside and starts anew).
    bool openReader() const
    {
        if (reader.isOpen() && !reader.sawDamage())
            return true;
        if (!reader.open(indexPath, reader.sawDamage())) {
            error = reader.errorString();
            return false;
        }
        return true;
    }
};

QVCatalogue::QVCatalogue(const QString &indexPath) : d(std::make_unique<Private>())
{
    // A relative path is made absolute against the working directory at construction, so a later
    // change of directory does not move the index.
    d->indexPath =
        indexPath.isEmpty() ? defaultIndexPath() : QFileInfo(indexPath).absoluteFilePath();
}

QVCatalogue::~QVCatalogue() = default;

QString QVCatalogue::defaultIndexPath()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored; with it unset and a home of /h, the index is
    // /h/.cache/quarvel/catalogue.sqlite.
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + u"/.cache"_s;
    return QDir::cleanPath(cache + u"/quarvel/catalogue.sqlite"_s);
}

QString QVCatalogue::indexPath() const
{
    return d->indexPath;
}

QStringList QVCatalogue::folders() const
{
    return d->roots();
}

void QVCatalogue::setFolders(const QStringList &folders)
{
    QStringList absolute;
    for (const QString &folder : folders) {
        // Cleaned before comparing, so "a/../b" and "b" count as one folder; the first spelling's
        // place in the order is kept.
        const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        // An empty entry is skipped, because QFileInfo would turn it into the working directory.
        if (!folder.isEmpty() && !absolute.contains(path))
            absolute.append(path);
    }
    const QMutexLocker locker(&d->settingsLock);
    d->folders = absolute;
}

void QVCatalogue::setPassphrase(const QString &passphrase)
{
    // The passphrase is captured by value and given for every path.
    setPassphraseFunction([passphrase](const QString &) { return passphrase; });
}

void QVCatalogue::setPassphraseFunction(const PassphraseFunction &passphrase)
{
    const QMutexLocker locker(&d->settingsLock);
    d->passphrase = passphrase;
}

bool QVCatalogue::followsSymbolicLinks() const
{
    const QMutexLocker locker(&d->settingsLock);
    return d->followLinks;
}

void QVCatalogue::setFollowSymbolicLinks(bool follow)
{
    const QMutexLocker locker(&d->settingsLock);
    d->followLinks = follow;
}

QVCatalogue::RefreshReport QVCatalogue::refresh(const ProgressFunction &progress)
{
    d->cancelled = false;
    const CatalogueRefresh::Settings settings = d->settings();
    RefreshReport report;
    // A damaged index found on the way is set aside and the refresh made
    // again, once, into a new one.
    bool damaged = false;
    // The first attempt opens the index normally; if the run saw damage, the second opens it with
    // damaged true. After two attempts the last report is returned, damaged or not.
    for (int attempt = 0; attempt < 2; ++attempt) {
        CatalogueIndex writer;
        if (!writer.open(d->indexPath, damaged)) {
            report.errorString = writer.errorString();
            return report;
        }
        // cancelled is passed by reference, so cancel() from another thread reaches the running
        // walk.
        report = CatalogueRefresh(writer, settings, d->cancelled, progress).run();
        damaged = writer.sawDamage();
        if (!damaged)
            break;
    }
    return report;
}

void QVCatalogue::cancel()
{
    d->cancelled = true;
}

QList<QVCatalogue::Entry> QVCatalogue::entries() const
{
    const QMutexLocker locker(&d->readLock);
    if (!d->openReader())
        return {};
    // roots() takes settingsLock while readLock is held; the settings methods never take readLock,
    // so the two locks are always taken in this order.
    std::optional<QList<Entry>> list = d->reader.entries(d->roots());
    if (!list) {
        d->error = d->reader.errorString();
        return {};
    }
    // Cleared on success, so errorString() reflects only the latest read call.
    d->error.clear();
    return *list;
}

QList<QVCatalogue::CategoryCount> QVCatalogue::categories() const
{
    const QMutexLocker locker(&d->readLock);
    if (!d->openReader())
        return {};
    std::optional<QList<CategoryCount>> list = d->reader.categories(d->roots());
    if (!list) {
        d->error = d->reader.errorString();
        return {};
    }
    d->error.clear();
    return *list;
}

QList<QVCatalogue::Match> QVCatalogue::search(const Query &query, PManager *prefs) const
{
    QList<Match> found;
    {
        const QMutexLocker locker(&d->readLock);
        if (!d->openReader())
            return {};
        std::optional<QList<Match>> list = d->reader.search(query, d->roots());
        if (!list) {
            d->error = d->reader.errorString();
            return {};
        }
        d->error.clear();
        found = *list;
    }
    // Logged outside readLock, and only when the query succeeded, even if it found nothing.
    if (prefs)
        prefs->logSearchEvent(query.text, qint32(found.size()));
    return found;
}

QString QVCatalogue::errorString() const
{
    // Only reading calls set this error; refresh() reports its errors in its report.
    const QMutexLocker locker(&d->readLock);
    return d->error;
}
