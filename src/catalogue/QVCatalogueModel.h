// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarvelcatalogue_export.h>
#include <Quarvel/QVCatalogue.h>

#include <QAbstractTableModel>

#include <memory>

/// A table of a QVCatalogue's templates for views: a row per template, a
/// column (and a role) per field, sorted by any column, filtered by a search
/// text as the user types.
///
/// The model never makes its thread wait on the index: reading the rows and
/// refreshing the catalogue run on threads of their own, and the rows arrive
/// in batches. Until a sort column is chosen, the rows of a search come best
/// first, and the others by file name.
///
/// \code
/// auto *model = new QVCatalogueModel(QString(), this);
/// model->catalogue().setFolders({templatesFolder});
/// model->catalogue().setPassphrase(passphrase);
/// view->setModel(model);
/// connect(searchField, &QLineEdit::textChanged, model, &QVCatalogueModel::setSearchText);
/// model->refresh();
/// \endcode
class QUARVELCATALOGUE_EXPORT QVCatalogueModel : public QAbstractTableModel
{
    Q_OBJECT
    /// The words the rows must match; empty for every template.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    /// Whether a refresh() is running.
    Q_PROPERTY(bool refreshing READ isRefreshing NOTIFY refreshingChanged)

public:
    /// The columns, one per field.
    enum Column
    {
        FileNameColumn,     ///< the document's file name
        CategoryColumn,     ///< the category
        KeywordsColumn,     ///< the keywords
        DocumentTypeColumn, ///< the document type, a number
        ExtensionColumn,    ///< the document's file extension
        SizeColumn,         ///< the envelope's size
        ModifiedColumn,     ///< when the envelope was last changed
        PathColumn,         ///< the envelope's path
        ColumnCount         ///< how many columns there are
    };
    Q_ENUM(Column)

    /// Roles giving a row's fields whatever the column, as their own types.
    enum Role
    {
        PathRole = Qt::UserRole + 1, ///< QString
        FolderRole,                  ///< QString, the indexed folder
        SizeRole,                    ///< qint64
        ModifiedRole,                ///< QDateTime
        DocumentTypeRole,            ///< qint32
        CategoryRole,                ///< QString
        KeywordsRole,                ///< QString
        FileNameRole,                ///< QString
        ExtensionRole,               ///< QString
        MatchedFieldsRole,           ///< int, an OR of QVCatalogue::Field
        ScoreRole,                   ///< double, the search score (lower is better)
    };
    Q_ENUM(Role)

    /// A model of the catalogue whose index is at `indexPath` (the default
    /// index for an empty text). It shows the rows already in the index as
    /// soon as its thread returns to the event loop, for the folders set on
    /// catalogue() by then; refresh() brings them up to date with the
    /// folders.
    explicit QVCatalogueModel(const QString &indexPath = QString(), QObject *parent = nullptr);
    /// Cancels a running refresh and waits for it to stop.
    ~QVCatalogueModel() override;

    /// The catalogue the model shows: set its folders and passphrase here,
    /// then call reload() or refresh().
    QVCatalogue &catalogue();

    ///@{

    /// The words the rows must match; empty for all. A search shows its
    /// best 1 000 rows: a person narrows a search by typing on.
    QString searchText() const;
    void setSearchText(const QString &text);
    ///@}

    ///@{

    /// Only rows of this document type, unless negative (the default).
    qint32 documentTypeFilter() const;
    void setDocumentTypeFilter(qint32 documentType);
    ///@}

    ///@{

    /// Only rows of this category, unless empty (the default).
    QString categoryFilter() const;
    void setCategoryFilter(const QString &category);
    ///@}

    /// The whole search result of `row`: its entry, score and highlights.
    QVCatalogue::Match match(int row) const;
    /// The row of the template at `path`, or -1.
    int rowOfPath(const QString &path) const;

    /// Reads the rows again from the index, in the background.
    void reload();
    /// Brings the index up to date with the catalogue's folders in the
    /// background, then reloads. Does nothing while a refresh runs.
    void refresh();
    /// Stops a running refresh soon; what it did stays in the index.
    void cancelRefresh();
    /// Whether a refresh runs.
    bool isRefreshing() const;
    /// What the last finished refresh did.
    QVCatalogue::RefreshReport lastRefreshReport() const;
    /// Whether the rows are being read.
    bool isLoading() const;

    /// The number of templates shown; 0 under a valid parent (a table).
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    /// ColumnCount; 0 under a valid parent.
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    /// The display text of a field (the size and date formatted for the
    /// user's locale), its value for Qt::EditRole, the path as the tool tip,
    /// and each field by its Role whatever the column.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    /// The columns' titles, translated.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    /// Qt's roles and the model's, by the names "path", "folder", "size",
    /// "modified", "documentType", "category", "keywords", "fileName",
    /// "extension", "matchedFields" and "score", for QML.
    QHash<int, QByteArray> roleNames() const override;
    /// Sorts by `column`: texts as a person reads them (case aside, numbers
    /// by value), numbers and dates by value, the path where two are equal.
    /// The order is kept for the rows that later searches and refreshes bring.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    /// The search text changed.
    void searchTextChanged(const QString &text);
    /// A refresh started or ended.
    void refreshingChanged(bool refreshing);
    /// How far the running refresh is; see QVCatalogue::ProgressFunction.
    void refreshProgress(qint64 done, qint64 total);
    /// A refresh ended, with what it did.
    void refreshFinished(const QVCatalogue::RefreshReport &report);
    /// The rows of the last reload(), search or filter are all in; `error`
    /// is why the index could not be read, or "".
    void loaded(const QString &error);

private:
    class Private;
    std::unique_ptr<Private> d;
};
