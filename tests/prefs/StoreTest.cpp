// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "PrefsFixture.h"
#include "PythonSupport.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

using namespace TestSupport;

namespace {

// Every user-store key that has a default, with it.
QVariantMap userDefaults()
{
    // Every key that has a default, paired with the type that type checks expect.
    const QString empty = u""_s;
    QVariantMap defaults;
    // Nineteen text keys default to an empty text.
    for (const char *key :
         {"FirstName", "LastName", "JobTitle", "Company", "Address1", "Address2", "City",
          "Province", "ProvinceExt", "ZIPCode", "Country", "EMail", "Phone", "PhoneExt", "Fax",
          "Website", "InstallDate", "SpreadSheetSaveLocationPath", "UserID"})
        defaults.insert(QString::fromLatin1(key), empty);
    // The default is held in "~" form, the same form the setter writes.
    defaults.insert(u"MyFilesPath"_s, u"~/Documents/Paperlyn Files"_s);
    // Five integer keys default to 0 as Int.
    for (const char *key : {"UsageCount", "DocumentOpenMode", "AutofillOnOpen",
                            "SpreadSheetOpenMode", "SpreadSheetSaveLocationID"})
        defaults.insert(QString::fromLatin1(key), 0);
    defaults.insert(u"CurrentTipOfTheDayID"_s, -1);
    defaults.insert(u"AutoSaveInterval"_s, 1);
    // These are Bool values, so type checks tell true apart from 1.
    defaults.insert(u"ShowTipsOfTheDay"_s, true);
    defaults.insert(u"AutoSaveEnabled"_s, true);
    return defaults;
}

// Compares the sorted key lists, then each value and its type. QVariant equality can hold between
// different numeric types, so the type id is checked separately.
void expectSameStore(const QVariantMap &actual, const QVariantMap &expected)
{
    EXPECT_EQ(actual.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        EXPECT_EQ(actual.value(it.key()), it.value()) << qPrintable(it.key());
        EXPECT_EQ(actual.value(it.key()).typeId(), it.value().typeId()) << qPrintable(it.key());
    }
}

} // namespace

using Store = Prefs;

TEST_F(Store, WithoutFilesHoldsTheDefaults)
{
    const auto prefs = manager();
    expectSameStore(prefs->userData(), userDefaults());
    EXPECT_FALSE(prefs->userData().contains(u"Cache"_s));
    EXPECT_FALSE(prefs->userData().contains(u"Events"_s));
    EXPECT_TRUE(prefs->systemData().isEmpty());
    // The path is returned as it was given to the constructor.
    EXPECT_EQ(prefs->userStorePath(), userPath());
    EXPECT_EQ(PManager::defaultUserStorePath(),
              u"~/Library/Preferences/com.Quarvel.Paperlyn.plist"_s);
    EXPECT_EQ(PManager::defaultSystemStorePath(),
              u"/Library/Preferences/com.Quarvel.Paperlyn.plist"_s);
}

TEST_F(Store, FilesAreMergedOverTheDefaults)
{
    // The user file gives UsageCount a text where the default is a number.
    writeStore(userPath(), {{u"FirstName"_s, u"Sample"_s}, {u"UsageCount"_s, u"not a number"_s}});
    writeStore(systemPath(), {{u"Cache"_s, u"a"_s}});
    const auto prefs = manager();

    QVariantMap expected = userDefaults();
    expected.insert(u"FirstName"_s, u"Sample"_s);
    // A file entry replaces the default whatever its type.
    expected.insert(u"UsageCount"_s, u"not a number"_s);
    expectSameStore(prefs->userData(), expected);
    EXPECT_EQ(prefs->firstName(), u"Sample"_s);
    // The machine-wide store has no defaults, so it holds only what its file has.
    expectSameStore(prefs->systemData(), {{u"Cache"_s, u"a"_s}});
}

TEST_F(Store, FilesThatAreNotDictionariesAddNothing)
{
    // The inputs are plain text, a property list whose root is an array, and an empty file. Each
    // adds nothing to the defaults.
    for (const QByteArray &contents : {QByteArray("not a property list"),
                                       PropertyList::toXml(QVariantList{1, 2}), QByteArray()}) {
        ASSERT_TRUE(writeFile(userPath(), contents));
        ASSERT_TRUE(writeFile(systemPath(), contents));
        const auto prefs = manager();
        expectSameStore(prefs->userData(), userDefaults());
        EXPECT_TRUE(prefs->systemData().isEmpty());
    }
}

// On saving, a user file that could not be read is kept beside the new one as ".unreadable". The
// machine-wide file here was readable, so it gets no such copy.
TEST_F(Store, SavingKeepsAStoreFileThatCouldNotBeRead)
{
    ASSERT_TRUE(writeFile(userPath(), "damaged, perhaps from another program"));
    const QByteArray system = PropertyList::toXml(QVariantMap{{u"Cache"_s, 1}});
    ASSERT_TRUE(writeAll(systemPath(), system));
    const auto prefs = manager();
    prefs->setFirstName(u"Sample"_s);
    ASSERT_TRUE(prefs->save()) << qPrintable(prefs->errorString());
    EXPECT_EQ(readAll(userPath() + u".unreadable"_s),
              QByteArray("damaged, perhaps from another program"));
    EXPECT_EQ(readStore(userPath()).value(u"FirstName"_s), QVariant(u"Sample"_s));
    EXPECT_FALSE(QFileInfo::exists(systemPath() + u".unreadable"_s));

    // Kept once: the next save replaces the file this object wrote.
    prefs->setFirstName(u"Again"_s);
    // The file is now this object's own output, so this save does not touch the kept copy.
    ASSERT_TRUE(prefs->save());
    EXPECT_EQ(readAll(userPath() + u".unreadable"_s),
              QByteArray("damaged, perhaps from another program"));

    // Damaged a second time: the first kept copy stays, the second goes beside it.
    ASSERT_TRUE(writeAll(userPath(), "damaged again"));
    const auto later = manager();
    // A new manager that meets fresh damage finds ".unreadable" already taken, so it keeps the
    // damaged file as ".unreadable.1".
    ASSERT_TRUE(later->save()) << qPrintable(later->errorString());
    EXPECT_EQ(readAll(userPath() + u".unreadable"_s),
              QByteArray("damaged, perhaps from another program"));
    EXPECT_EQ(readAll(userPath() + u".unreadable.1"_s), QByteArray("damaged again"));
}

TEST_F(Store, UnknownKeysSurviveALoadAndSave)
{
    const QDateTime when = QDateTime::fromString(u"2020-03-04T05:06:07Z"_s, Qt::ISODate);
    // The unknown keys cover a nested dictionary, an array holding a negative integer and a real,
    // a date, binary data with a zero byte, a negative integer, a value needing more than 32 bits,
    // and false. Each must come back with both its value and its type.
    const QVariantMap extra{
        {u"Window"_s, QVariantMap{{u"Width"_s, 800}, {u"Items"_s, QVariantList{-3, 1.5}}}},
        {u"LastCheck"_s, when},
        {u"Token"_s, QByteArray("\x00\x01", 2)},
        {u"Offset"_s, -42},
        {u"Huge"_s, qlonglong(1) << 40},
        {u"Beta"_s, false},
    };
    writeStore(userPath(), extra);
    writeStore(systemPath(), {{u"Licence"_s, u"site"_s}});
    {
        const auto prefs = manager();
        prefs->setFirstName(u"Ann"_s);
        ASSERT_TRUE(prefs->save()) << qPrintable(prefs->errorString());
    }
    const QVariantMap user = readStore(userPath());
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
        EXPECT_EQ(user.value(it.key()), it.value()) << qPrintable(it.key());
        EXPECT_EQ(user.value(it.key()).typeId(), it.value().typeId()) << qPrintable(it.key());
    }
    EXPECT_EQ(user.value(u"FirstName"_s), QVariant(u"Ann"_s));
    // The machine-wide store is rewritten with its unknown key, and only that key.
    expectSameStore(readStore(systemPath()), {{u"Licence"_s, u"site"_s}});
}

TEST_F(Store, SaveWritesTheUserFileWhenTheMachineWideOneCannotBeWritten)
{
    // The machine-wide folder does not exist, and save() does not make it.
    const QString unwritable = m_folder.filePath(u"no-such-folder/Paperlyn.plist"_s);
    // The machine-wide path lies in a folder that was never created.
    PManager prefs(userPath(), unwritable);
    prefs.setFirstName(u"Sample"_s);
    prefs.setListInfo(u"x"_s);
    // save() still writes the user store but returns false, and errorString() names the path that
    // failed.
    EXPECT_FALSE(prefs.save());
    EXPECT_TRUE(prefs.errorString().contains(unwritable)) << qPrintable(prefs.errorString());
    EXPECT_FALSE(QFileInfo::exists(unwritable));

    const QVariantMap user = readStore(userPath());
    EXPECT_EQ(user.value(u"FirstName"_s), QVariant(u"Sample"_s));
    EXPECT_EQ(user.value(u"Cache"_s), QVariant(u"x"_s));
    // The user file is created readable and writable by its owner only.
    EXPECT_EQ(permissionBits(userPath()), 0600);
    // The stores in memory are unchanged by the failure.
    EXPECT_EQ(prefs.systemData().value(u"Cache"_s), QVariant(u"x"_s));

    // Saving the user store alone succeeds and clears errorString(); the machine-wide save still
    // fails.
    EXPECT_TRUE(prefs.saveUserStore());
    EXPECT_TRUE(prefs.errorString().isEmpty());
    EXPECT_FALSE(prefs.saveSystemStore());
}

TEST_F(Store, TheUserFileIsOwnerOnlyEvenWhenItWasNot)
{
    writeStore(userPath(), {{u"FirstName"_s, u"Sample"_s}});
    // The file is opened up to 0644 first, to show that save() narrows existing permissions and
    // does not only set them on new files.
    ASSERT_EQ(::chmod(QFile::encodeName(userPath()).constData(), 0644), 0);
    const auto prefs = manager();
    ASSERT_TRUE(prefs->save());
    EXPECT_EQ(permissionBits(userPath()), 0600);
}

TEST_F(Store, ATildeStandsForTheHomeFolder)
{
    const QString relative = u"~/Library/Preferences/com.Quarvel.Paperlyn.plist"_s;
    const QString file = home() + u"/Library/Preferences/com.Quarvel.Paperlyn.plist"_s;
    {
        // A leading "~" is expanded against HOME, which the fixture points at its temporary home
        // folder, both when reading and when writing.
        PManager prefs(relative, systemPath());
        prefs.setCity(u"Springfield"_s);
        ASSERT_TRUE(prefs.save()) << qPrintable(prefs.errorString());
    }
    EXPECT_EQ(readStore(file).value(u"City"_s), QVariant(u"Springfield"_s));
    PManager again(relative, systemPath());
    EXPECT_EQ(again.city(), u"Springfield"_s);
    // The manager still reports the path in its unexpanded form.
    EXPECT_EQ(again.userStorePath(), relative);
}

TEST_F(Store, MakeDefaultsRestoresOnlyTheUserStore)
{
    writeStore(systemPath(), {{u"Cache"_s, u"a"_s}});
    const auto prefs = manager();
    prefs->setFirstName(u"Sample"_s);
    prefs->setCurrentTipOfTheDayID(7);
    prefs->setListInfo(u"b"_s);
    const QVariantMap user = prefs->userData();
    const QVariantMap system = prefs->systemData();

    // Any store number other than 0 leaves both stores unchanged, 1, 2 and -1 included.
    for (qint32 store : {1, 2, -1}) {
        prefs->makeDefaults(store);
        EXPECT_EQ(prefs->userData(), user);
        EXPECT_EQ(prefs->systemData(), system);
    }
    // 0 resets every defaulted user key. Keys with no default, such as Cache, stay as they were,
    // and the machine-wide store is not touched.
    prefs->makeDefaults(0);
    QVariantMap expected = userDefaults();
    expected.insert(u"Cache"_s, u"b"_s); // not a defaulted key
    expectSameStore(prefs->userData(), expected);
    EXPECT_EQ(prefs->systemData(), system);
}

// python3's plistlib reads what save() writes, with the key table's types.
TEST_F(Store, PlistlibReadsTheSavedStoresWithTheirTypes)
{
    {
        // The store is saved inside a block, so the file is complete before python3 reads it.
        const auto prefs = manager();
        prefs->setFirstName(u"Zo\u00eb"_s);
        prefs->setUCount(12);
        prefs->setStringID(u"ID-0001"_s);
        prefs->logSearchEvent(u"invoice"_s, 0);
        prefs->setListInfo(u"x"_s);
        ASSERT_TRUE(prefs->save()) << qPrintable(prefs->errorString());
    }
    // plistlib must see integers as int and flags as bool, UserID in protected form, and the event
    // date as a datetime close to the current UTC time. Cache has to be in both files.
    const QString script = uR"(
import datetime, plistlib, re, sys
with open(sys.argv[1], 'rb') as f:
    user = plistlib.load(f)
with open(sys.argv[2], 'rb') as f:
    system = plistlib.load(f)
assert user['FirstName'] == 'Zo\u00eb'
assert user['CurrentTipOfTheDayID'] == -1 and type(user['CurrentTipOfTheDayID']) is int
assert user['UsageCount'] == 12 and type(user['UsageCount']) is int
assert user['AutofillOnOpen'] == 0 and type(user['AutofillOnOpen']) is int
assert user['ShowTipsOfTheDay'] is True and user['AutoSaveEnabled'] is True
assert user['MyFilesPath'] == '~/Documents/Paperlyn Files'
assert re.fullmatch('([0-9A-F]{16})+', user['UserID']), user['UserID']
event = user['Events'][0]
assert event['Name'] == 'DocSearch' and event['SearchQuery'] == 'invoice'
assert event['SearchResult'] == 0 and type(event['SearchResult']) is int
assert type(event['Date']) is datetime.datetime
assert abs((datetime.datetime.utcnow() - event['Date']).total_seconds()) < 600
assert user['Cache'] == 'x' and system == {'Cache': 'x'}
)"_s;
    const ProcessResult python = PythonSupport::runPython(script, {userPath(), systemPath()});
    EXPECT_EQ(python.exitCode, 0) << python.err.constData();
}

// Stores that Paperlyn wrote on Mac OS X, where the system keeps preferences
// as binary property lists, come in that form.
TEST_F(Store, LoadsStoresThatPlistlibWritesInXmlAndBinary)
{
    // The script writes a user store with non-default values and a dated event, and a machine-wide
    // store whose Cache is empty. The format is chosen by the third argument.
    const QString script = uR"(
import datetime, plistlib, sys
user = {
    'FirstName': 'Sample', 'CurrentTipOfTheDayID': 3, 'ShowTipsOfTheDay': False,
    'AutoSaveInterval': -5, 'Cache': 'b',
    'Events': [{'Name': 'Session', 'Date': datetime.datetime(2021, 1, 2, 3, 4, 5), 'Duration': 60}],
}
fmt = plistlib.FMT_BINARY if sys.argv[3] == 'binary' else plistlib.FMT_XML
with open(sys.argv[1], 'wb') as f:
    plistlib.dump(user, f, fmt=fmt)
with open(sys.argv[2], 'wb') as f:
    plistlib.dump({'Cache': ''}, f, fmt=fmt)
)"_s;
    for (const QString format : {u"xml"_s, u"binary"_s}) {
        // The script's open() does not create folders, and SetUp does not make the user folder.
        QDir().mkpath(QFileInfo(userPath()).absolutePath());
        QDir().mkpath(QFileInfo(systemPath()).absolutePath());
        const ProcessResult python =
            PythonSupport::runPython(script, {userPath(), systemPath(), format});
        ASSERT_EQ(python.exitCode, 0) << python.err.constData();

        const auto prefs = manager();
        EXPECT_EQ(prefs->firstName(), u"Sample"_s) << qPrintable(format);
        EXPECT_EQ(prefs->currentTipOfTheDayID(), 3);
        EXPECT_FALSE(prefs->showTipsOfTheDay());
        EXPECT_EQ(prefs->autoSaveInterval(), -5);
        // The empty machine-wide Cache falls back to the user's "b".
        EXPECT_EQ(prefs->listInfo(), u"b"_s);
        // UsageCount is missing from the file, so its default of 0 applies.
        EXPECT_EQ(prefs->uCount(), 0);
        const QVariantList events = prefs->userEvents();
        ASSERT_EQ(events.size(), 1);
        const QVariantMap event = events.first().toMap();
        EXPECT_EQ(event.value(u"Duration"_s), QVariant(60));
        // plistlib writes the datetime without a zone, and it reads back as the same instant in
        // UTC.
        EXPECT_EQ(event.value(u"Date"_s).toDateTime(),
                  QDateTime::fromString(u"2021-01-02T03:04:05Z"_s, Qt::ISODate));
    }
}

// Damaged or hostile stores are unreadable stores like any other: the
// defaults are used and the file is kept beside the new one. None may crash.
TEST_F(Store, HostileStoresAreKeptAsUnreadable)
{
    const QString folder = m_folder.filePath(u"fixtures"_s);
    QDir().mkpath(folder);
    // The fixtures are 100000 nested binary arrays, a binary array whose shared halves expand to
    // 2^60 leaves, a binary key holding NUL, and 40000 nested XML arrays.
    const QString script = uR"(
import os, plistlib, sys
sys.setrecursionlimit(1000000)
nested, shared = [], ['leaf']
for _ in range(100000):
    nested = [nested]
for _ in range(60):
    shared = [shared, shared]
fixtures = {
    'deep-binary': {'FirstName': 'x', 'Deep': nested},
    'shared-binary': {'FirstName': 'x', 'Shared': shared},
    'nul-key-binary': {'FirstName': 'x', 'a\0b': 'y'},
}
for name, value in fixtures.items():
    with open(os.path.join(sys.argv[1], name), 'wb') as f:
        plistlib.dump(value, f, fmt=plistlib.FMT_BINARY)
with open(os.path.join(sys.argv[1], 'deep-xml'), 'w') as f:
    f.write('<plist><dict><key>FirstName</key><string>x</string><key>Deep</key>'
            + '<array>' * 40000 + '</array>' * 40000 + '</dict></plist>')
)"_s;
    const ProcessResult python = PythonSupport::runPython(script, {folder});
    ASSERT_EQ(python.exitCode, 0) << python.err.constData();
    const QStringList names = QDir(folder).entryList(QDir::Files);
    // Exactly four fixture files have to exist, so a script that wrote none cannot pass the loop
    // vacuously.
    ASSERT_EQ(names.size(), 4);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray hostile = readAll(folder + QLatin1Char('/') + name);
        // Any copy kept by the previous fixture is removed first, so this save writes
        // ".unreadable" and not ".unreadable.1".
        QFile::remove(userPath() + u".unreadable"_s);
        ASSERT_TRUE(writeFile(userPath(), hostile));
        ASSERT_TRUE(writeAll(systemPath(), hostile));
        const auto prefs = manager();
        // A hostile file has to leave the plain defaults, with nothing partly loaded.
        expectSameStore(prefs->userData(), userDefaults());
        EXPECT_TRUE(prefs->systemData().isEmpty());
        prefs->setCity(u"Springfield"_s);
        ASSERT_TRUE(prefs->save()) << qPrintable(prefs->errorString());
        // The kept copy has to be byte for byte the hostile file.
        EXPECT_EQ(readAll(userPath() + u".unreadable"_s), hostile);
        EXPECT_EQ(readStore(userPath()).value(u"City"_s), QVariant(u"Springfield"_s));
    }
}

// A text holding U+0000 (in a store written elsewhere, or set by the
// application) costs nothing else: it is read whole, and written with U+FFFD
// in its place, as are the other characters XML 1.0 cannot carry.
TEST_F(Store, TextsHoldingNulOrControlCharactersAreSavedWithTheRest)
{
    const QString script = uR"(
import plistlib, sys
with open(sys.argv[1], 'wb') as f:
    plistlib.dump({'FirstName': '\u00e9\0b'}, f, fmt=plistlib.FMT_BINARY)
)"_s;
    QDir().mkpath(QFileInfo(userPath()).absolutePath());
    const ProcessResult written = PythonSupport::runPython(script, {userPath()});
    ASSERT_EQ(written.exitCode, 0) << written.err.constData();
    // The exact size checks that the script wrote the binary fixture this test expects.
    ASSERT_EQ(readAll(userPath()).size(), 63);
    {
        const auto prefs = manager();
        // The NUL and everything after it are read as part of the text.
        EXPECT_EQ(prefs->firstName(), u"\u00e9"_s + QChar(0) + u"b"_s);
        prefs->setLastName(u"a"_s + QChar(0) + u"b"_s);
        prefs->setCity(u"\u0001Springfield\u001F"_s);
        prefs->setCompany(u"Kept"_s);
        // The NUL and the C0 controls are written as U+FFFD, and the save still succeeds.
        ASSERT_TRUE(prefs->save()) << qPrintable(prefs->errorString());
        // Every later save works too.
        prefs->setJobTitle(u"Later"_s);
        // A second save, with the same texts still held, has to succeed as well.
        ASSERT_TRUE(prefs->save()) << qPrintable(prefs->errorString());
    }
    const QString check = uR"(
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    user = plistlib.load(f)
assert user['FirstName'] == '\u00e9\ufffdb', user['FirstName']
assert user['LastName'] == 'a\ufffdb', user['LastName']
assert user['City'] == '\ufffdSpringfield\ufffd', user['City']
assert user['Company'] == 'Kept' and user['JobTitle'] == 'Later', user
)"_s;
    const ProcessResult python = PythonSupport::runPython(check, {userPath()});
    EXPECT_EQ(python.exitCode, 0) << python.err.constData();
}

// Integers from 2^63 to 2^64 - 1 in keys the library does not know are written
// back unchanged, from XML and from binary stores.
TEST_F(Store, LargeIntegersInUnknownKeysSurviveALoadAndSave)
{
    // The script writes the integer values when its second argument is "write". Otherwise it reads
    // the file back and checks that all four values are unchanged. The values include -2^63 and
    // 2^63-1 at the signed edges.
    const QString script = uR"(
import plistlib, sys
values = {'Max': 2**64 - 1, 'Edge': 2**63, 'Min': -2**63, 'Below': 2**63 - 1}
if sys.argv[2] == 'write':
    fmt = plistlib.FMT_BINARY if sys.argv[3] == 'binary' else plistlib.FMT_XML
    with open(sys.argv[1], 'wb') as f:
        plistlib.dump(values, f, fmt=fmt)
else:
    with open(sys.argv[1], 'rb') as f:
        user = plistlib.load(f)
    assert {k: user[k] for k in values} == values, user
)"_s;
    QDir().mkpath(QFileInfo(userPath()).absolutePath());
    for (const QString format : {u"xml"_s, u"binary"_s}) {
        SCOPED_TRACE(format.toStdString());
        const ProcessResult written =
            PythonSupport::runPython(script, {userPath(), u"write"_s, format});
        ASSERT_EQ(written.exitCode, 0) << written.err.constData();
        {
            const auto prefs = manager();
            // Changing a known key, so that the saved file is written out again.
            prefs->setFirstName(u"Ann"_s);
            ASSERT_TRUE(prefs->save()) << qPrintable(prefs->errorString());
        }
        // The unknown integers are checked in the file written by save(), not in the file the
        // script wrote.
        const ProcessResult read = PythonSupport::runPython(script, {userPath(), u"read"_s});
        EXPECT_EQ(read.exitCode, 0) << read.err.constData();
    }
}

// An application tells the user why its stores were not read, as it tells why
// a save failed.
TEST_F(Store, ErrorStringSaysWhyAStoreWasNotRead)
{
    struct Case
    {
        const char *name;
        // The bytes written as the user store.
        QByteArray contents;
        QString reason; // how it starts, after the file's path
    };
    const Case cases[] = {
        {"XML syntax error",
         "<plist version=\"1.0\">\n<dict>\n<key>City</key>\n<string>Oslo</dict>\n</plist>\n",
         u"XML syntax error at line 4: "_s},
        {"not a dictionary", PropertyList::toXml(QVariantList{1, 2}),
         u"the property list is not a dictionary"_s},
        // Read as 2^63 - 1 before, and saved so.
        {"an integer below -2^63",
         "<plist "
         "version=\"1.0\">\n<dict>\n<key>Big</key>\n<integer>-9223372036854775809</integer>\n"
         "</dict>\n</plist>\n",
         u"an integer beyond 64 bits at line 4"_s},
        {"an integer of 2^70",
         "<plist version=\"1.0\">\n<dict>\n<key>Big</key>\n<integer>1180591620717411303424"
         "</integer>\n</dict>\n</plist>\n",
         u"an integer beyond 64 bits at line 4"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Any earlier copy is removed, so each case's kept file can be compared against its own
        // contents.
        QFile::remove(userPath() + u".unreadable"_s);
        ASSERT_TRUE(writeFile(userPath(), c.contents));
        const auto prefs = manager();
        // A failed read is visible before any save, and errorString() gives the path, then ": "
        // and the reason.
        EXPECT_TRUE(prefs->isUserStoreUnreadable());
        EXPECT_TRUE(prefs->errorString().startsWith(userPath() + u": "_s + c.reason))
            << qPrintable(prefs->errorString());
        // Saving succeeds, clears the read error, and keeps the unread file as ".unreadable".
        ASSERT_TRUE(prefs->save()) << qPrintable(prefs->errorString());
        EXPECT_EQ(prefs->errorString(), QString());
        EXPECT_EQ(readAll(userPath() + u".unreadable"_s), c.contents);
    }
    // After the loop the user file holds the last store saved, so a fresh manager reads it without
    // error.
    EXPECT_EQ(manager()->errorString(), QString());
}
