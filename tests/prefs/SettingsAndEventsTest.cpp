// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "PrefsFixture.h"

#include <QDateTime>
#include <QRegularExpression>

#include <limits>

using namespace Qt::StringLiterals;

using Settings = Prefs;

TEST_F(Settings, DefaultsOfAFreshStore)
{
    // With no store files, the numbers default to 0, except the tip id at -1 and the auto-save
    // interval at 1. The flags default to true, the texts to empty, and Cache and Events are
    // absent.
    const auto prefs = manager();
    EXPECT_EQ(prefs->uCount(), 0);
    EXPECT_EQ(prefs->documentOpenMode(), 0);
    EXPECT_EQ(prefs->autofillOnOpen(), 0);
    EXPECT_EQ(prefs->spreadSheetOpenMode(), 0);
    EXPECT_EQ(prefs->spreadSheetSaveLocationID(), 0);
    EXPECT_EQ(prefs->currentTipOfTheDayID(), -1);
    EXPECT_EQ(prefs->autoSaveInterval(), 1);
    EXPECT_TRUE(prefs->showTipsOfTheDay());
    EXPECT_TRUE(prefs->isAutoSaveEnabled());
    EXPECT_EQ(prefs->stringID(), u""_s);
    EXPECT_EQ(prefs->spreadSheetSaveLocationPath(), u""_s);
    EXPECT_EQ(prefs->listInfo(), u""_s);
    EXPECT_FALSE(prefs->isListInfoExist());
    EXPECT_TRUE(prefs->userEvents().isEmpty());
}

TEST_F(Settings, NumbersAndFlagsAreStoredWithTheirTypes)
{
    // Binds a store key to its qint32 getter and setter.
    struct Number
    {
        const char *key;
        qint32 (PManager::*get)() const;
        void (PManager::*set)(qint32);
    };
    const Number numbers[] = {
        {"UsageCount", &PManager::uCount, &PManager::setUCount},
        {"DocumentOpenMode", &PManager::documentOpenMode, &PManager::setDocumentOpenMode},
        {"AutofillOnOpen", &PManager::autofillOnOpen, &PManager::setAutofillOnOpen},
        {"SpreadSheetOpenMode", &PManager::spreadSheetOpenMode, &PManager::setSpreadSheetOpenMode},
        {"SpreadSheetSaveLocationID", &PManager::spreadSheetSaveLocationID,
         &PManager::setSpreadSheetSaveLocationID},
        {"CurrentTipOfTheDayID", &PManager::currentTipOfTheDayID,
         &PManager::setCurrentTipOfTheDayID},
        {"AutoSaveInterval", &PManager::autoSaveInterval, &PManager::setAutoSaveInterval},
    };
    {
        const auto prefs = manager();
        for (const Number &n : numbers) {
            ((*prefs).*n.set)(std::numeric_limits<qint32>::min());
            // The minimum qint32 is read back unchanged before being overwritten by -7, so the
            // setters neither clamp nor reject values.
            EXPECT_EQ(((*prefs).*n.get)(), std::numeric_limits<qint32>::min()) << n.key;
            ((*prefs).*n.set)(-7);
        }
        prefs->setShowTipsOfTheDay(false);
        prefs->setAutoSaveEnabled(false);
        // Saving inside this block destroys the manager, so the manager created below reads only
        // from the file.
        ASSERT_TRUE(prefs->save());
    }
    const auto prefs = manager();
    for (const Number &n : numbers) {
        EXPECT_EQ(((*prefs).*n.get)(), -7) << n.key;
        // The reloaded entry has to be a plain Int, not text or a wider integer type.
        EXPECT_EQ(prefs->userData().value(QString::fromLatin1(n.key)).typeId(),
                  int(QMetaType::Int));
    }
    EXPECT_FALSE(prefs->showTipsOfTheDay());
    EXPECT_FALSE(prefs->isAutoSaveEnabled());
    // The flag is stored as a Bool, so it is written as a boolean and not as 0 or 1.
    EXPECT_EQ(prefs->userData().value(u"AutoSaveEnabled"_s).typeId(), int(QMetaType::Bool));
}

TEST_F(Settings, TheUserIdIsKeptInProtectedForm)
{
    const auto prefs = manager();
    // The setter stores the protected form. "ID-0001" is 7 bytes, which makes one block:
    // (7/8+1)*16 = 16 digits.
    prefs->setStringID(u"ID-0001"_s);
    const QString stored = prefs->userData().value(u"UserID"_s).toString();
    EXPECT_EQ(stored.size(), 16);
    EXPECT_TRUE(QRegularExpression(u"^[0-9A-F]{16}$"_s).match(stored).hasMatch());
    EXPECT_NE(stored, u"ID-0001"_s);
    EXPECT_EQ(prefs->stringID(), u"ID-0001"_s);

    // Both a null and an empty text keep the UserID key with "". Plain text fields drop the key
    // instead.
    for (const QString &nothing : {QString(), u""_s}) {
        prefs->setStringID(nothing);
        EXPECT_EQ(prefs->userData().value(u"UserID"_s), QVariant(u""_s));
        EXPECT_EQ(prefs->stringID(), u""_s);
    }
}

TEST_F(Settings, TheSpreadsheetFolderIsStoredWithATilde)
{
    const auto prefs = manager();
    prefs->setSpreadSheetSaveLocationPath(home() + u"/Sheets"_s);
    // The same home-to-"~" rule applies here as for MyFilesPath.
    EXPECT_EQ(prefs->userData().value(u"SpreadSheetSaveLocationPath"_s), QVariant(u"~/Sheets"_s));
    EXPECT_EQ(prefs->spreadSheetSaveLocationPath(), home() + u"/Sheets"_s);
    prefs->setSpreadSheetSaveLocationPath(QString());
    EXPECT_FALSE(prefs->userData().contains(u"SpreadSheetSaveLocationPath"_s));
    // Unlike MyFilesPath, this field has no default folder, so clearing it gives "".
    EXPECT_EQ(prefs->spreadSheetSaveLocationPath(), u""_s);
}

TEST_F(Settings, CacheIsWrittenToBothStoresAndReadMachineWideFirst)
{
    {
        const auto prefs = manager();
        // setListInfo writes the Cache key into the machine-wide store and into the user store.
        prefs->setListInfo(u"x"_s);
        EXPECT_EQ(prefs->listInfo(), u"x"_s);
        EXPECT_TRUE(prefs->isListInfoExist());
        EXPECT_EQ(prefs->systemData().value(u"Cache"_s), QVariant(u"x"_s));
        EXPECT_EQ(prefs->userData().value(u"Cache"_s), QVariant(u"x"_s));
        prefs->setListInfo(QString());
        // Clearing keeps Cache in the machine-wide store as "", and isListInfoExist() then reports
        // false.
        EXPECT_EQ(prefs->systemData().value(u"Cache"_s), QVariant(u""_s));
        EXPECT_FALSE(prefs->isListInfoExist());
    }
    struct Case
    {
        const char *system;
        const char *user;
        const char *expected;
    };
    // Null means that the store lacks the key. The machine-wide value wins when it is non-empty;
    // an empty or missing one falls back to the user value. For example, {"", "b"} gives "b" and
    // {"a", nullptr} gives "a".
    const Case cases[] = {
        {"a", "b", "a"}, {"", "b", "b"}, {nullptr, "b", "b"}, {"a", nullptr, "a"}, {"", "", ""}};
    for (const Case &c : cases) {
        QVariantMap system;
        QVariantMap user;
        if (c.system)
            system.insert(u"Cache"_s, QString::fromLatin1(c.system));
        if (c.user)
            user.insert(u"Cache"_s, QString::fromLatin1(c.user));
        // Both files are rewritten for every case, so no value carries over from an earlier case.
        writeStore(systemPath(), system);
        writeStore(userPath(), user);
        const auto prefs = manager();
        EXPECT_EQ(prefs->listInfo(), QString::fromLatin1(c.expected));
        // The existence check is true exactly when the text read is non-empty.
        EXPECT_EQ(prefs->isListInfoExist(), *c.expected != '\0');
    }
}

using Events = Prefs;

TEST_F(Events, AreRecordedInCallOrderWithTheirDate)
{
    const auto prefs = manager();
    // Each bound is widened by one second, so that timestamps at a coarser granularity still fall
    // inside the window.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    prefs->logSessionEvent(3600);
    prefs->logSearchEvent(u"invoice"_s, 0);
    prefs->logDocumentEvent(u"Offer.rtf"_s, -5);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

    // Each record holds Name, Date and the fields of its kind. A session has Duration, a search
    // has SearchQuery and SearchResult, and a document has DocumentName and Duration. The numbers
    // are stored as given, zero and negative included.
    const QVariantList events = prefs->userEvents();
    ASSERT_EQ(events.size(), 3);
    const QList<QVariantMap> expected{
        {{u"Name"_s, u"Session"_s}, {u"Duration"_s, 3600}},
        {{u"Name"_s, u"DocSearch"_s}, {u"SearchQuery"_s, u"invoice"_s}, {u"SearchResult"_s, 0}},
        {{u"Name"_s, u"DocOpen"_s}, {u"DocumentName"_s, u"Offer.rtf"_s}, {u"Duration"_s, -5}},
    };
    for (int i = 0; i < 3; ++i) {
        QVariantMap record = events.at(i).toMap();
        // take() removes Date so that the rest of the record can be compared exactly.
        const QVariant date = record.take(u"Date"_s);
        EXPECT_EQ(date.typeId(), int(QMetaType::QDateTime));
        EXPECT_TRUE(date.toDateTime() >= before && date.toDateTime() <= after);
        EXPECT_EQ(record, expected.at(i)) << i;
    }
}

TEST_F(Events, ARecordWithoutItsTextKeepsOnlyNameAndDate)
{
    const auto prefs = manager();
    // A null text drops both the text and its number, so only Name and Date remain.
    prefs->logSearchEvent(QString(), 4);
    prefs->logDocumentEvent(QString(), 9);
    prefs->logSearchEvent(u""_s, 2);
    const QVariantList events = prefs->userEvents();
    ASSERT_EQ(events.size(), 3);
    // QVariantMap keys come out sorted, which puts Date before Name.
    EXPECT_EQ(events.at(0).toMap().keys(), (QStringList{u"Date"_s, u"Name"_s}));
    EXPECT_EQ(events.at(1).toMap().keys(), (QStringList{u"Date"_s, u"Name"_s}));
    // An empty but non-null text still keeps the number.
    EXPECT_EQ(events.at(2).toMap().value(u"SearchResult"_s), QVariant(2));
}

TEST_F(Events, FollowTheLoadedOnesAndSurviveSaving)
{
    const QDateTime old = QDateTime::fromString(u"2020-01-01T00:00:00Z"_s, Qt::ISODate);
    writeStore(userPath(), {{u"Events"_s, QVariantList{QVariantMap{{u"Name"_s, u"Session"_s},
                                                                   {u"Date"_s, old},
                                                                   {u"Duration"_s, 1}}}}});
    {
        const auto prefs = manager();
        // userEvents() returns a value, so logging afterwards does not grow the list the caller
        // already holds.
        const QVariantList held = prefs->userEvents(); // a copy the caller keeps
        prefs->logSessionEvent(2);
        EXPECT_EQ(held.size(), 1);
        ASSERT_TRUE(prefs->save());
    }
    const auto prefs = manager();
    const QVariantList events = prefs->userEvents();
    ASSERT_EQ(events.size(), 2);
    // Events loaded from the file stay first and keep their stored date; new events are appended
    // after them.
    EXPECT_EQ(events.at(0).toMap().value(u"Date"_s).toDateTime(), old);
    EXPECT_EQ(events.at(1).toMap().value(u"Duration"_s), QVariant(2));
}

TEST_F(Events, DeletingRemovesTheKeyFromTheSavedStore)
{
    const auto prefs = manager();
    prefs->logSessionEvent(1);
    ASSERT_TRUE(prefs->save());
    ASSERT_TRUE(readStore(userPath()).contains(u"Events"_s));
    // Deleting removes the Events key itself, so the next save writes no Events entry.
    prefs->deleteUserEvents();
    EXPECT_TRUE(prefs->userEvents().isEmpty());
    ASSERT_TRUE(prefs->save());
    EXPECT_FALSE(readStore(userPath()).contains(u"Events"_s));
    // The rest of the store is still written, including default keys such as FirstName.
    EXPECT_TRUE(readStore(userPath()).contains(u"FirstName"_s));
}

TEST_F(Events, AnEventsEntryThatIsNotAnArrayIsReplaced)
{
    // An Events entry that is not a list is treated as no events.
    writeStore(userPath(), {{u"Events"_s, u"garbage"_s}});
    const auto prefs = manager();
    EXPECT_TRUE(prefs->userEvents().isEmpty());
    // The first log then starts a fresh list in place of the bad entry.
    prefs->logSessionEvent(5);
    ASSERT_EQ(prefs->userEvents().size(), 1);
}
