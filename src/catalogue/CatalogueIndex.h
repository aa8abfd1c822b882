// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

// Internal header of the catalogue: not installed, not part of the API.

#include <Quarvel/QVCatalogue.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

/// What the index remembers of a file, to tell whether it changed.
struct FileStamp
{
    qint64 id = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;

    bool operator==(const FileStamp &other) const
    {
        return size == other.size && modifiedNs == other.modifiedNs && inode == other.inode &&
               device == other.device;
    }
};

/// One connection to the catalogue's SQLite database, for one thread.
///
/// Opening makes the file (mode 0600, in a folder made 0700) and its tables
/// when they are missing. A file that SQLite cannot read as a database, or a
/// database that is not a catalogue index of this version, is renamed to
/// `<file>.damaged` and replaced by a new index. On a file system that cannot
/// be written, the index opens read-only: searches work, writes fail.
///
/// Every value reaches SQL as a bound parameter.
class CatalogueIndex
{
public:
    CatalogueIndex() = default;
    ~CatalogueIndex();
    CatalogueIndex(const CatalogueIndex &) = delete;
    CatalogueIndex &operator=(const CatalogueIndex &) = delete;

    /// Opens or makes the index at `path`; false with errorString() when it
    /// can be neither opened nor made. With `damaged` (a connection found it
    /// so), the file is set aside first.
    bool open(const QString &path, bool damaged = false);
    bool isOpen() const { return m_db != nullptr; }
    bool isReadOnly() const { return m_readOnly; }
    QString errorString() const { return m_error; }
    /// Whether the last failure was the database's damage (it is set aside
    /// at the next open()).
    bool sawDamage() const { return m_damaged; }

    bool begin();
    bool commit();
    void rollback();

    /// The entries directly in `folderPath`, by file name.
    std::optional<QHash<QString, FileStamp>> filesIn(const QString &folderPath);
    /// The folders holding entries of the indexed folder `root`.
    std::optional<QStringList> foldersUnder(const QString &root);

    /// Adds or replaces the entry for entry.path, found in `folderPath`.
    bool write(const QVCatalogue::Entry &entry, const QString &folderPath, const FileStamp &stamp);
    /// Removes the entry of `path`, if any.
    bool remove(const QString &path);
    /// Removes every entry found in `folderPath`.
    bool removeFolder(const QString &folderPath);
    /// Removes every entry of the indexed folder `root`.
    bool removeRoot(const QString &root);

    /// The entries of the indexed folders `roots` (all when empty), by path.
    std::optional<QList<QVCatalogue::Entry>> entries(const QStringList &roots);
    /// The categories of the entries of `roots` (all when empty).
    std::optional<QList<QVCatalogue::CategoryCount>> categories(const QStringList &roots);
    /// The entries matching `query`, the best first.
    std::optional<QList<QVCatalogue::Match>> search(const QVCatalogue::Query &query,
                                                    const QStringList &roots);

private:
    enum OpenMode
    {
        ReadWrite,
        ReadOnly,
        Immutable,
    };
    bool openFile(const QString &path, OpenMode mode);
    bool setAside(const QString &path);
    bool checkSchema(bool *foreign);
    bool createSchema();
    void close();
    bool exec(const char *sql);
    sqlite3_stmt *prepare(const QByteArray &sql);
    bool fail(const QString &what);
    bool step(sqlite3_stmt *statement, bool *row);
    bool removeWhere(const QByteArray &column, const QString &value);

    sqlite3 *m_db = nullptr;
    QHash<QByteArray, sqlite3_stmt *> m_statements;
    QString m_error;
    bool m_readOnly = false;
    bool m_damaged = false;
};
