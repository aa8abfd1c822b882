#include "PrefsFixture.h"

#include <QDateTime>
#include <QRegularExpression>

#include <limits>

using Settings = Prefs;

TEST_F(Settings, DefaultsOfAFreshStore)
{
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
    EXPECT_EQ(prefs->stringID(), QStringLiteral(""));
    EXPECT_EQ(prefs->spreadSheetSaveLocationPath(), QStringLiteral(""));
    EXPECT_EQ(prefs->listInfo(), QStringLiteral(""));
    EXPECT_FALSE(prefs->isListInfoExist());
    EXPECT_TRUE(prefs->userEvents().isEmpty());
}

TEST_F(Settings, NumbersAndFlagsAreStoredWithTheirTypes)
{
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
            EXPECT_EQ(((*prefs).*n.get)(), std::numeric_limits<qint32>::min()) << n.key;
            ((*prefs).*n.set)(-7);
        }
        prefs->setShowTipsOfTheDay(false);
        prefs->setAutoSaveEnabled(false);
        ASSERT_TRUE(prefs->save());
    }
    const auto prefs = manager();
    for (const Number &n : numbers) {
        EXPECT_EQ(((*prefs).*n.get)(), -7) << n.key;
        EXPECT_EQ(prefs->userData().value(QString::fromLatin1(n.key)).typeId(),
                  int(QMetaType::Int));
    }
    EXPECT_FALSE(prefs->showTipsOfTheDay());
    EXPECT_FALSE(prefs->isAutoSaveEnabled());
    EXPECT_EQ(prefs->userData().value(QStringLiteral("AutoSaveEnabled")).typeId(),
              int(QMetaType::Bool));
}

TEST_F(Settings, TheUserIdIsKeptInProtectedForm)
{
    const auto prefs = manager();
    prefs->setStringID(QStringLiteral("ID-0001"));
    const QString stored = prefs->userData().value(QStringLiteral("UserID")).toString();
    EXPECT_EQ(stored.size(), 16);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{16}$")).match(stored).hasMatch());
    EXPECT_NE(stored, QStringLiteral("ID-0001"));
    EXPECT_EQ(prefs->stringID(), QStringLiteral("ID-0001"));

    for (const QString &nothing : {QString(), QStringLiteral("")}) {
        prefs->setStringID(nothing);
        EXPECT_EQ(prefs->userData().value(QStringLiteral("UserID")), QVariant(QStringLiteral("")));
        EXPECT_EQ(prefs->stringID(), QStringLiteral(""));
    }
}

TEST_F(Settings, TheSpreadsheetFolderIsStoredWithATilde)
{
    const auto prefs = manager();
    prefs->setSpreadSheetSaveLocationPath(home() + QStringLiteral("/Sheets"));
    EXPECT_EQ(prefs->userData().value(QStringLiteral("SpreadSheetSaveLocationPath")),
              QVariant(QStringLiteral("~/Sheets")));
    EXPECT_EQ(prefs->spreadSheetSaveLocationPath(), home() + QStringLiteral("/Sheets"));
    prefs->setSpreadSheetSaveLocationPath(QString());
    EXPECT_FALSE(prefs->userData().contains(QStringLiteral("SpreadSheetSaveLocationPath")));
    EXPECT_EQ(prefs->spreadSheetSaveLocationPath(), QStringLiteral(""));
}

TEST_F(Settings, CacheIsWrittenToBothStoresAndReadMachineWideFirst)
{
    {
        const auto prefs = manager();
        prefs->setListInfo(QStringLiteral("x"));
        EXPECT_EQ(prefs->listInfo(), QStringLiteral("x"));
        EXPECT_TRUE(prefs->isListInfoExist());
        EXPECT_EQ(prefs->systemData().value(QStringLiteral("Cache")),
                  QVariant(QStringLiteral("x")));
        EXPECT_EQ(prefs->userData().value(QStringLiteral("Cache")), QVariant(QStringLiteral("x")));
        prefs->setListInfo(QString());
        EXPECT_EQ(prefs->systemData().value(QStringLiteral("Cache")), QVariant(QStringLiteral("")));
        EXPECT_FALSE(prefs->isListInfoExist());
    }
    struct Case
    {
        const char *system;
        const char *user;
        const char *expected;
    };
    const Case cases[] = {
        {"a", "b", "a"}, {"", "b", "b"}, {nullptr, "b", "b"}, {"a", nullptr, "a"}, {"", "", ""}};
    for (const Case &c : cases) {
        QVariantMap system;
        QVariantMap user;
        if (c.system)
            system.insert(QStringLiteral("Cache"), QString::fromLatin1(c.system));
        if (c.user)
            user.insert(QStringLiteral("Cache"), QString::fromLatin1(c.user));
        writeStore(systemPath(), system);
        writeStore(userPath(), user);
        const auto prefs = manager();
        EXPECT_EQ(prefs->listInfo(), QString::fromLatin1(c.expected));
        EXPECT_EQ(prefs->isListInfoExist(), *c.expected != '\0');
    }
}

using Events = Prefs;

TEST_F(Events, AreRecordedInCallOrderWithTheirDate)
{
    const auto prefs = manager();
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    prefs->logSessionEvent(3600);
    prefs->logSearchEvent(QStringLiteral("invoice"), 0);
    prefs->logDocumentEvent(QStringLiteral("Offer.rtf"), -5);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

    const QVariantList events = prefs->userEvents();
    ASSERT_EQ(events.size(), 3);
    const QList<QVariantMap> expected{
        {{QStringLiteral("Name"), QStringLiteral("Session")}, {QStringLiteral("Duration"), 3600}},
        {{QStringLiteral("Name"), QStringLiteral("DocSearch")},
         {QStringLiteral("SearchQuery"), QStringLiteral("invoice")},
         {QStringLiteral("SearchResult"), 0}},
        {{QStringLiteral("Name"), QStringLiteral("DocOpen")},
         {QStringLiteral("DocumentName"), QStringLiteral("Offer.rtf")},
         {QStringLiteral("Duration"), -5}},
    };
    for (int i = 0; i < 3; ++i) {
        QVariantMap record = events.at(i).toMap();
        const QVariant date = record.take(QStringLiteral("Date"));
        EXPECT_EQ(date.typeId(), int(QMetaType::QDateTime));
        EXPECT_TRUE(date.toDateTime() >= before && date.toDateTime() <= after);
        EXPECT_EQ(record, expected.at(i)) << i;
    }
}

TEST_F(Events, ARecordWithoutItsTextKeepsOnlyNameAndDate)
{
    const auto prefs = manager();
    prefs->logSearchEvent(QString(), 4);
    prefs->logDocumentEvent(QString(), 9);
    prefs->logSearchEvent(QStringLiteral(""), 2);
    const QVariantList events = prefs->userEvents();
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events.at(0).toMap().keys(),
              (QStringList{QStringLiteral("Date"), QStringLiteral("Name")}));
    EXPECT_EQ(events.at(1).toMap().keys(),
              (QStringList{QStringLiteral("Date"), QStringLiteral("Name")}));
    EXPECT_EQ(events.at(2).toMap().value(QStringLiteral("SearchResult")), QVariant(2));
}

TEST_F(Events, FollowTheLoadedOnesAndSurviveSaving)
{
    const QDateTime old =
        QDateTime::fromString(QStringLiteral("2020-01-01T00:00:00Z"), Qt::ISODate);
    writeStore(userPath(),
               {{QStringLiteral("Events"),
                 QVariantList{QVariantMap{{QStringLiteral("Name"), QStringLiteral("Session")},
                                          {QStringLiteral("Date"), old},
                                          {QStringLiteral("Duration"), 1}}}}});
    {
        const auto prefs = manager();
        const QVariantList held = prefs->userEvents(); // a copy the caller keeps
        prefs->logSessionEvent(2);
        EXPECT_EQ(held.size(), 1);
        ASSERT_TRUE(prefs->save());
    }
    const auto prefs = manager();
    const QVariantList events = prefs->userEvents();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events.at(0).toMap().value(QStringLiteral("Date")).toDateTime(), old);
    EXPECT_EQ(events.at(1).toMap().value(QStringLiteral("Duration")), QVariant(2));
}

TEST_F(Events, DeletingRemovesTheKeyFromTheSavedStore)
{
    const auto prefs = manager();
    prefs->logSessionEvent(1);
    ASSERT_TRUE(prefs->save());
    ASSERT_TRUE(readStore(userPath()).contains(QStringLiteral("Events")));
    prefs->deleteUserEvents();
    EXPECT_TRUE(prefs->userEvents().isEmpty());
    ASSERT_TRUE(prefs->save());
    EXPECT_FALSE(readStore(userPath()).contains(QStringLiteral("Events")));
    EXPECT_TRUE(readStore(userPath()).contains(QStringLiteral("FirstName")));
}

TEST_F(Events, AnEventsEntryThatIsNotAnArrayIsReplaced)
{
    writeStore(userPath(), {{QStringLiteral("Events"), QStringLiteral("garbage")}});
    const auto prefs = manager();
    EXPECT_TRUE(prefs->userEvents().isEmpty());
    prefs->logSessionEvent(5);
    ASSERT_EQ(prefs->userEvents().size(), 1);
}
