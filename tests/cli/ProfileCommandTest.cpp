// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/PManager.h>
#include <Quarvel/private/PropertyList.h>

#include "CliFixture.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

using namespace TestSupport;

// A store given by path must exist, except one that profile set writes:
// each test starts with both stores there and empty, as on a machine whose
// user has not set anything yet.
class ProfileCommand : public Cli
{
protected:
    void SetUp() override
    {
        // The user store is made owner read and write only, while the system store takes
        // writeFile's default permissions; tests that check 0600 after a write therefore see what
        // set leaves, starting from 0600.
        ASSERT_TRUE(PropertyList::writeFile(userStore(), QVariantMap(),
                                            QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        ASSERT_TRUE(PropertyList::writeFile(systemStore(), QVariantMap()));
    }
};

TEST_F(ProfileCommand, SetThenGetGoesThroughTheAccessors)
{
    // Each case gives the text passed to set and the text get must print back, so a case shows how
    // a value is normalised: "no" is stored as a bool and printed as "false", and "TRUE" as
    // "true".
    struct Case
    {
        const char *key;
        const char *value;
        const char *shown;
    };
    const Case cases[] = {
        {"FirstName", "Sample", "Sample"},
        {"Country", "United States", "United States"},
        {"UsageCount", "-3", "-3"},
        {"ShowTipsOfTheDay", "no", "false"},
        {"AutoSaveEnabled", "TRUE", "true"},
        {"UserID", "ID-0001", "ID-0001"},
        {"Cache", "x", "x"},
    };
    // Set and get are separate quarvel runs, so get can only print what set wrote to the store and
    // what was read back from it.
    for (const Case &c : cases) {
        const QString key = QString::fromLatin1(c.key);
        const ProcessResult set = quarvel(
            QStringList{u"profile"_s, u"set"_s, key, QString::fromUtf8(c.value)} + stores());
        // The key is streamed with each failure because all cases share one test.
        EXPECT_EQ(set.exitCode, 0) << c.key << ": " << set.err.constData();
        const ProcessResult get = quarvel(QStringList{u"profile"_s, u"get"_s, key} + stores());
        EXPECT_EQ(get.exitCode, 0) << c.key;
        EXPECT_EQ(get.out, QByteArray(c.shown) + '\n') << c.key;
    }
    // Reading the user store directly checks the stored types rather than the printed text:
    // UsageCount must be the integer -3, not the string "-3".
    const QVariantMap user = PropertyList::readFile(userStore()).toMap();
    EXPECT_EQ(user.value(u"UsageCount"_s), QVariant(-3));
    EXPECT_EQ(user.value(u"ShowTipsOfTheDay"_s), QVariant(false));
    // UserID is stored in a form other than the text given, yet get printed "ID-0001" above, so
    // get turns it back.
    EXPECT_NE(user.value(u"UserID"_s), QVariant(u"ID-0001"_s));
    // Writing a value must not widen the user store's owner-only permissions.
    EXPECT_EQ(permissionBits(userStore()), 0600);
    // Only Cache is written to the machine-wide store.
    EXPECT_EQ(PropertyList::readFile(systemStore()).toMap(), (QVariantMap{{u"Cache"_s, u"x"_s}}));
}

// Country names are given and shown in the display language passed as quarvel's second argument,
// but stored in English.
TEST_F(ProfileCommand, CountriesFollowTheDisplayLanguage)
{
    const QStringList set{u"profile"_s, u"set"_s, u"Country"_s};
    const QStringList get{u"profile"_s, u"get"_s, u"Country"_s};
    // Under fr_FR the French name Allemagne is taken and stored as Germany.
    ProcessResult result = quarvel(set + QStringList{u"Allemagne"_s} + stores(), u"fr_FR"_s);
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(PropertyList::readFile(userStore()).toMap().value(u"Country"_s),
              QVariant(u"Germany"_s));
    // The one stored value is printed in Spanish and in Chinese; under de the English name Germany
    // comes back.
    EXPECT_EQ(quarvel(get + stores(), u"es"_s).out, QByteArray("Alemania\n"));
    EXPECT_EQ(quarvel(get + stores(), u"zh_CN"_s).out, QByteArray("德国\n"));
    EXPECT_EQ(quarvel(get + stores(), u"de"_s).out, QByteArray("Germany\n"));

    // A name that the display language's list lacks is refused, not stored as "".
    result = quarvel(set + QStringList{u"Germany"_s} + stores(), u"fr"_s);
    // A refused value exits with 1, whereas malformed arguments exit with 2.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("not a country of the French list")) << result.err.constData();
    // The earlier value stays in the store, and get without a display language prints it.
    EXPECT_EQ(quarvel(get + stores()).out, QByteArray("Germany\n"));
}

// A country or province is checked against the display language's list the
// same way in every language, and the refusal says which names are taken.
TEST_F(ProfileCommand, CountryAndProvinceNamesAreCheckedInEveryLanguage)
{
    struct Case
    {
        const char *language;
        const char *key;
        QString value;
        QString stored;      // in English; null when refused
        const char *message; // on the one line of a refusal
    };
    // Refusals come first: a German name under English and French, a wrong-case name that gets a
    // suggestion, and an unknown province. The accepted names follow, then an empty value that
    // French accepts and stores as empty.
    const Case cases[] = {
        {"en", "Country", u"Frankreich"_s, QString(),
         "\"Frankreich\" is not a country of the English list (quarvel profile names Country "
         "shows the names accepted)"},
        {"fr", "Country", u"Frankreich"_s, QString(),
         "\"Frankreich\" is not a country of the French list (quarvel profile names Country"},
        {"en", "Country", u"germany"_s, QString(), "did you mean \"Germany\"?"},
        {"en", "Province", u"Atlantis"_s, QString(), "not a state or province of the English list"},
        {"en", "Country", u"Germany"_s, u"Germany"_s, nullptr},
        {"fr", "Country", u"Allemagne"_s, u"Germany"_s, nullptr},
        {"es", "Country", u"Alemania"_s, u"Germany"_s, nullptr},
        {"en", "Province", u"Quebec"_s, u"Quebec"_s, nullptr},
        {"fr", "Country", u""_s, u""_s, nullptr},
    };
    for (const Case &c : cases) {
        // Each failure is labelled with its language, key and value, since all cases run in one
        // test.
        SCOPED_TRACE(std::string(c.language) + " " + c.key + " " + c.value.toStdString());
        const ProcessResult result = quarvel(
            QStringList{u"profile"_s, u"set"_s, QString::fromLatin1(c.key), c.value} + stores(),
            QString::fromLatin1(c.language));
        // The store is read after every run, so a case sees what the earlier cases left.
        const QVariant stored =
            PropertyList::readFile(userStore()).toMap().value(QString::fromLatin1(c.key));
        // Only a null stored marks a refusal; the last case's "" is empty but not null, so it
        // takes the accepted branch and expects "" in the store.
        if (c.stored.isNull()) {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_TRUE(result.err.contains(c.message)) << result.err.constData();
            // A refusal is exactly one line on standard error, suggestion included.
            EXPECT_EQ(result.err.count('\n'), 1);
            // The check is only that the refused text is absent; a value accepted earlier may
            // still be in the store.
            EXPECT_NE(stored, QVariant(c.value));
        } else {
            EXPECT_EQ(result.exitCode, 0) << result.err.constData();
            EXPECT_EQ(stored, QVariant(c.stored));
        }
    }

    // The names accepted, in the display language.
    const ProcessResult names =
        quarvel(QStringList{u"profile"_s, u"names"_s, u"Country"_s} + stores(), u"fr"_s);
    EXPECT_EQ(names.exitCode, 0);
    EXPECT_TRUE(names.out.contains("\nAllemagne\n")) << names.out.constData();
    // Fixing the newline count makes any change in the length of the French country list fail
    // here.
    EXPECT_EQ(names.out.count('\n'), 239);
}

TEST_F(ProfileCommand, ReadyTellsWhatIsMissing)
{
    const QStringList ready{u"profile"_s, u"ready"_s};
    ProcessResult result = quarvel(ready + stores());
    EXPECT_EQ(result.exitCode, 1);
    // Address1 or Address2 is one requirement, met by either key.
    EXPECT_TRUE(result.err.contains("FirstName, LastName, JobTitle, Company, Address1 or Address2, "
                                    "City, Country"))
        << result.err.constData();

    // Only Address2 is set, which must satisfy the Address1 or Address2 requirement.
    const std::pair<const char *, const char *> profile[] = {
        {"FirstName", "Sample"}, {"LastName", "Person"},  {"JobTitle", "Buyer"},
        {"Company", "Acme"},     {"Address2", "Suite 5"}, {"City", "Springfield"},
        {"Country", "Canada"}};
    for (const auto &[key, value] : profile) {
        ASSERT_EQ(quarvel(QStringList{u"profile"_s, u"set"_s, QString::fromLatin1(key),
                                      QString::fromLatin1(value)} +
                          stores())
                      .exitCode,
                  0);
    }
    // With every listed key set, ready succeeds.
    result = quarvel(ready + stores());
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
}

TEST_F(ProfileCommand, ShowListsEveryKeyAndJsonKeepsTypes)
{
    ProcessResult result = quarvel(QStringList{u"profile"_s, u"show"_s} + stores());
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    // Even with both stores empty, show prints a line for each key with defaults filled in: -1 for
    // CurrentTipOfTheDayID, 0 logged events and not ready.
    for (const char *line :
         {"FirstName:", "CurrentTipOfTheDayID:         -1",
          "Cache:", "Events:                       0 logged", "Ready:                        no"})
        EXPECT_TRUE(result.out.contains(line)) << line << "\n" << result.out.constData();

    // The JSON form keeps types: the default tip ID is an integer and ShowTipsOfTheDay a bool.
    // MyFilesPath, language and ready are derived values that appear alongside the stored keys.
    result = quarvel(QStringList{u"profile"_s, u"show"_s, u"--json"_s} + stores());
    ASSERT_EQ(result.exitCode, 0);
    const QJsonObject object = QJsonDocument::fromJson(result.out).object();
    EXPECT_EQ(object.value(u"CurrentTipOfTheDayID"_s).toInt(), -1);
    EXPECT_TRUE(object.value(u"ShowTipsOfTheDay"_s).isBool());
    // The expected path is under the fixture's home directory, not the real one.
    EXPECT_EQ(object.value(u"MyFilesPath"_s).toString(), path(u"home/Documents/Paperlyn Files"_s));
    EXPECT_EQ(object.value(u"language"_s).toString(), u"English"_s);
    EXPECT_FALSE(object.value(u"ready"_s).toBool());
    // Showing writes nothing.
    for (const QString &store : {userStore(), systemStore()})
        EXPECT_EQ(PropertyList::readFile(store), QVariant(QVariantMap())) << store.toStdString();
}

TEST_F(ProfileCommand, UsageErrorsAndFailures)
{
    struct Case
    {
        QStringList arguments;
        int exitCode;
        const char *message;
    };
    // Usage errors exit with 2; a user store under a path that cannot be created exits with 1 and
    // says the value was not saved.
    const Case cases[] = {
        {{u"profile"_s}, 2, "no subcommand"},
        {{u"profile"_s, u"list"_s}, 2, "unknown subcommand"},
        {QStringList{u"profile"_s, u"get"_s, u"Nope"_s} + stores(), 2, "unknown key \"Nope\""},
        {QStringList{u"profile"_s, u"get"_s} + stores(), 2, "expected KEY"},
        {QStringList{u"profile"_s, u"set"_s, u"UsageCount"_s, u"many"_s} + stores(), 2,
         "takes a 32-bit number"},
        {QStringList{u"profile"_s, u"set"_s, u"AutoSaveEnabled"_s, u"maybe"_s} + stores(), 2,
         "takes true or false"},
        {{u"profile"_s, u"set"_s, u"City"_s, u"x"_s, u"--user-store"_s,
          u"/proc/no/such/place.plist"_s, u"--system-store"_s, systemStore()},
         1,
         "not saved"},
    };
    for (const Case &c : cases) {
        const ProcessResult result = quarvel(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << qPrintable(c.arguments.join(QLatin1Char(' ')));
        // Every error is a single line prefixed with the program name.
        EXPECT_TRUE(result.err.startsWith("quarvel: ")) << result.err.constData();
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.constData();
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.constData();
    }
    // Help needs no stores, exits with 0, and mentions the --user-store option for each of these
    // subcommands.
    for (const char *subcommand : {"show", "get", "set", "ready"}) {
        const ProcessResult help =
            quarvel({u"profile"_s, QString::fromLatin1(subcommand), u"--help"_s});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.contains("--user-store")) << subcommand;
    }
    EXPECT_EQ(quarvel({u"profile"_s, u"--help"_s}).exitCode, 0);
}

TEST_F(ProfileCommand, AnUnreadableStoreIsKeptAside)
{
    // The user store holds bytes that do not parse as a property list.
    ASSERT_TRUE(writeAll(userStore(), "not a property list"));
    const ProcessResult result =
        quarvel(QStringList{u"profile"_s, u"set"_s, u"City"_s, u"Oslo"_s} + stores());
    // The unreadable store is a warning, not a failure: set goes on and exits with 0.
    EXPECT_EQ(result.exitCode, 0);
    // Why it was not read, on one line.
    EXPECT_EQ(result.err, "quarvel: profile: warning: " + userStore().toUtf8() +
                              ": XML syntax error at line 1: Start tag expected, '<' not found; "
                              "its values are not used\n");
    // The unreadable bytes are kept unchanged under a .unreadable name beside the store, and a new
    // store holds just the value set.
    EXPECT_EQ(readAll(userStore() + u".unreadable"_s), QByteArray("not a property list"));
    EXPECT_EQ(PropertyList::readFile(userStore()).toMap().value(u"City"_s), QVariant(u"Oslo"_s));
}

// A mistyped --user-store or --system-store is an error for every subcommand
// that reads it, rather than the defaults without a word; set makes the
// stores it writes.
TEST_F(ProfileCommand, AStoreGivenThatDoesNotExistIsAnError)
{
    const QString missing = path(u"mistyped/path.plist"_s);
    const QStringList readers[] = {
        {u"show"_s},
        {u"show"_s, u"--json"_s},
        {u"get"_s, u"City"_s},
        {u"ready"_s},
        {u"names"_s, u"Country"_s},
        {u"set"_s, u"City"_s, u"Oslo"_s}, // it writes the user store only
    };
    // Each reader runs once with the user store missing and once with the system store missing.
    for (const QStringList &subcommand : readers) {
        for (const bool userMissing : {true, false}) {
            // Set creates a missing user store, which the end of this test checks, so only its
            // missing system store is an error here.
            if (subcommand.first() == u"set"_s && userMissing)
                continue;
            const QString option = userMissing ? u"user"_s : u"system"_s;
            SCOPED_TRACE((subcommand.join(u' ') + u" with a missing "_s + option + u" store"_s)
                             .toStdString());
            const QStringList storeOptions{u"--user-store"_s, userMissing ? missing : userStore(),
                                           u"--system-store"_s,
                                           userMissing ? systemStore() : missing};
            const ProcessResult result =
                quarvel(QStringList{u"profile"_s} + subcommand + storeOptions);
            EXPECT_EQ(result.exitCode, 1);
            // The message names the subcommand, the missing path and the option that gave it.
            EXPECT_EQ(result.err, "quarvel: profile " + subcommand.first().toUtf8() + ": " +
                                      missing.toUtf8() + ": no such store (given with --" +
                                      option.toUtf8() + "-store)\n");
            // Nothing is printed on standard output before the error.
            EXPECT_TRUE(result.out.isEmpty()) << result.out.constData();
        }
    }
    // No run created the mistyped path.
    EXPECT_FALSE(QFileInfo::exists(missing));
    // Set with the missing system store stopped before writing the user store.
    EXPECT_EQ(PropertyList::readFile(userStore()), QVariant(QVariantMap()));

    // Set makes the user store it writes, and for Cache the machine-wide one.
    const QString newUser = path(u"new-user.plist"_s);
    const QString newSystem = path(u"new-system.plist"_s);
    ProcessResult result = quarvel({u"profile"_s, u"set"_s, u"City"_s, u"Oslo"_s, u"--user-store"_s,
                                    newUser, u"--system-store"_s, systemStore()});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(PropertyList::readFile(newUser).toMap().value(u"City"_s), QVariant(u"Oslo"_s));
    // A user store created by set is owner-only as well.
    EXPECT_EQ(permissionBits(newUser), 0600);
    // Cache belongs to the machine-wide store, so this set creates newSystem.
    result = quarvel({u"profile"_s, u"set"_s, u"Cache"_s, u"x"_s, u"--user-store"_s, newUser,
                      u"--system-store"_s, newSystem});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(PropertyList::readFile(newSystem).toMap(), (QVariantMap{{u"Cache"_s, u"x"_s}}));
    // The user store at its usual place need not exist: a new user has none.
    result = quarvel({u"profile"_s, u"get"_s, u"City"_s, u"--system-store"_s, systemStore()});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    // An unset key is printed as an empty line.
    EXPECT_EQ(result.out, "\n");
}
