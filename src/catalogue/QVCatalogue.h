// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarvelcatalogue_export.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class PManager;

/// A catalogue of templates: the document envelopes in one or more folders,
/// described by the records inside them (document type, category, keywords,
/// file name and extension), with an index for searching them as a person
/// types.
///
/// The index is an SQLite database with full-text search, by default
/// `$XDG_CACHE_HOME/quarvel/catalogue.sqlite`. It is a cache: refresh()
/// rebuilds it from the files at any time, and nothing lives only there. An
/// index file that is damaged or is not a catalogue's is set aside as
/// `<index>.damaged` and made anew.
///
/// refresh() reads each envelope's record without decrypting its document,
/// and only for files that are new or have changed (size, modification time
/// or inode) since the last refresh. Files that cannot be read are listed
/// with the reason and never stop it. Only regular files are opened; names
/// starting with "." are passed over, and symbolic links are not followed
/// unless setFollowSymbolicLinks() asks for it.
///
/// search() finds entries by the words of their keywords, file name and
/// category: each word of the query matches the beginning of a word of the
/// entry ("inv" finds "Invoice"), case and accents do not count ("societe"
/// finds "Société"), and Chinese text is matched by its characters. The
/// query is taken as plain words: quotes, operators and column names in it
/// are words like any other.
///
/// One refresh() may run on a thread of its own while search() and
/// entries() are called on another; two processes may refresh the same
/// index at once. Failures are results: see errorString().
///
/// \code
/// QVCatalogue catalogue;
/// catalogue.setFolders({templatesFolder});
/// catalogue.setPassphrase(passphrase);
/// const QVCatalogue::RefreshReport report = catalogue.refresh();
/// for (const QVCatalogue::Match &match : catalogue.search({u"invoice"_s}))
///     qDebug() << match.entry.path;
/// \endcode
class QUARVELCATALOGUE_EXPORT QVCatalogue
{
public:
    /// One template of the catalogue.
    struct Entry
    {
        /// The file's absolute path.
        QString path;
        /// The indexed folder it was found in.
        QString folder;
        /// The file's size in bytes.
        qint64 size = 0;
        /// When the file was last modified.
        QDateTime modified;
        /// From the record: the document type, a number the application
        /// assigns.
        qint32 documentType = 0;
        /// From the record: the category.
        QString category;
        /// From the record: the keywords.
        QString keywords;
        /// From the record: the document's file name.
        QString fileName;
        /// From the record: the document's file extension.
        QString extension;
    };

    /// A field that a search looks at.
    enum Field
    {
        Keywords = 0x1, ///< the keywords
        FileName = 0x2, ///< the document's file name
        Category = 0x4, ///< the category
    };

    /// A run of a field's text that matched a word of the query.
    struct Highlight
    {
        /// Which field.
        Field field = Keywords;
        /// Where the run starts in the field's text, in UTF-16 code units.
        qsizetype start = 0;
        /// Its length, in UTF-16 code units.
        qsizetype length = 0;
    };

    /// A search result.
    struct Match
    {
        /// The entry found.
        Entry entry;
        /// Its bm25 score: lower is better. 0 when the query had no words.
        double score = 0;
        /// The fields that matched a word of the query, an OR of Field
        /// values.
        int fields = 0;
        /// Where in those fields, for a user interface to show why the entry
        /// was found.
        QList<Highlight> highlights;
    };

    /// What to search for. An empty text lists every entry that the filters
    /// let through, by file name.
    struct Query
    {
        /// The words the user typed.
        QString text;
        /// Only entries of this document type, unless negative.
        qint32 documentType = -1;
        /// Only entries of this category (case and accents do not count),
        /// unless empty.
        QString category;
        /// At most this many results, the best first.
        qsizetype limit = 500;
    };

    /// A category of the catalogue and how many templates it has.
    struct CategoryCount
    {
        /// The category as a record spells it (of spellings that differ
        /// only in case and accents, one stands for all).
        QString name;
        /// The templates of the category.
        qint64 count = 0;
    };

    /// A file that refresh() could not read, and why.
    struct Unreadable
    {
        /// The file's path.
        QString path;
        /// Why, in one sentence for the user.
        QString reason;
    };

    /// What a refresh() did.
    struct RefreshReport
    {
        /// Whether the index was brought up to date (a cancelled or failed
        /// refresh leaves it usable, with what was done so far).
        bool completed = false;
        /// Whether cancel() stopped it.
        bool cancelled = false;
        /// Why it could not complete, when it did not and was not
        /// cancelled: the index cannot be written, say.
        QString errorString;
        /// Entries read and written, new or changed.
        qint64 indexed = 0;
        /// Files found as they were at the last refresh, not opened.
        qint64 unchanged = 0;
        /// Entries whose file is gone.
        qint64 removed = 0;
        /// The files that could not be read, with the reason.
        QList<Unreadable> unreadable;
    };

    /// The passphrase of the envelope at the path given.
    using PassphraseFunction = std::function<QString(const QString &path)>;
    /// Called during refresh(): `done` of `total` files read; a total of 0
    /// while the folders are still being walked, with `done` the number of
    /// files seen so far. May be called on refresh()'s thread.
    using ProgressFunction = std::function<void(qint64 done, qint64 total)>;

    /// A catalogue whose index is at `indexPath`, or at defaultIndexPath()
    /// for a null or empty text. The index file is opened, or made, when
    /// first needed.
    explicit QVCatalogue(const QString &indexPath = QString());
    ~QVCatalogue();
    QVCatalogue(const QVCatalogue &) = delete;
    QVCatalogue &operator=(const QVCatalogue &) = delete;

    /// `$XDG_CACHE_HOME/quarvel/catalogue.sqlite` (`~/.cache/...` when the
    /// variable is not set or not absolute).
    static QString defaultIndexPath();
    /// The index file.
    QString indexPath() const;

    ///@{

    /// The folders indexed. refresh() removes the entries of other folders.
    QStringList folders() const;
    void setFolders(const QStringList &folders);
    ///@}

    /// The passphrase of every envelope.
    void setPassphrase(const QString &passphrase);
    /// A function that gives each envelope's passphrase; it replaces a
    /// passphrase set before, and is called on refresh()'s thread.
    void setPassphraseFunction(const PassphraseFunction &passphrase);

    ///@{

    /// Whether refresh() follows symbolic links to files and folders (never
    /// twice into the same folder, so loops end). Off by default: a link,
    /// which may lead anywhere, is passed over.
    bool followsSymbolicLinks() const;
    void setFollowSymbolicLinks(bool follow);
    ///@}

    /// Brings the index up to date with the folders; `progress`, when given,
    /// hears how far it is. Blocks until done or cancelled.
    RefreshReport refresh(const ProgressFunction &progress = {});
    /// Asks a refresh() running on another thread to stop soon; what it has
    /// written stays. Safe to call from any thread.
    void cancel();

    /// Every entry of the index for the folders, by path.
    QList<Entry> entries() const;

    /// The categories of the entries of the folders, in the order of their
    /// names (case and accents aside), each once: spellings that differ
    /// only in case and accents are one category, as Query::category takes
    /// them. Entries with no category are left out.
    QList<CategoryCount> categories() const;

    /// The entries that match `query`, the best first. With `prefs`, the
    /// search and its number of results are logged as a search event
    /// (PManager::logSearchEvent; saving the store is the caller's).
    QList<Match> search(const Query &query, PManager *prefs = nullptr) const;

    /// Why the last entries() or search() on this object failed (the index
    /// cannot be opened, say); "" after a success.
    QString errorString() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
