// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CatalogueFixture.h"
#include "QtPrinters.h"

#include <Quarvel/QVCatalogueModel.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Fixture with three templates in the watched folder and a model over the fixture's index. Qt's
// model tester is attached before folders or passphrase are set, so it checks every reset and
// insert the model makes from its very first load.
class CatalogueModel : public CatalogueFixture
{
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        // The files are written in the order b, a, c, so the alphabetical order checked later
        // cannot come from the order in which they were written.
        writeTemplate(u"b.env"_s, {2, u"Lettres"_s, u"offer"_s, u"Bravo offer"_s, u"odt"_s});
        writeTemplate(u"a.env"_s, {1, u"Société"_s, u"invoice"_s, u"Alpha invoice"_s});
        writeTemplate(u"c.env"_s, {3, u"Quotes"_s, u"quote invoice"_s, u"Charlie quote"_s});
        m_model = std::make_unique<QVCatalogueModel>(indexPath());
        // Qt's own checks of the model, on every change it makes.
        m_tester = std::make_unique<QAbstractItemModelTester>(
            m_model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The index is still empty here: no refresh has run, so the model starts with no rows, as
        // the first test expects.
        m_model->catalogue().setFolders({folder()});
        m_model->catalogue().setPassphrase(u"secret"_s);
        waitLoaded();
    }

    // The tester watches the model through a raw pointer, so it is dropped first. Both go before
    // the fixture object itself is destroyed.
    void TearDown() override
    {
        m_tester.reset();
        m_model.reset();
    }

    // Spins the event loop for up to 10 s until the model has stopped loading. It returns false on
    // a timeout, so callers can ASSERT on it.
    bool waitLoaded()
    {
        return QTest::qWaitFor([&] { return !m_model->isLoading(); }, 10000);
    }

    // The spy is made before refresh() so that a refreshFinished emitted early cannot be missed.
    // The helper then waits up to 20 s for that signal, and then for the reload of rows that
    // follows it.
    bool refreshAndWait()
    {
        QSignalSpy finished(m_model.get(), &QVCatalogueModel::refreshFinished);
        m_model->refresh();
        return finished.wait(20000) && waitLoaded();
    }

    // Returns the display text of one column, row by row, in the model's current order.
    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < m_model->rowCount(); ++row)
            texts.append(m_model->index(row, column).data().toString());
        return texts;
    }

    std::unique_ptr<QVCatalogueModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

TEST_F(CatalogueModel, ShowsTheCatalogueAfterARefresh)
{
    // Before any refresh the index holds no entries, so the model has no rows.
    EXPECT_EQ(m_model->rowCount(), 0);
    QSignalSpy progress(m_model.get(), &QVCatalogueModel::refreshProgress);
    ASSERT_TRUE(refreshAndWait());
    EXPECT_FALSE(m_model->isRefreshing());
    EXPECT_EQ(m_model->lastRefreshReport().indexed, 3);
    // At least one refreshProgress signal arrives during the refresh.
    EXPECT_FALSE(progress.isEmpty());
    EXPECT_EQ(m_model->columnCount(), int(QVCatalogueModel::ColumnCount));
    // Without a search or a sort column: by file name.
    EXPECT_EQ(column(QVCatalogueModel::FileNameColumn),
              (QStringList{u"Alpha invoice"_s, u"Bravo offer"_s, u"Charlie quote"_s}));
    // In file-name order, row 1 is "Bravo offer". Its extra roles carry the fields written for
    // b.env.
    const QModelIndex bravo = m_model->index(1, QVCatalogueModel::CategoryColumn);
    EXPECT_EQ(bravo.data().toString(), u"Lettres"_s);
    EXPECT_EQ(bravo.data(QVCatalogueModel::PathRole).toString(), inFolder(u"b.env"_s));
    EXPECT_EQ(bravo.data(QVCatalogueModel::DocumentTypeRole).toInt(), 2);
    EXPECT_EQ(bravo.data(QVCatalogueModel::ExtensionRole).toString(), u"odt"_s);
    EXPECT_EQ(bravo.data(QVCatalogueModel::SizeRole).toLongLong(),
              QFileInfo(inFolder(u"b.env"_s)).size());
    EXPECT_EQ(m_model->headerData(QVCatalogueModel::KeywordsColumn, Qt::Horizontal).toString(),
              u"Keywords"_s);
    // rowOfPath maps a file path back to its current row: c.env is "Charlie quote", the last of
    // the three.
    EXPECT_EQ(m_model->rowOfPath(inFolder(u"c.env"_s)), 2);

    // A new model on the same index shows the rows at once, before any refresh.
    QVCatalogueModel second(indexPath());
    // The rows come from the index the first model's refresh wrote. The second model never
    // refreshes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second.isLoading(); }, 10000));
    EXPECT_EQ(second.rowCount(), 3);
}

// A model made on an index that knows other folders shows only the folders
// set right after it was made, from its very first rows.
TEST_F(CatalogueModel, TheFirstRowsAreThoseOfTheFoldersSetRightAway)
{
    // This refresh fills the shared index with the three entries of folder().
    ASSERT_TRUE(refreshAndWait());
    ASSERT_EQ(m_model->rowCount(), 3);
    const QString other = path(u"other"_s);
    ASSERT_TRUE(QDir().mkpath(other));

    // Made without folders. setFolders is called before the event loop runs, so the first load
    // already uses the other folder.
    QVCatalogueModel model(indexPath());
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.catalogue().setFolders({other});
    // The load starts as soon as the folders are set.
    EXPECT_TRUE(model.isLoading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isLoading(); }, 10000));
    // The other folder holds no templates, so the first rows shown are none.
    EXPECT_EQ(model.rowCount(), 0);
    // Not even for a moment were the other folder's rows there.
    EXPECT_LE(reset.size(), 1);
}

// A search shows its best thousand rows; the whole list shows every row.
TEST_F(CatalogueModel, ASearchShowsItsBestThousandRows)
{
    // 1005 templates share the keyword "bulk"; with SetUp's three, that makes 1008 entries.
    for (int i = 0; i < 1005; ++i)
        writeTemplate(u"many/%1.env"_s.arg(i), {1, u"Bulk"_s, u"bulk"_s, u"Bulk %1"_s.arg(i)});
    ASSERT_TRUE(refreshAndWait());
    EXPECT_EQ(m_model->rowCount(), 1008);
    m_model->setSearchText(u"bulk"_s);
    ASSERT_TRUE(waitLoaded());
    // 1005 entries match "bulk", but only 1000 rows are shown.
    EXPECT_EQ(m_model->rowCount(), 1000);
    m_model->setSearchText(u"invoice"_s);
    ASSERT_TRUE(waitLoaded());
    // "invoice" is a keyword of Alpha ("invoice") and of Charlie ("quote invoice").
    EXPECT_EQ(m_model->rowCount(), 2);
}

TEST_F(CatalogueModel, SearchTextAndFiltersNarrowTheRows)
{
    ASSERT_TRUE(refreshAndWait());
    QSignalSpy changed(m_model.get(), &QVCatalogueModel::searchTextChanged);
    // "inv" is a word beginning of "invoice". The change signal fires once.
    m_model->setSearchText(u"inv"_s);
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(column(QVCatalogueModel::FileNameColumn).size(), 2);
    // MatchedFieldsRole is a bit set, so the Keywords bit is tested with &.
    EXPECT_TRUE(m_model->index(0, 0).data(QVCatalogueModel::MatchedFieldsRole).toInt() &
                QVCatalogue::Keywords);
    EXPECT_FALSE(m_model->match(0).highlights.isEmpty());

    // The type filter combines with the search text: only Charlie is type 3.
    m_model->setDocumentTypeFilter(3);
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(column(QVCatalogueModel::FileNameColumn), QStringList{u"Charlie quote"_s});
    // -1 clears the type filter. The Alpha-only result below holds only because the type filter no
    // longer excludes anything.
    m_model->setDocumentTypeFilter(-1);
    // The lowercase, unaccented spelling still matches the category "Société".
    m_model->setCategoryFilter(u"societe"_s);
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(column(QVCatalogueModel::FileNameColumn), QStringList{u"Alpha invoice"_s});
    // An empty category and an empty search text clear both, and all three rows return.
    m_model->setCategoryFilter(QString());
    m_model->setSearchText(QString());
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(m_model->rowCount(), 3);
}

TEST_F(CatalogueModel, SortsByAnyColumnAndKeepsTheSortForNewRows)
{
    ASSERT_TRUE(refreshAndWait());
    // A persistent index on Alpha, which is row 0 in file-name order.
    const QPersistentModelIndex alpha = m_model->index(0, 0);
    m_model->sort(QVCatalogueModel::DocumentTypeColumn, Qt::DescendingOrder);
    // The sort takes effect without waiting. Descending by type, 3, 2, 1 puts Alpha (type 1) last,
    // at row 2.
    EXPECT_EQ(column(QVCatalogueModel::DocumentTypeColumn), (QStringList{u"3"_s, u"2"_s, u"1"_s}));
    EXPECT_EQ(alpha.row(), 2) << "persistent indexes follow their rows";
    m_model->sort(QVCatalogueModel::CategoryColumn, Qt::AscendingOrder);
    EXPECT_EQ(column(QVCatalogueModel::CategoryColumn),
              (QStringList{u"Lettres"_s, u"Quotes"_s, u"Société"_s}));
    m_model->setSearchText(u"invoice"_s);
    ASSERT_TRUE(waitLoaded());
    // The category sort survives the new search: Charlie ("Quotes") comes before Alpha
    // ("Société").
    EXPECT_EQ(column(QVCatalogueModel::CategoryColumn), (QStringList{u"Quotes"_s, u"Société"_s}));
}

TEST_F(CatalogueModel, RowsArriveInBatches)
{
    // Names are padded to four digits (T0000 to T4499), so text order matches number order.
    for (int i = 0; i < 4500; ++i)
        writeTemplate(u"many/%1.env"_s.arg(i),
                      {1, u"Many"_s, u"w"_s, u"T%1"_s.arg(i, 4, 10, QChar(u'0'))});
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    ASSERT_TRUE(refreshAndWait());
    EXPECT_EQ(m_model->rowCount(), 4503);
    // Two rowsInserted signals in all. The first batch comes by a model reset, which emits no
    // rowsInserted. Together they make 4503 rows.
    EXPECT_EQ(inserted.size(), 2) << "a first batch by a reset, then two more";
}

// Deleting the model during a refresh stops the refresh and waits for it.
TEST_F(CatalogueModel, GoingAwayDuringARefreshCancelsIt)
{
    // 2000 templates keep the refresh running long enough for it to be caught midway.
    for (int i = 0; i < 2000; ++i)
        writeTemplate(u"many/%1.env"_s.arg(i), {1, u"Many"_s, u"w"_s, u"T"_s});
    QSignalSpy progress(m_model.get(), &QVCatalogueModel::refreshProgress);
    m_model->refresh();
    EXPECT_TRUE(m_model->isRefreshing());
    // The first progress signal shows the refresh is under way before the model is deleted.
    ASSERT_TRUE(progress.wait(10000));
    m_tester.reset();
    m_model.reset();
    // A later refresh finishes what was left.
    const auto catalogue = this->catalogue();
    const QVCatalogue::RefreshReport report = catalogue->refresh();
    EXPECT_TRUE(report.completed);
    EXPECT_EQ(catalogue->entries().size(), 2003);
}

} // namespace
