// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CatalogueIndex.h"

#include "CatalogueText.h"
#include <Quarvel/private/CatalogueLogging.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// "QVCT": what says that a database is a catalogue index.
constexpr int kApplicationId = 0x51564354;
// The version of the tables below; an index of another version is made anew.
constexpr int kSchemaVersion = 1;

// How long a write waits for another process's, before failing.
constexpr int kBusyTimeoutMs = 30000;

// The tables of a catalogue index. The rows of entries_text share their rowid with the id of the
// matching row of entries, which write() keeps true. The prefix option lets prefix searches of one
// to six characters use ready indexes.
const char *const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS entries(
    id INTEGER PRIMARY KEY,
    path TEXT NOT NULL UNIQUE,
    root TEXT NOT NULL,
    folder TEXT NOT NULL,
    size INTEGER NOT NULL,
    modified_ns INTEGER NOT NULL,
    inode INTEGER NOT NULL,
    device INTEGER NOT NULL,
    document_type INTEGER NOT NULL,
    category TEXT NOT NULL,
    category_key TEXT NOT NULL,
    keywords TEXT NOT NULL,
    file_name TEXT NOT NULL,
    extension TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS entries_folder ON entries(folder);
CREATE INDEX IF NOT EXISTS entries_root ON entries(root);
CREATE VIRTUAL TABLE IF NOT EXISTS entries_text USING fts5(
    keywords, file_name, category,
    tokenize = 'unicode61 remove_diacritics 2', prefix = '1 2 3 4 5 6');
)sql";

// The columns that make an Entry, in Entry's order.
const QByteArray kEntryColumns =
    "e.path, e.root, e.size, e.modified_ns, e.document_type, e.category, e.keywords, "
    "e.file_name, e.extension";

// A column's text as a QString. A NULL value gives an empty string rather than a null one.
QString columnText(sqlite3_stmt *statement, int column)
{
    // sqlite3_column_text comes before sqlite3_column_bytes, so the byte count is that of the
    // UTF-8 text just fetched.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    const int length = sqlite3_column_bytes(statement, column);
    return text ? QString::fromUtf8(text, length) : u""_s;
}

QVCatalogue::Entry entryAt(sqlite3_stmt *statement)
{
    QVCatalogue::Entry entry;
    entry.path = columnText(statement, 0);
    entry.folder = columnText(statement, 1);
    entry.size = sqlite3_column_int64(statement, 2);
    // Nanoseconds are divided down to milliseconds, truncating: 1 700 000 123 456 789 ns becomes 1
    // 700 000 123 456 ms.
    entry.modified =
        QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(statement, 3) / 1000000, Qt::UTC);
    entry.documentType = sqlite3_column_int(statement, 4);
    entry.category = columnText(statement, 5);
    entry.keywords = columnText(statement, 6);
    entry.fileName = columnText(statement, 7);
    entry.extension = columnText(statement, 8);
    return entry;
}

// Binds UTF-8 text at 1-based parameter `index`.
void bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since `utf8` is destroyed when this returns.
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// "?, ?, ?" for `count` values: the SQL holds places, never the values.
QByteArray placeholders(qsizetype count)
{
    QByteArray list;
    for (qsizetype i = 0; i < count; ++i)
        list += i == 0 ? "?" : ", ?";
    return list;
}

// Whether an error code says the file is not a usable database. Extended codes keep the primary
// code in their low byte, so SQLITE_CORRUPT_VTAB masks to SQLITE_CORRUPT.
bool isDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

} // namespace

CatalogueIndex::~CatalogueIndex()
{
    close();
}

// The cached statements belong to the connection and are finalized before it is closed.
// sqlite3_close_v2 would otherwise leave the connection open until they were.
void CatalogueIndex::close()
{
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    m_statements.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// Records the connection's last error under `what` and always returns false, so callers can write
// `return fail(...)`. Without a connection, the code is taken as SQLITE_CANTOPEN. m_damaged only
// ever turns on here; open() clears it.
bool CatalogueIndex::fail(const QString &what)
{
    const int code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_CANTOPEN;
    m_damaged = m_damaged || isDamage(code);
    const QString reason =
        m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
    m_error = what + u": "_s + reason;
    qCDebug(lcCatalogue) << m_error;
    return false;
}

// Runs one or more statements with no results. SQLite's own message is freed, and the reason is
// read again through sqlite3_errmsg in fail().
bool CatalogueIndex::exec(const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    sqlite3_free(message);
    return fail(u"the catalogue's index cannot be used"_s);
}

// Statements are cached by their SQL text for the life of the connection. A cached one is reset
// and stripped of its old bindings before it is handed out again, so a caller always starts from a
// clean statement.
sqlite3_stmt *CatalogueIndex::prepare(const QByteArray &sql)
{
    if (sqlite3_stmt *cached = m_statements.value(sql)) {
        sqlite3_reset(cached);
        sqlite3_clear_bindings(cached);
        return cached;
    }
    sqlite3_stmt *statement = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and reused.
    if (sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK) {
        fail(u"the catalogue's index cannot be used"_s);
        return nullptr;
    }
    m_statements.insert(sql, statement);
    return statement;
}

// One step. True on a row or at the end, with `*row` telling which; false, through fail(), on any
// error. A statement is reset at its end and on error, so it can run again. A statement still on a
// row is left as it is so its columns can be read, and the caller resets it when done.
bool CatalogueIndex::step(sqlite3_stmt *statement, bool *row)
{
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW || result == SQLITE_DONE) {
        if (row)
            *row = result == SQLITE_ROW;
        if (result == SQLITE_DONE)
            sqlite3_reset(statement);
        return true;
    }
    sqlite3_reset(statement);
    return fail(u"the catalogue's index cannot be used"_s);
}

// Renames `path` to `<path>.damaged`, removing an earlier one first so the rename can succeed. The
// old -wal and -shm files are removed so the new database does not pick them up. Failing to make
// the empty file is not an error: SQLite can still make it.
bool CatalogueIndex::setAside(const QString &path)
{
    // Kept for a look, and replaced by a new, empty file.
    qCDebug(lcCatalogue) << "setting aside" << path;
    const QString aside = path + u".damaged"_s;
    QFile::remove(aside);
    if (!QFile::rename(path, aside)) {
        m_error = u"the catalogue's index is damaged and cannot be set aside"_s;
        return false;
    }
    QFile::remove(path + u"-wal"_s);
    QFile::remove(path + u"-shm"_s);
    // O_EXCL makes the file only if it is missing, with mode 0600.
    const int fresh =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fresh >= 0)
        ::close(fresh);
    return true;
}

// Open sequence: set aside a file reported damaged, make the folder and file if needed, then up to
// two attempts. The second attempt runs only after a damaged or foreign file was set aside in the
// first.
bool CatalogueIndex::open(const QString &path, bool damaged)
{
    close();
    if (damaged && !setAside(path))
        return false;
    m_error.clear();
    m_damaged = false;
    // The folder is restricted to 0700 only when this call makes it; an existing folder keeps its
    // mode.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        // The cache folder holds what the user's templates are: the user's alone.
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    // The file is made here with mode 0600, so SQLite does not make it with default permissions.
    // An existing file is left untouched, since O_EXCL fails on it.
    const QByteArray name = QFile::encodeName(path);
    const int made = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made >= 0)
        ::close(made);

    // Example: attempt 0 finds a database of another version, sets it aside, and attempt 1 opens
    // the new empty file and creates the tables.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool foreign = false;
        if (openFile(path, ReadWrite) && checkSchema(&foreign))
            return true;
        // Read-write failed for a reason other than the file's content: first plain read-only,
        // then immutable. Both are checked against the schema like the read-write open.
        if (!foreign && !m_damaged && QFileInfo::exists(path)) {
            // It cannot be written (a read-only file system, say): searches
            // still work on it as it is. A database left in WAL mode without
            // its shared-memory file can only be read as unchanging.
            const QString writeError = m_error;
            for (const OpenMode mode : {ReadOnly, Immutable}) {
                if (openFile(path, mode) && checkSchema(&foreign))
                    return true;
                if (foreign || m_damaged)
                    break;
            }
            // Neither fallback found the file bad, so the read-write open's reason is the one
            // reported, and no retry helps.
            if (!foreign && !m_damaged) {
                m_error = writeError;
                break;
            }
            // A fallback opened the file but found it damaged or foreign. Here the file system
            // cannot be written, so it is not set aside.
            if (m_readOnly) {
                m_error = u"the catalogue's index is damaged and cannot be replaced here"_s;
                break;
            }
        }
        // Only a damaged or foreign file is worth a second attempt: setting it aside lets the new
        // empty file take its place.
        if (!(foreign || m_damaged))
            break;
        // Damaged or not ours: set aside, and made anew.
        close();
        if (!setAside(path))
            return false;
        m_damaged = false;
    }
    close();
    if (m_error.isEmpty())
        m_error = u"the catalogue's index cannot be opened"_s;
    return false;
}

// Opens one connection in `mode`, closing any earlier one first.
bool CatalogueIndex::openFile(const QString &path, OpenMode mode)
{
    close();
    QByteArray name = QFile::encodeName(path);
    int flags = mode == ReadWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (mode == Immutable) {
        // Immutable needs a URI: the path is percent-encoded except for '/', so "/c/a b.db"
        // becomes "file:/c/a%20b.db?immutable=1".
        name = "file:" + name.toPercentEncoding("/") + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    const int result =
        sqlite3_open_v2(name.constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite can open a write-protected file read-only even when read-write was asked. That case
    // counts as a failure here, so open() tries the read-only modes on purpose.
    if (result != SQLITE_OK || (mode == ReadWrite && sqlite3_db_readonly(m_db, "main") == 1)) {
        if (result == SQLITE_OK)
            m_error = u"the catalogue's index cannot be written: read-only file system"_s;
        else
            fail(mode == ReadWrite ? u"the catalogue's index cannot be written"_s
                                   : u"the catalogue's index cannot be read"_s);
        close();
        return false;
    }
    // Set only on success; checkSchema() and open() read it afterwards.
    m_readOnly = mode != ReadWrite;
    // Extended codes make fail() see them, and isDamage() masks them back to primary codes.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    return true;
}

// Tells ours, foreign and empty databases apart by application_id and user_version, which are both
// 0 in a new database. `*foreign` is set only when the file holds something that is not an index
// of this version.
bool CatalogueIndex::checkSchema(bool *foreign)
{
    *foreign = false;
    sqlite3_stmt *statement = prepare("PRAGMA application_id");
    bool row = false;
    if (!statement || !step(statement, &row) || !row)
        return false;
    const int applicationId = sqlite3_column_int(statement, 0);
    sqlite3_reset(statement);
    statement = prepare("PRAGMA user_version");
    if (!statement || !step(statement, &row) || !row)
        return false;
    const int version = sqlite3_column_int(statement, 0);
    sqlite3_reset(statement);

    // Ours: WAL and NORMAL synchronous are set on every read-write open. They are skipped
    // read-only, where they could not be changed.
    if (applicationId == kApplicationId && version == kSchemaVersion) {
        if (!m_readOnly && !exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL"))
            return false;
        return true;
    }
    // Either value set but not both ours, such as an index of another schema version, makes the
    // file foreign, and open() sets it aside.
    if (applicationId != 0 || version != 0) {
        *foreign = true;
        m_error = u"the catalogue's index is not one of this version"_s;
        return false;
    }
    // An empty database (just made): the tables, unless it holds something
    // else entirely, which is not ours to change.
    statement = prepare("SELECT count(*) FROM sqlite_schema");
    if (!statement || !step(statement, &row) || !row)
        return false;
    const int objects = sqlite3_column_int(statement, 0);
    sqlite3_reset(statement);
    if (objects != 0) {
        *foreign = true;
        m_error = u"the catalogue's index holds another program's data"_s;
        return false;
    }
    // An empty file that cannot be written is not marked foreign, so open() reports the error
    // without setting the file aside.
    if (m_readOnly) {
        m_error = u"the catalogue's index is empty and cannot be written"_s;
        return false;
    }
    return exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL") && createSchema();
}

bool CatalogueIndex::createSchema()
{
    // Another process may be making them at the same moment: IF NOT EXISTS,
    // in one transaction.
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    const QByteArray pragmas = "PRAGMA application_id = " + QByteArray::number(kApplicationId) +
                               "; PRAGMA user_version = " + QByteArray::number(kSchemaVersion);
    if (!exec(kSchema) || !exec(pragmas.constData()) || !exec("COMMIT")) {
        rollback();
        return false;
    }
    return true;
}

bool CatalogueIndex::begin()
{
    return exec("BEGIN IMMEDIATE");
}

bool CatalogueIndex::commit()
{
    return exec("COMMIT");
}

void CatalogueIndex::rollback()
{
    // Rolls back only when a transaction is open, since autocommit is off inside one. Its error is
    // ignored.
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Keys are paths with the folder and its separator removed. For folder "/t/a", the path
// "/t/a/x.ott" gives prefix 5 and the key "x.ott". Returns nullopt if a step fails partway.
std::optional<QHash<QString, FileStamp>> CatalogueIndex::filesIn(const QString &folderPath)
{
    sqlite3_stmt *statement =
        prepare("SELECT id, path, size, modified_ns, inode, device FROM entries WHERE folder = ?");
    if (!statement)
        return std::nullopt;
    bindText(statement, 1, folderPath);
    QHash<QString, FileStamp> files;
    const qsizetype prefix = folderPath.size() + 1;
    bool row = false;
    while (step(statement, &row)) {
        if (!row)
            return files;
        FileStamp stamp;
        stamp.id = sqlite3_column_int64(statement, 0);
        stamp.size = sqlite3_column_int64(statement, 2);
        stamp.modifiedNs = sqlite3_column_int64(statement, 3);
        stamp.inode = quint64(sqlite3_column_int64(statement, 4));
        stamp.device = quint64(sqlite3_column_int64(statement, 5));
        files.insert(columnText(statement, 1).mid(prefix), stamp);
    }
    return std::nullopt;
}

std::optional<QStringList> CatalogueIndex::foldersUnder(const QString &root)
{
    sqlite3_stmt *statement = prepare("SELECT DISTINCT folder FROM entries WHERE root = ?");
    if (!statement)
        return std::nullopt;
    bindText(statement, 1, root);
    QStringList folders;
    bool row = false;
    while (step(statement, &row)) {
        if (!row)
            return folders;
        folders.append(columnText(statement, 0));
    }
    return std::nullopt;
}

// An upsert on the unique path, so an existing row keeps its id and RETURNING gives the row's id
// either way. The full-text row of that id is then deleted and inserted again with the new text.
bool CatalogueIndex::write(const QVCatalogue::Entry &entry, const QString &folderPath,
                           const FileStamp &stamp)
{
    sqlite3_stmt *statement = prepare(
        "INSERT INTO entries(path, root, folder, size, modified_ns, inode, device, document_type, "
        "category, category_key, keywords, file_name, extension) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT(path) DO UPDATE SET root = excluded.root, folder = excluded.folder, "
        "size = excluded.size, modified_ns = excluded.modified_ns, inode = excluded.inode, "
        "device = excluded.device, document_type = excluded.document_type, "
        "category = excluded.category, category_key = excluded.category_key, "
        "keywords = excluded.keywords, file_name = excluded.file_name, "
        "extension = excluded.extension "
        "RETURNING id");
    if (!statement)
        return false;
    bindText(statement, 1, entry.path);
    bindText(statement, 2, entry.folder);
    bindText(statement, 3, folderPath);
    sqlite3_bind_int64(statement, 4, stamp.size);
    sqlite3_bind_int64(statement, 5, stamp.modifiedNs);
    sqlite3_bind_int64(statement, 6, qint64(stamp.inode));
    sqlite3_bind_int64(statement, 7, qint64(stamp.device));
    sqlite3_bind_int(statement, 8, entry.documentType);
    bindText(statement, 9, entry.category);
    // category_key holds the folded category, which categories() groups by and search() filters
    // on.
    bindText(statement, 10, CatalogueText::fold(entry.category));
    bindText(statement, 11, entry.keywords);
    bindText(statement, 12, entry.fileName);
    bindText(statement, 13, entry.extension);
    bool row = false;
    if (!step(statement, &row) || !row)
        return false;
    // Reset after reading, so the upsert's statement is finished before the next statements run.
    const qint64 id = sqlite3_column_int64(statement, 0);
    sqlite3_reset(statement);

    sqlite3_stmt *forget = prepare("DELETE FROM entries_text WHERE rowid = ?");
    if (!forget)
        return false;
    sqlite3_bind_int64(forget, 1, id);
    if (!step(forget, nullptr))
        return false;
    sqlite3_stmt *text = prepare(
        "INSERT INTO entries_text(rowid, keywords, file_name, category) VALUES(?, ?, ?, ?)");
    if (!text)
        return false;
    sqlite3_bind_int64(text, 1, id);
    bindText(text, 2, CatalogueText::indexText(entry.keywords));
    bindText(text, 3, CatalogueText::indexText(entry.fileName));
    bindText(text, 4, CatalogueText::indexText(entry.category));
    return step(text, nullptr);
}

// The full-text rows go first: their subquery finds ids in entries, which the second statement
// deletes. In the other order, the full-text rows would be left behind.
bool CatalogueIndex::removeWhere(const QByteArray &column, const QString &value)
{
    // `column` is one of ours, never the caller's text; the value is bound.
    sqlite3_stmt *text = prepare("DELETE FROM entries_text WHERE rowid IN (SELECT id FROM entries "
                                 "WHERE " +
                                 column + " = ?)");
    // The second statement is prepared only if the first was. prepare() has already recorded the
    // error when either fails.
    sqlite3_stmt *statement =
        text ? prepare("DELETE FROM entries WHERE " + column + " = ?") : nullptr;
    if (!statement)
        return false;
    bindText(text, 1, value);
    bindText(statement, 1, value);
    return step(text, nullptr) && step(statement, nullptr);
}

bool CatalogueIndex::remove(const QString &path)
{
    return removeWhere("path", path);
}

bool CatalogueIndex::removeFolder(const QString &folderPath)
{
    return removeWhere("folder", folderPath);
}

bool CatalogueIndex::removeRoot(const QString &root)
{
    return removeWhere("root", root);
}

// Each count of roots gives a different SQL text, so a different cached statement: three roots
// give "IN (?, ?, ?)", bound at 1 to 3.
std::optional<QList<QVCatalogue::Entry>> CatalogueIndex::entries(const QStringList &roots)
{
    QByteArray sql = "SELECT " + kEntryColumns + " FROM entries e";
    if (!roots.isEmpty())
        sql += " WHERE e.root IN (" + placeholders(roots.size()) + ")";
    sql += " ORDER BY e.path";
    sqlite3_stmt *statement = prepare(sql);
    if (!statement)
        return std::nullopt;
    for (qsizetype i = 0; i < roots.size(); ++i)
        bindText(statement, int(i + 1), roots.at(i));
    QList<QVCatalogue::Entry> list;
    bool row = false;
    while (step(statement, &row)) {
        if (!row)
            return list;
        list.append(entryAt(statement));
    }
    return std::nullopt;
}

std::optional<QList<QVCatalogue::CategoryCount>>
CatalogueIndex::categories(const QStringList &roots)
{
    // Entries with an empty key are left out. Categories that fold to the same key count together,
    // and MIN picks one of their spellings to show.
    QByteArray sql = "SELECT MIN(e.category), COUNT(*) FROM entries e WHERE e.category_key <> ''";
    if (!roots.isEmpty())
        sql += " AND e.root IN (" + placeholders(roots.size()) + ")";
    sql += " GROUP BY e.category_key ORDER BY e.category_key";
    sqlite3_stmt *statement = prepare(sql);
    if (!statement)
        return std::nullopt;
    for (qsizetype i = 0; i < roots.size(); ++i)
        bindText(statement, int(i + 1), roots.at(i));
    QList<QVCatalogue::CategoryCount> list;
    bool row = false;
    while (step(statement, &row)) {
        if (!row)
            return list;
        list.append({columnText(statement, 0), sqlite3_column_int64(statement, 1)});
    }
    return std::nullopt;
}

std::optional<QList<QVCatalogue::Match>> CatalogueIndex::search(const QVCatalogue::Query &query,
                                                                const QStringList &roots)
{
    // An empty full-text query lists the filtered entries by file name, with no scores or
    // highlights.
    const QString fts = CatalogueText::ftsQuery(query.text);
    const QByteArray filters =
        QByteArray(query.documentType >= 0 ? " AND e.document_type = ?" : "") +
        (query.category.isEmpty() ? "" : " AND e.category_key = ?") +
        (roots.isEmpty() ? QByteArray() : " AND e.root IN (" + placeholders(roots.size()) + ")");
    // Binds the filters in the order `filters` names them, starting at `index`, and returns the
    // next free index. Example: with a document type, a category and two roots, the ranking
    // statement binds the query at 1, the filters at 2 to 5, and the limit at 6.
    const auto bindFilters = [&](sqlite3_stmt *statement, int index) {
        if (query.documentType >= 0)
            sqlite3_bind_int(statement, index++, query.documentType);
        if (!query.category.isEmpty())
            bindText(statement, index++, CatalogueText::fold(query.category));
        for (const QString &root : roots)
            bindText(statement, index++, root);
        return index;
    };
    // A negative limit becomes -1, which SQLite's LIMIT takes as no limit. Example: limit 50 gives
    // 600 candidates, and limit 1000 gives 3000.
    const qint64 limit = query.limit < 0 ? -1 : qint64(query.limit);

    QList<QVCatalogue::Match> matches;
    bool row = false;
    if (fts.isEmpty()) {
        sqlite3_stmt *statement = prepare("SELECT " + kEntryColumns + " FROM entries e WHERE 1" +
                                          filters + " ORDER BY e.file_name, e.path LIMIT ?");
        if (!statement)
            return std::nullopt;
        sqlite3_bind_int64(statement, bindFilters(statement, 1), limit);
        while (step(statement, &row)) {
            if (!row)
                return matches;
            matches.append({entryAt(statement)});
        }
        return std::nullopt;
    }

    // The candidates with their bm25 scores (keywords weigh most, then the
    // file name, then the category). A query that matches many thousands (a
    // letter or two typed) is ranked among the first candidates found (three
    // times the limit, 600 at least), in the index's order: ranking every
    // one would take longer than a keystroke, and none of them is a better
    // match than another by much.
    const qint64 candidates = limit < 0 ? -1 : std::max<qint64>(limit * 3, 600);
    // Without filters the entries table is not needed to rank. With them,
    // the full-text match comes first (CROSS JOIN keeps SQLite to that
    // order): left to itself, SQLite walks the entries of the folders by
    // their index and runs the match once for each, a hundred times slower.
    sqlite3_stmt *ranking =
        filters.isEmpty()
            ? prepare("SELECT rowid, bm25(entries_text, 3.0, 2.0, 1.0) FROM entries_text "
                      "WHERE entries_text MATCH ? LIMIT ?")
            : prepare("SELECT e.id, bm25(entries_text, 3.0, 2.0, 1.0) FROM entries_text "
                      "CROSS JOIN entries e ON e.id = entries_text.rowid "
                      "WHERE entries_text MATCH ?" +
                      filters + " LIMIT ?");
    if (!ranking)
        return std::nullopt;
    bindText(ranking, 1, fts);
    sqlite3_bind_int64(ranking, bindFilters(ranking, 2), candidates);
    QList<std::pair<double, qint64>> scored;
    // A step error leaves the loop with `row` still true from the last row read, so the next line
    // reports it.
    while (step(ranking, &row) && row)
        scored.append({sqlite3_column_double(ranking, 1), sqlite3_column_int64(ranking, 0)});
    if (row)
        return std::nullopt;
    // bm25 scores are lower for better matches, so ascending order puts the best first. Being
    // stable, the sort keeps the index's order among equal scores.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    if (limit >= 0 && scored.size() > limit)
        scored.resize(limit);

    // The query's terms once, for the highlights of every result.
    const QList<QStringList> terms = CatalogueText::queryTerms(query.text);
    sqlite3_stmt *entry = prepare("SELECT " + kEntryColumns + " FROM entries e WHERE e.id = ?");
    if (!entry)
        return std::nullopt;
    // Each candidate's entry is read separately. An id with no row, such as one removed meanwhile,
    // is skipped.
    for (const auto &[score, id] : std::as_const(scored)) {
        sqlite3_bind_int64(entry, 1, id);
        if (!step(entry, &row))
            return std::nullopt;
        if (!row)
            continue;
        QVCatalogue::Match match;
        match.entry = entryAt(entry);
        match.score = score;
        // The statement stays on its row after step(), so it is reset here before the next id is
        // bound.
        sqlite3_reset(entry);
        const std::pair<QVCatalogue::Field, const QString *> fields[] = {
            {QVCatalogue::Keywords, &match.entry.keywords},
            {QVCatalogue::FileName, &match.entry.fileName},
            {QVCatalogue::Category, &match.entry.category}};
        // Every term found in a field adds a highlight and marks the field as matched. A field
        // with no hit stays unmarked.
        for (const auto &[field, text] : fields) {
            for (const auto &[start, length] : CatalogueText::matches(*text, terms)) {
                match.fields |= field;
                match.highlights.append({field, start, length});
            }
        }
        matches.append(match);
    }
    return matches;
}
