#include <Quarvel/PManager.h>
#include <Quarvel/PropertyList.h>

#include "CliFixture.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace TestSupport;

using ProfileCommand = Cli;

TEST_F(ProfileCommand, SetThenGetGoesThroughTheAccessors)
{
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
    for (const Case &c : cases) {
        const QString key = QString::fromLatin1(c.key);
        const ProcessResult set =
            quarvel(QStringList{QStringLiteral("profile"), QStringLiteral("set"), key,
                                QString::fromUtf8(c.value)} +
                    stores());
        EXPECT_EQ(set.exitCode, 0) << c.key << ": " << set.err.constData();
        const ProcessResult get =
            quarvel(QStringList{QStringLiteral("profile"), QStringLiteral("get"), key} + stores());
        EXPECT_EQ(get.exitCode, 0) << c.key;
        EXPECT_EQ(get.out, QByteArray(c.shown) + '\n') << c.key;
    }
    const QVariantMap user = PropertyList::readFile(userStore()).toMap();
    EXPECT_EQ(user.value(QStringLiteral("UsageCount")), QVariant(-3));
    EXPECT_EQ(user.value(QStringLiteral("ShowTipsOfTheDay")), QVariant(false));
    EXPECT_NE(user.value(QStringLiteral("UserID")), QVariant(QStringLiteral("ID-0001")));
    EXPECT_EQ(permissionBits(userStore()), 0600);
    // Only Cache is written to the machine-wide store.
    EXPECT_EQ(PropertyList::readFile(systemStore()).toMap(),
              (QVariantMap{{QStringLiteral("Cache"), QStringLiteral("x")}}));
}

TEST_F(ProfileCommand, CountriesFollowTheDisplayLanguage)
{
    const QStringList set{QStringLiteral("profile"), QStringLiteral("set"),
                          QStringLiteral("Country")};
    const QStringList get{QStringLiteral("profile"), QStringLiteral("get"),
                          QStringLiteral("Country")};
    ProcessResult result =
        quarvel(set + QStringList{QStringLiteral("Allemagne")} + stores(), QStringLiteral("fr_FR"));
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(PropertyList::readFile(userStore()).toMap().value(QStringLiteral("Country")),
              QVariant(QStringLiteral("Germany")));
    EXPECT_EQ(quarvel(get + stores(), QStringLiteral("es")).out, QByteArray("Alemania\n"));
    EXPECT_EQ(quarvel(get + stores(), QStringLiteral("zh_CN")).out, QByteArray("德国\n"));
    EXPECT_EQ(quarvel(get + stores(), QStringLiteral("de")).out, QByteArray("Germany\n"));

    // A name that the display language's list lacks is refused, not stored as "".
    result = quarvel(set + QStringList{QStringLiteral("Germany")} + stores(), QStringLiteral("fr"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("not in the French list")) << result.err.constData();
    EXPECT_EQ(quarvel(get + stores()).out, QByteArray("Germany\n"));
}

TEST_F(ProfileCommand, ReadyTellsWhatIsMissing)
{
    const QStringList ready{QStringLiteral("profile"), QStringLiteral("ready")};
    ProcessResult result = quarvel(ready + stores());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("FirstName, LastName, JobTitle, Company, Address1 or Address2, "
                                    "City, Country"))
        << result.err.constData();

    const std::pair<const char *, const char *> profile[] = {
        {"FirstName", "Sample"}, {"LastName", "Person"},  {"JobTitle", "Buyer"},
        {"Company", "Acme"},     {"Address2", "Suite 5"}, {"City", "Springfield"},
        {"Country", "Canada"}};
    for (const auto &[key, value] : profile) {
        ASSERT_EQ(quarvel(QStringList{QStringLiteral("profile"), QStringLiteral("set"),
                                      QString::fromLatin1(key), QString::fromLatin1(value)} +
                          stores())
                      .exitCode,
                  0);
    }
    result = quarvel(ready + stores());
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
}

TEST_F(ProfileCommand, ShowListsEveryKeyAndJsonKeepsTypes)
{
    ProcessResult result =
        quarvel(QStringList{QStringLiteral("profile"), QStringLiteral("show")} + stores());
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    for (const char *line :
         {"FirstName:", "CurrentTipOfTheDayID:         -1",
          "Cache:", "Events:                       0 logged", "Ready:                        no"})
        EXPECT_TRUE(result.out.contains(line)) << line << "\n" << result.out.constData();

    result = quarvel(
        QStringList{QStringLiteral("profile"), QStringLiteral("show"), QStringLiteral("--json")} +
        stores());
    ASSERT_EQ(result.exitCode, 0);
    const QJsonObject object = QJsonDocument::fromJson(result.out).object();
    EXPECT_EQ(object.value(QStringLiteral("CurrentTipOfTheDayID")).toInt(), -1);
    EXPECT_TRUE(object.value(QStringLiteral("ShowTipsOfTheDay")).isBool());
    EXPECT_EQ(object.value(QStringLiteral("MyFilesPath")).toString(),
              path(QStringLiteral("home/Documents/Paperlyn Files")));
    EXPECT_EQ(object.value(QStringLiteral("language")).toString(), QStringLiteral("English"));
    EXPECT_FALSE(object.value(QStringLiteral("ready")).toBool());
    // Showing writes nothing.
    EXPECT_FALSE(QFileInfo::exists(userStore()));
}

TEST_F(ProfileCommand, UsageErrorsAndFailures)
{
    struct Case
    {
        QStringList arguments;
        int exitCode;
        const char *message;
    };
    const Case cases[] = {
        {{QStringLiteral("profile")}, 2, "no subcommand"},
        {{QStringLiteral("profile"), QStringLiteral("list")}, 2, "unknown subcommand"},
        {QStringList{QStringLiteral("profile"), QStringLiteral("get"), QStringLiteral("Nope")} +
             stores(),
         2, "unknown key \"Nope\""},
        {QStringList{QStringLiteral("profile"), QStringLiteral("get")} + stores(), 2,
         "expected KEY"},
        {QStringList{QStringLiteral("profile"), QStringLiteral("set"), QStringLiteral("UsageCount"),
                     QStringLiteral("many")} +
             stores(),
         2, "takes a 32-bit number"},
        {QStringList{QStringLiteral("profile"), QStringLiteral("set"),
                     QStringLiteral("AutoSaveEnabled"), QStringLiteral("maybe")} +
             stores(),
         2, "takes true or false"},
        {{QStringLiteral("profile"), QStringLiteral("set"), QStringLiteral("City"),
          QStringLiteral("x"), QStringLiteral("--user-store"),
          QStringLiteral("/proc/no/such/place.plist"), QStringLiteral("--system-store"),
          systemStore()},
         1,
         "not saved"},
    };
    for (const Case &c : cases) {
        const ProcessResult result = quarvel(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << qPrintable(c.arguments.join(QLatin1Char(' ')));
        EXPECT_TRUE(result.err.startsWith("quarvel: ")) << result.err.constData();
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.constData();
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.constData();
    }
    for (const char *subcommand : {"show", "get", "set", "ready"}) {
        const ProcessResult help = quarvel(
            {QStringLiteral("profile"), QString::fromLatin1(subcommand), QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.contains("--user-store")) << subcommand;
    }
    EXPECT_EQ(quarvel({QStringLiteral("profile"), QStringLiteral("--help")}).exitCode, 0);
}

TEST_F(ProfileCommand, AnUnreadableStoreIsKeptAside)
{
    ASSERT_TRUE(writeAll(userStore(), "not a property list"));
    const ProcessResult result =
        quarvel(QStringList{QStringLiteral("profile"), QStringLiteral("set"),
                            QStringLiteral("City"), QStringLiteral("Oslo")} +
                stores());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains("not a readable property-list store"))
        << result.err.constData();
    EXPECT_EQ(readAll(userStore() + QStringLiteral(".unreadable")),
              QByteArray("not a property list"));
    EXPECT_EQ(PropertyList::readFile(userStore()).toMap().value(QStringLiteral("City")),
              QVariant(QStringLiteral("Oslo")));
}
