// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "QVCatalogueModel.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Rows reach the model this many at a time: each batch is a short step for
// the model's thread.
constexpr qsizetype kBatchRows = 2000;
// A search shows its best rows only: a person narrows a search by typing
// on rather than by reading thousands of results, and ranking and showing
// every template that matches a letter or two would take longer than a
// keystroke.
constexpr qsizetype kSearchRows = 1000;
// Progress reports of a refresh reach the model's thread at most this often.
constexpr qint64 kProgressIntervalMs = 50;

// The raw value of `column` for a row, shared by sorting and by the Display and Edit roles; an
// unknown column gives an invalid QVariant.
QVariant field(const QVCatalogue::Match &match, int column)
{
    const QVCatalogue::Entry &entry = match.entry;
    switch (column) {
    case QVCatalogueModel::FileNameColumn:
        return entry.fileName;
    case QVCatalogueModel::CategoryColumn:
        return entry.category;
    case QVCatalogueModel::KeywordsColumn:
        return entry.keywords;
    case QVCatalogueModel::DocumentTypeColumn:
        return entry.documentType;
    case QVCatalogueModel::ExtensionColumn:
        return entry.extension;
    case QVCatalogueModel::SizeColumn:
        return entry.size;
    case QVCatalogueModel::ModifiedColumn:
        return entry.modified;
    case QVCatalogueModel::PathColumn:
        return entry.path;
    default:
        return QVariant();
    }
}

// Sorts `rows` by `column`: texts as a person reads them, numbers and dates
// by value, and the path where two are equal, so that the order is stable.
void sortRows(QList<QVCatalogue::Match> &rows, int column, Qt::SortOrder order)
{
    // A column outside the table, such as the -1 that sortColumn starts with, leaves the rows in
    // the order the search gave them: best first, or by file name.
    if (column < 0 || column >= QVCatalogueModel::ColumnCount)
        return;
    // Case is set aside and runs of digits compare by value, so "Form 2" comes before "Form 10".
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    const auto less = [&](const QVCatalogue::Match &a, const QVCatalogue::Match &b) {
        const QVariant x = field(a, column);
        const QVariant y = field(b, column);
        int comparison = 0;
        // Texts go through the collator; other values go through QVariant::compare, where any
        // result that is neither equivalent nor less counts as greater.
        if (x.typeId() == QMetaType::QString)
            comparison = collator.compare(x.toString(), y.toString());
        else if (QVariant::compare(x, y) != QPartialOrdering::Equivalent)
            comparison = QVariant::compare(x, y) == QPartialOrdering::Less ? -1 : 1;
        // Equal values fall back on the path, compared code unit by code unit; a descending order
        // reverses this tie-break too, since the whole comparison is flipped below.
        if (comparison == 0)
            comparison = a.entry.path.compare(b.entry.path);
        return order == Qt::AscendingOrder ? comparison < 0 : comparison > 0;
    };
    // The path tie-break already gives a total order on distinct paths; stable_sort keeps rows
    // with the same path in the order they came.
    std::stable_sort(rows.begin(), rows.end(), less);
}

} // namespace

class QVCatalogueModel::Private
{
public:
    // Only queryContext moves to the query thread, so lambdas posted to it run there while the
    // model itself stays on its own thread.
    explicit Private(QVCatalogueModel *model, const QString &indexPath)
        : q(model), catalogue(indexPath)
    {
        queryThread.setObjectName(u"QVCatalogueModel query"_s);
        queryContext.moveToThread(&queryThread);
        queryThread.start();
    }

    ~Private()
    {
        // Raising the generation makes a running query stop before its next batch and drops any
        // batch already queued; the refresh is cancelled and joined before the query thread is
        // stopped.
        ++generation;
        catalogue.cancel();
        if (refreshThread) {
            refreshThread->wait();
            delete refreshThread;
        }
        queryThread.quit();
        queryThread.wait();
    }

    void requestRows();
    void applyBatch(quint64 batchGeneration, bool first, QList<QVCatalogue::Match> batch, bool last,
                    const QString &error);

    QVCatalogueModel *q;
    QVCatalogue catalogue;

    // The rows shown, touched only on the model's thread, by applyBatch and sort.
    QList<QVCatalogue::Match> rows;
    QString searchText;
    qint32 documentType = -1;
    QString category;
    // Stays -1 until sort() is called: no column, so the search's own order stands.
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    bool loading = false;

    // Queries run on a thread of their own, with a connection of their own
    // (used only there): the newest request wins, older ones stop.
    QThread queryThread;
    QObject queryContext;
    // Made and used only on the query thread, and made anew when the index path changes.
    std::unique_ptr<QVCatalogue> queryCatalogue;
    // Counts row requests; a query or batch carrying an older number is stale. It is atomic
    // because the query thread reads it while the model's thread raises it.
    std::atomic<quint64> generation{0};

    // Non-null from refresh() until the finished refresh has been joined on the model's thread.
    QThread *refreshThread = nullptr;
    QVCatalogue::RefreshReport lastReport;
};

void QVCatalogueModel::Private::requestRows()
{
    // Every value the query needs is copied here, on the model's thread, so the query thread reads
    // none of the model's members except generation and its own queryCatalogue.
    const quint64 request = ++generation;
    loading = true;
    QVCatalogue::Query query;
    query.text = searchText;
    query.documentType = documentType;
    query.category = category;
    // Only a text with words is held to kSearchRows; a blank or all-space text passes -1 for every
    // template the filters let through.
    query.limit = searchText.trimmed().isEmpty() ? -1 : kSearchRows;
    const QString indexPath = catalogue.indexPath();
    const QStringList folders = catalogue.folders();
    const int column = sortColumn;
    const Qt::SortOrder order = sortOrder;
    QPointer<QVCatalogueModel> model(q);
    QMetaObject::invokeMethod(
        &queryContext, [this, model, request, query, indexPath, folders, column, order] {
            if (generation != request)
                return;
            if (!queryCatalogue || queryCatalogue->indexPath() != indexPath)
                queryCatalogue = std::make_unique<QVCatalogue>(indexPath);
            // Folders are set for each query because the caller may have changed them on
            // catalogue() since the last one.
            queryCatalogue->setFolders(folders);
            QList<QVCatalogue::Match> found = queryCatalogue->search(query);
            const QString error = queryCatalogue->errorString();
            sortRows(found, column, order);
            // The start == 0 test sends one batch even for no rows, so an empty result still
            // resets the model and ends loading. With 4500 rows the batches start at 0, 2000 and
            // 4000, and only the one at 4000 has last set, since 6000 >= 4500.
            for (qsizetype start = 0; start == 0 || start < found.size(); start += kBatchRows) {
                // A newer request stops this one between batches.
                if (generation != request)
                    return;
                const bool last = start + kBatchRows >= found.size();
                QList<QVCatalogue::Match> batch = found.mid(start, kBatchRows);
                // Posted to the model through a QPointer, so batches for a model that has been
                // destroyed are dropped.
                QMetaObject::invokeMethod(
                    model,
                    [this, request, start, batch = std::move(batch), last, error]() mutable {
                        applyBatch(request, start == 0, std::move(batch), last, error);
                    },
                    Qt::QueuedConnection);
            }
        });
}

void QVCatalogueModel::Private::applyBatch(quint64 batchGeneration, bool first,
                                           QList<QVCatalogue::Match> batch, bool last,
                                           const QString &error)
{
    // Batches of a superseded request can still arrive after newer ones were asked for; they are
    // dropped here.
    if (batchGeneration != generation)
        return;
    // The first batch replaces the old rows in one reset; later ones are appended, so 2000 rows
    // plus a batch of 2000 insert rows 2000 to 3999.
    if (first) {
        q->beginResetModel();
        rows = std::move(batch);
        q->endResetModel();
    } else if (!batch.isEmpty()) {
        q->beginInsertRows(QModelIndex(), int(rows.size()), int(rows.size() + batch.size() - 1));
        rows.append(std::move(batch));
        q->endInsertRows();
    }
    // Only the last batch ends loading, carrying the error the query saw, so loaded fires once per
    // request.
    if (last) {
        loading = false;
        Q_EMIT q->loaded(error);
    }
}

QVCatalogueModel::QVCatalogueModel(const QString &indexPath, QObject *parent)
    : QAbstractTableModel(parent), d(std::make_unique<Private>(this, indexPath))
{
    // Registered so that refreshFinished can carry its report over queued connections.
    qRegisterMetaType<QVCatalogue::RefreshReport>();
    // The first rows are read once the caller has had the chance to set the
    // catalogue's folders: read now, they would be every folder's.
    d->loading = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A setter or reload() called before the event loop ran has already asked for rows
            // with the folders set by then; this request is only for when none did.
            if (d->generation == 0)
                d->requestRows();
        },
        Qt::QueuedConnection);
}

QVCatalogueModel::~QVCatalogueModel() = default;

QVCatalogue &QVCatalogueModel::catalogue()
{
    return d->catalogue;
}

QString QVCatalogueModel::searchText() const
{
    return d->searchText;
}

void QVCatalogueModel::setSearchText(const QString &text)
{
    if (text == d->searchText)
        return;
    d->searchText = text;
    // The new rows are asked for before the signal, so a slot that reads the model sees loading
    // set.
    d->requestRows();
    Q_EMIT searchTextChanged(text);
}

qint32 QVCatalogueModel::documentTypeFilter() const
{
    return d->documentType;
}

void QVCatalogueModel::setDocumentTypeFilter(qint32 documentType)
{
    if (documentType == d->documentType)
        return;
    d->documentType = documentType;
    d->requestRows();
}

QString QVCatalogueModel::categoryFilter() const
{
    return d->category;
}

void QVCatalogueModel::setCategoryFilter(const QString &category)
{
    if (category == d->category)
        return;
    d->category = category;
    d->requestRows();
}

QVCatalogue::Match QVCatalogueModel::match(int row) const
{
    // A row out of range gives an empty Match rather than failing.
    return row >= 0 && row < d->rows.size() ? d->rows.at(row) : QVCatalogue::Match();
}

int QVCatalogueModel::rowOfPath(const QString &path) const
{
    // A linear scan of the rows shown, giving the first row with exactly that path.
    for (qsizetype row = 0; row < d->rows.size(); ++row) {
        if (d->rows.at(row).entry.path == path)
            return int(row);
    }
    return -1;
}

void QVCatalogueModel::reload()
{
    d->requestRows();
}

void QVCatalogueModel::refresh()
{
    // One refresh at a time: a second call while one runs does nothing.
    if (d->refreshThread)
        return;
    QPointer<QVCatalogueModel> model(this);
    // The refresh runs on a thread of its own using the model's catalogue; everything it reports
    // reaches the model's thread as queued calls through a QPointer, which are dropped if the
    // model is gone.
    d->refreshThread = QThread::create([this, model] {
        QElapsedTimer sinceReport;
        sinceReport.start();
        const QVCatalogue::RefreshReport report =
            d->catalogue.refresh([&](qint64 done, qint64 total) {
                // The last report always goes; the others a few times a second.
                if (done != total && sinceReport.elapsed() < kProgressIntervalMs)
                    return;
                sinceReport.restart();
                QMetaObject::invokeMethod(
                    model, [this, done, total] { Q_EMIT refreshProgress(done, total); },
                    Qt::QueuedConnection);
            });
        // Once the catalogue's refresh returns, the model's thread joins the thread, clears
        // refreshThread so isRefreshing turns false, keeps the report and reads the rows again
        // before telling listeners.
        QMetaObject::invokeMethod(
            model,
            [this, report] {
                // This call is the thread's last act, so the thread has finished or is about to,
                // and the wait is short.
                d->refreshThread->wait();
                delete d->refreshThread;
                d->refreshThread = nullptr;
                d->lastReport = report;
                d->requestRows();
                Q_EMIT refreshingChanged(false);
                Q_EMIT refreshFinished(report);
            },
            Qt::QueuedConnection);
    });
    d->refreshThread->setObjectName(u"QVCatalogueModel refresh"_s);
    d->refreshThread->start();
    Q_EMIT refreshingChanged(true);
}

void QVCatalogueModel::cancelRefresh()
{
    if (d->refreshThread)
        d->catalogue.cancel();
}

bool QVCatalogueModel::isRefreshing() const
{
    return d->refreshThread != nullptr;
}

QVCatalogue::RefreshReport QVCatalogueModel::lastRefreshReport() const
{
    return d->lastReport;
}

bool QVCatalogueModel::isLoading() const
{
    return d->loading;
}

int QVCatalogueModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(d->rows.size());
}

int QVCatalogueModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant QVCatalogueModel::data(const QModelIndex &index, int role) const
{
    // checkIndex keeps row and column within the table and the parent invalid, so rows.at below
    // stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const QVCatalogue::Match &match = d->rows.at(index.row());
    const QVCatalogue::Entry &entry = match.entry;
    switch (role) {
    case Qt::DisplayRole:
        // Only the displayed size and date are formatted, in the user's locale and local time;
        // EditRole and the custom roles keep the raw values.
        if (index.column() == SizeColumn)
            return QLocale().formattedDataSize(entry.size);
        if (index.column() == ModifiedColumn)
            return QLocale().toString(entry.modified.toLocalTime(), QLocale::ShortFormat);
        return field(match, index.column());
    case Qt::EditRole:
        return field(match, index.column());
    case Qt::ToolTipRole:
        return entry.path;
    case PathRole:
        return entry.path;
    case FolderRole:
        return entry.folder;
    case SizeRole:
        return entry.size;
    case ModifiedRole:
        return entry.modified;
    case DocumentTypeRole:
        return entry.documentType;
    case CategoryRole:
        return entry.category;
    case KeywordsRole:
        return entry.keywords;
    case FileNameRole:
        return entry.fileName;
    case ExtensionRole:
        return entry.extension;
    case MatchedFieldsRole:
        return match.fields;
    case ScoreRole:
        return match.score;
    default:
        return QVariant();
    }
}

QVariant QVCatalogueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and other roles are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case FileNameColumn:
        return tr("Name");
    case CategoryColumn:
        return tr("Category");
    case KeywordsColumn:
        return tr("Keywords");
    case DocumentTypeColumn:
        return tr("Type");
    case ExtensionColumn:
        return tr("Extension");
    case SizeColumn:
        return tr("Size");
    case ModifiedColumn:
        return tr("Modified");
    case PathColumn:
        return tr("Path");
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> QVCatalogueModel::roleNames() const
{
    // Qt's own role names are kept and the model's are added to them.
    QHash<int, QByteArray> names = QAbstractTableModel::roleNames();
    names.insert(PathRole, "path");
    names.insert(FolderRole, "folder");
    names.insert(SizeRole, "size");
    names.insert(ModifiedRole, "modified");
    names.insert(DocumentTypeRole, "documentType");
    names.insert(CategoryRole, "category");
    names.insert(KeywordsRole, "keywords");
    names.insert(FileNameRole, "fileName");
    names.insert(ExtensionRole, "extension");
    names.insert(MatchedFieldsRole, "matchedFields");
    names.insert(ScoreRole, "score");
    return names;
}

void QVCatalogueModel::sort(int column, Qt::SortOrder order)
{
    // The column and order are kept so that requestRows sorts every later result the same way.
    d->sortColumn = column;
    d->sortOrder = order;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are remapped by path: each one's path is taken before the sort and looked
    // up after it, so an index on row 5 follows that row's template to its new row, in the same
    // column.
    const QModelIndexList before = persistentIndexList();
    QList<QString> paths;
    for (const QModelIndex &index : before)
        paths.append(d->rows.at(index.row()).entry.path);
    sortRows(d->rows, column, order);
    QHash<QString, int> rowOf;
    for (qsizetype row = 0; row < d->rows.size(); ++row)
        rowOf.insert(d->rows.at(row).entry.path, int(row));
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(index(rowOf.value(paths.at(i)), before.at(i).column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
