// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CatalogueFixture.h"
#include "QtPrinters.h"
#include "ScopedEnvironment.h"

#include <Quarvel/PManager.h>

#include <QThread>

#include <sys/stat.h>
#include <utime.h>

namespace {

// Fixture with three templates: one at the folder root and two under letters/. The contract has a
// Chinese category and Chinese keywords.
class Catalogue : public CatalogueFixture
{
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        // The fields are given in the order document type, category, keywords, file name and
        // optional extension, as the Entry checks below confirm.
        writeTemplate(u"invoice.env"_s, {1, u"Société"_s, u"invoice billing"_s, u"Invoice"_s});
        writeTemplate(u"letters/offer.env"_s,
                      {2, u"Lettres"_s, u"offer quote"_s, u"Offer letter"_s, u"odt"_s});
        writeTemplate(u"letters/contract.env"_s,
                      {1, u"合同"_s, u"销售合同 sales"_s, u"Contract"_s});
    }
};

TEST_F(Catalogue, IndexesEveryEnvelopeWithItsRecord)
{
    const auto catalogue = this->catalogue();
    // refresh() runs synchronously and sums up its work in the returned report.
    const QVCatalogue::RefreshReport report = catalogue->refresh();
    EXPECT_TRUE(report.completed) << qPrintable(report.errorString);
    EXPECT_EQ(report.indexed, 3);
    EXPECT_TRUE(report.unreadable.isEmpty());

    const QList<QVCatalogue::Entry> entries = catalogue->entries();
    ASSERT_EQ(entries.size(), 3);
    // Entries come in path order: invoice.env, letters/contract.env, letters/offer.env. So the
    // offer is at index 2.
    const QVCatalogue::Entry &offer = entries.at(2);
    EXPECT_EQ(offer.path, inFolder(u"letters/offer.env"_s));
    EXPECT_EQ(offer.folder, folder());
    EXPECT_EQ(offer.documentType, 2);
    EXPECT_EQ(offer.category, u"Lettres"_s);
    EXPECT_EQ(offer.keywords, u"offer quote"_s);
    EXPECT_EQ(offer.fileName, u"Offer letter"_s);
    EXPECT_EQ(offer.extension, u"odt"_s);
    EXPECT_EQ(offer.size, QFileInfo(offer.path).size());
    // The stored time is compared in UTC.
    EXPECT_EQ(offer.modified, QFileInfo(offer.path).lastModified().toUTC());
    // The index file is created readable and writable by its owner only (0600).
    EXPECT_EQ(TestSupport::permissionBits(indexPath()), 0600);
}

TEST_F(Catalogue, FindsWordBeginningsWithoutCaseOrAccents)
{
    const auto catalogue = this->catalogue();
    ASSERT_TRUE(catalogue->refresh().completed);
    // Each case pairs a search text with the file names expected, listed in name order. Matching
    // is by word beginnings, so "voice" finds nothing inside "Invoice". Ideographs match as a run
    // in their written order, so "售合" finds the contract but "同合销" does not.
    const struct
    {
        const char *name;
        QString text;
        QStringList found;
    } cases[] = {
        {"prefix", u"inv"_s, {u"Invoice"_s}},
        {"case", u"OFFER"_s, {u"Offer letter"_s}},
        {"accents folded", u"societe"_s, {u"Invoice"_s}},
        {"accents typed", u"SOCIÉTÉ"_s, {u"Invoice"_s}},
        {"file name", u"lett"_s, {u"Offer letter"_s}},
        {"every word must match", u"offer sales"_s, {}},
        {"inside a word is no match", u"voice"_s, {}},
        {"Chinese run", u"合同"_s, {u"Contract"_s}},
        {"Chinese inside a run", u"售合"_s, {u"Contract"_s}},
        {"Chinese out of order", u"同合销"_s, {}},
        {"nothing typed lists all", u""_s, {u"Contract"_s, u"Invoice"_s, u"Offer letter"_s}},
    };
    for (const auto &c : cases) {
        // The trace names the failing case in the output.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(found(*catalogue, c.text), c.found);
    }
}

TEST_F(Catalogue, FiltersByTypeAndCategory)
{
    const auto catalogue = this->catalogue();
    ASSERT_TRUE(catalogue->refresh().completed);
    QVCatalogue::Query query;
    // Type 1 alone matches Invoice and Contract.
    query.documentType = 1;
    EXPECT_EQ(found(*catalogue, query), (QStringList{u"Contract"_s, u"Invoice"_s}));
    // Filters combine: adding the category leaves Invoice only. "SOCIETE" matches "Société" after
    // case and accents are folded.
    query.category = u"SOCIETE"_s;
    EXPECT_EQ(found(*catalogue, query), QStringList{u"Invoice"_s});
    // No word in Invoice's fields begins with "offer", so the result is empty.
    query.text = u"offer"_s;
    EXPECT_EQ(found(*catalogue, query), QStringList{});
    // Resets every field to its default. "o" then begins only "offer", and type 2 narrows to the
    // offer anyway.
    query = {};
    query.text = u"o"_s;
    query.documentType = 2;
    EXPECT_EQ(found(*catalogue, query), QStringList{u"Offer letter"_s});
}

TEST_F(Catalogue, ListsEachCategoryOnceWithItsCount)
{
    // A second spelling of "Société" is the same category; no category is none.
    writeTemplate(u"quote.env"_s, {3, u"SOCIETE"_s, u"quote"_s, u"Quote"_s});
    // This template has no category. It must not appear as a category of its own.
    writeTemplate(u"blank.env"_s, {3, QString(), u"blank"_s, u"Blank"_s});
    const auto catalogue = this->catalogue();
    ASSERT_TRUE(catalogue->refresh().completed);
    const QList<QVCatalogue::CategoryCount> categories = catalogue->categories();
    // Three categories: Lettres (1), the two spellings of Société merged (Invoice and Quote, 2),
    // and 合同 (1). The blank template is not counted.
    ASSERT_EQ(categories.size(), 3);
    EXPECT_EQ(categories.at(0).name, u"Lettres"_s);
    EXPECT_EQ(categories.at(0).count, 1);
    // Either spelling may stand for the merged category; the test accepts both.
    EXPECT_TRUE(categories.at(1).name == u"Société"_s || categories.at(1).name == u"SOCIETE"_s)
        << categories.at(1).name.toStdString();
    EXPECT_EQ(categories.at(1).count, 2);
    EXPECT_EQ(categories.at(2).name, u"合同"_s);
    EXPECT_EQ(categories.at(2).count, 1);

    // Only the folders set count.
    catalogue->setFolders({path(u"elsewhere"_s)});
    // A folder with no entries gives an empty list. The empty error string shows this is not a
    // failure.
    EXPECT_TRUE(catalogue->categories().isEmpty());
    EXPECT_EQ(catalogue->errorString(), QString());
}

TEST_F(Catalogue, RanksKeywordsFirstAndSaysWhyEachMatched)
{
    // "quot" matches this template only through its category "Quotes"; its keywords are "price".
    writeTemplate(u"quotes.env"_s, {3, u"Quotes"_s, u"price"_s, u"Request"_s});
    const auto catalogue = this->catalogue();
    ASSERT_TRUE(catalogue->refresh().completed);
    QVCatalogue::Query query;
    query.text = u"quot"_s;
    const QList<QVCatalogue::Match> matches = catalogue->search(query);
    ASSERT_EQ(matches.size(), 2);
    // "quote" in the keywords weighs more than in the category.
    EXPECT_EQ(matches.at(0).entry.fileName, u"Offer letter"_s);
    // A lower score ranks first.
    EXPECT_LE(matches.at(0).score, matches.at(1).score);
    EXPECT_EQ(matches.at(0).fields, int(QVCatalogue::Keywords));
    ASSERT_EQ(matches.at(0).highlights.size(), 1);
    EXPECT_EQ(matches.at(0).highlights.at(0).field, QVCatalogue::Keywords);
    // In the keywords "offer quote", the word "quote" starts at 6 and is 5 long. The highlight
    // covers the whole word, not just the four letters typed.
    EXPECT_EQ(matches.at(0).highlights.at(0).start, 6);
    EXPECT_EQ(matches.at(0).highlights.at(0).length, 5);
    // The second match is the Quotes template, found through its category.
    EXPECT_EQ(matches.at(1).fields, int(QVCatalogue::Category));
}

TEST_F(Catalogue, LogsTheSearchWhenGivenTheProfile)
{
    const auto catalogue = this->catalogue();
    ASSERT_TRUE(catalogue->refresh().completed);
    // A profile whose user and system files live in the temporary folder.
    PManager prefs(path(u"user.plist"_s), path(u"system.plist"_s));
    QVCatalogue::Query query;
    query.text = u"letter"_s;
    // Searches given the profile log a DocSearch event. The third search has no profile and logs
    // nothing, so two events result.
    catalogue->search(query, &prefs);
    query.text = u"nothing here"_s;
    catalogue->search(query, &prefs);
    catalogue->search(query);
    const QVariantList events = prefs.userEvents();
    ASSERT_EQ(events.size(), 2);
    const QVariantMap first = events.at(0).toMap();
    EXPECT_EQ(first.value(u"Name"_s).toString(), u"DocSearch"_s);
    EXPECT_EQ(first.value(u"SearchQuery"_s).toString(), u"letter"_s);
    // SearchResult holds the match count: 1 for "letter" (Offer letter), then 0 for "nothing
    // here".
    EXPECT_EQ(first.value(u"SearchResult"_s).toInt(), 1);
    EXPECT_EQ(events.at(1).toMap().value(u"SearchResult"_s).toInt(), 0);
}

// The second refresh opens nothing that did not change; a changed, renamed
// or removed file is seen.
TEST_F(Catalogue, RefreshesOnlyWhatChanged)
{
    const auto catalogue = this->catalogue();
    ASSERT_EQ(catalogue->refresh().indexed, 3);

    // A second refresh with nothing changed finds all three entries unchanged and indexes none.
    QVCatalogue::RefreshReport again = catalogue->refresh();
    EXPECT_EQ(again.indexed, 0);
    EXPECT_EQ(again.unchanged, 3);
    EXPECT_EQ(again.removed, 0);

    // A change keeping the size is seen by the modification time.
    writeTemplate(u"invoice.env"_s, {1, u"Société"_s, u"invoice billing"_s, u"Invoice"_s});
    const QByteArray invoice = QFile::encodeName(inFolder(u"invoice.env"_s));
    // Sets both access and modification time to a fixed past value, so the modification time
    // differs from the recorded one even though the size stays the same.
    const struct utimbuf past = {1000000000, 1000000000};
    ASSERT_EQ(::utime(invoice.constData(), &past), 0);
    // A rename counts as the old path removed and the new path indexed.
    ASSERT_TRUE(QFile::rename(inFolder(u"letters/offer.env"_s), inFolder(u"offer-renamed.env"_s)));
    ASSERT_TRUE(QFile::remove(inFolder(u"letters/contract.env"_s)));
    writeTemplate(u"new/deeper/quote.env"_s, {4, u"Quotes"_s, u"quote"_s, u"Quote"_s});

    again = catalogue->refresh();
    EXPECT_EQ(again.indexed, 3); // invoice, the renamed offer, the new quote
    EXPECT_EQ(again.unchanged, 0);
    EXPECT_EQ(again.removed, 2); // the offer's old name, the contract
    QStringList paths;
    for (const QVCatalogue::Entry &entry : catalogue->entries())
        paths.append(QDir(folder()).relativeFilePath(entry.path));
    EXPECT_EQ(paths,
              (QStringList{u"invoice.env"_s, u"new/deeper/quote.env"_s, u"offer-renamed.env"_s}));

    // A whole folder removed takes its entries along.
    ASSERT_TRUE(QDir(inFolder(u"new"_s)).removeRecursively());
    again = catalogue->refresh();
    // Deleting the folder new removes its one entry, the quote.
    EXPECT_EQ(again.removed, 1);
    EXPECT_EQ(catalogue->entries().size(), 2);
}

TEST_F(Catalogue, ListsWhatItCannotReadAndGoesOn)
{
    // Sealed under a passphrase other than the catalogue's "secret".
    writeTemplate(u"other-passphrase.env"_s, {1, u"X"_s, u"x"_s, u"Other"_s}, u"not secret"_s);
    // A plain text file. Its reason mentions that the length is not a multiple of 8.
    TestSupport::writeAll(inFolder(u"notes.txt"_s), "plain notes, not an envelope");
    // 16 bytes is a multiple of 8, but these bytes are still no envelope.
    TestSupport::writeAll(inFolder(u"sixteen.bin"_s), QByteArray(16, 'x'));
    // An envelope with no record is no template of the catalogue.
    ASSERT_TRUE(Translator::etranslateData("bare", inFolder(u"bare.env"_s), u"secret"_s, nullptr));
    const auto catalogue = this->catalogue();
    const QVCatalogue::RefreshReport report = catalogue->refresh();
    EXPECT_TRUE(report.completed);
    // Only SetUp's three templates are indexed. The four other files are listed as unreadable, and
    // the refresh still completes.
    EXPECT_EQ(report.indexed, 3);
    // Maps each unreadable file name to its reason. The keys come back sorted.
    const QMap<QString, QString> reasons = unreadable(report);
    EXPECT_EQ(reasons.keys(), (QStringList{u"bare.env"_s, u"notes.txt"_s, u"other-passphrase.env"_s,
                                           u"sixteen.bin"_s}));
    for (const QString &reason : reasons)
        EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(reasons.value(u"notes.txt"_s).contains(u"multiple of 8"_s));
    EXPECT_TRUE(reasons.value(u"other-passphrase.env"_s).contains(u"passphrase"_s))
        << qPrintable(reasons.value(u"other-passphrase.env"_s));

    // With the right passphrase for it, it is read at the next refresh.
    catalogue->setPassphraseFunction([](const QString &path) {
        return path.endsWith(u"other-passphrase.env"_s) ? u"not secret"_s : u"secret"_s;
    });
    const QVCatalogue::RefreshReport second = catalogue->refresh();
    // Only the file that could not be read before is newly indexed; the rest are unchanged.
    EXPECT_EQ(second.indexed, 1);
    EXPECT_EQ(found(*catalogue, u"other"_s), QStringList{u"Other"_s});
}

// Two refreshes of one index at once, each with its own connection (as two
// processes have): every entry once.
TEST_F(Catalogue, TwoRefreshesAtOnceLoseAndDoubleNothing)
{
    // 300 templates with distinct keywords, plus SetUp's three, make 303.
    for (int i = 0; i < 300; ++i)
        writeTemplate(u"many/%1.env"_s.arg(i), {1, u"Many"_s, u"word%1"_s.arg(i), u"T%1"_s.arg(i)});
    const auto first = catalogue();
    const auto second = catalogue();
    QVCatalogue::RefreshReport reports[2];
    // The second catalogue refreshes on another thread while the first refreshes on this one.
    QThread *other = QThread::create([&] { reports[1] = second->refresh(); });
    other->start();
    reports[0] = first->refresh();
    other->wait();
    // QThread::create gives a thread without a parent, so it is deleted here once it has finished.
    delete other;
    EXPECT_TRUE(reports[0].completed) << qPrintable(reports[0].errorString);
    EXPECT_TRUE(reports[1].completed) << qPrintable(reports[1].errorString);
    const QList<QVCatalogue::Entry> entries = first->entries();
    EXPECT_EQ(entries.size(), 303);
    QSet<QString> paths;
    for (const QVCatalogue::Entry &entry : entries)
        paths.insert(entry.path);
    // As many distinct paths as entries: no entry was written twice.
    EXPECT_EQ(paths.size(), 303);
    EXPECT_EQ(found(*first, u"word299"_s), QStringList{u"T299"_s});
    // A third refresh finds all 303 entries unchanged, so both refreshes left a state that agrees
    // with the files.
    EXPECT_EQ(first->refresh().unchanged, 303);
}

TEST_F(Catalogue, CancelKeepsWhatWasDoneAndTheNextRefreshEndsIt)
{
    for (int i = 0; i < 100; ++i)
        writeTemplate(u"many/%1.env"_s.arg(i), {1, u"Many"_s, u"w"_s, u"T%1"_s.arg(i)});
    const auto catalogue = this->catalogue();
    // The progress callback cancels once reading reaches 10 done. total > 0 skips the reports made
    // before the total is known.
    const QVCatalogue::RefreshReport cancelled = catalogue->refresh([&](qint64 done, qint64 total) {
        if (total > 0 && done == 10)
            catalogue->cancel();
    });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_FALSE(cancelled.completed);
    // The bounds are loose: some files are indexed, and not all of them.
    EXPECT_GE(cancelled.indexed, 9);
    EXPECT_LT(cancelled.indexed, 103);
    const QVCatalogue::RefreshReport next = catalogue->refresh();
    EXPECT_TRUE(next.completed);
    // Entries written before the cancel count as unchanged now. Together with the newly indexed
    // ones they cover all 103.
    EXPECT_EQ(next.indexed + next.unchanged, 103);
    EXPECT_EQ(catalogue->entries().size(), 103);
}

TEST_F(Catalogue, ReportsProgressOfTheWalkThenOfTheReading)
{
    const auto catalogue = this->catalogue();
    QList<std::pair<qint64, qint64>> reports;
    // Records each (done, total) pair the refresh reports.
    catalogue->refresh([&](qint64 done, qint64 total) { reports.append({done, total}); });
    ASSERT_FALSE(reports.isEmpty());
    // The first report is 0 of 3 and the last is 3 of 3.
    EXPECT_EQ(reports.first(), (std::pair<qint64, qint64>{0, 3}));
    EXPECT_EQ(reports.last(), (std::pair<qint64, qint64>{3, 3}));
}

TEST_F(Catalogue, OnlyTheFoldersSetAreShownAndAGoneFolderLeaves)
{
    const auto catalogue = this->catalogue();
    ASSERT_TRUE(catalogue->refresh().completed);
    ASSERT_TRUE(QDir().mkpath(path(u"second"_s)));
    {
        // The container lives in its own scope, so it is gone once the envelope is written.
        QVContainer container;
        container.setDocumentFileName(u"Second"_s);
        ASSERT_TRUE(
            Translator::etranslateData("x", path(u"second/s.env"_s), u"secret"_s, &container));
    }
    // A second catalogue on the same index, over a different folder.
    QVCatalogue second(indexPath());
    second.setFolders({path(u"second"_s)});
    second.setPassphrase(u"secret"_s);
    ASSERT_TRUE(second.refresh().completed);
    EXPECT_EQ(second.entries().size(), 1);
    // The first catalogue still shows only its own three entries.
    EXPECT_EQ(catalogue->entries().size(), 3);
    // A catalogue with no folders set shows every entry in the index: 3 + 1 = 4.
    QVCatalogue all(indexPath());
    EXPECT_EQ(all.entries().size(), 4);

    ASSERT_TRUE(QDir(path(u"second"_s)).removeRecursively());
    const QVCatalogue::RefreshReport report = second.refresh();
    // The vanished folder is listed once as unreadable, and its entry leaves the index, as all now
    // shows 3.
    EXPECT_EQ(unreadable(report).size(), 1);
    EXPECT_EQ(all.entries().size(), 3);
}

TEST(CatalogueDefaults, TheIndexIsInTheUsersCache)
{
    QTemporaryDir home;
    TestSupport::ScopedEnvironment environment;
    environment.set("XDG_CACHE_HOME", home.filePath(u"cache"_s));
    // An absolute XDG_CACHE_HOME holds the index.
    EXPECT_EQ(QVCatalogue::defaultIndexPath(), home.filePath(u"cache/quarvel/catalogue.sqlite"_s));
    EXPECT_EQ(QVCatalogue().indexPath(), QVCatalogue::defaultIndexPath());
    // A relative XDG_CACHE_HOME is ignored, and the index falls back to ~/.cache.
    environment.set("XDG_CACHE_HOME", u"relative/cache"_s);
    EXPECT_EQ(QVCatalogue::defaultIndexPath(),
              QDir::homePath() + u"/.cache/quarvel/catalogue.sqlite"_s);
}

} // namespace
