#include <Quarvel/PairsTables.h>

#include "PrefsFixture.h"

using namespace TestSupport;

using Profile = Prefs;

namespace {

struct TextField
{
    const char *key;
    QString (PManager::*get)() const;
    void (PManager::*set)(const QString &);
};

const TextField kTextFields[] = {
    {"FirstName", &PManager::firstName, &PManager::setFirstName},
    {"LastName", &PManager::lastName, &PManager::setLastName},
    {"JobTitle", &PManager::jobTitle, &PManager::setJobTitle},
    {"Company", &PManager::company, &PManager::setCompany},
    {"Address1", &PManager::address1, &PManager::setAddress1},
    {"Address2", &PManager::address2, &PManager::setAddress2},
    {"City", &PManager::city, &PManager::setCity},
    {"ProvinceExt", &PManager::provinceExt, &PManager::setProvinceExt},
    {"ZIPCode", &PManager::zipCode, &PManager::setZipCode},
    {"EMail", &PManager::email, &PManager::setEMail},
    {"Phone", &PManager::phone, &PManager::setPhone},
    {"PhoneExt", &PManager::phoneExt, &PManager::setPhoneExt},
    {"Fax", &PManager::fax, &PManager::setFax},
    {"Website", &PManager::website, &PManager::setWebsite},
};

void fillRequired(PManager &prefs)
{
    prefs.setFirstName(QStringLiteral("Sample"));
    prefs.setLastName(QStringLiteral("Person"));
    prefs.setJobTitle(QStringLiteral("Buyer"));
    prefs.setCompany(QStringLiteral("Acme"));
    prefs.setAddress1(QStringLiteral("1 Main St"));
    prefs.setCity(QStringLiteral("Springfield"));
    prefs.setCountry(QStringLiteral("United States"));
}

} // namespace

TEST_F(Profile, TextFieldsStoreWhatTheyAreGivenAndNoTextRemovesTheKey)
{
    const auto prefs = manager();
    const QString value = QStringLiteral("  kept as given \u00e9 ");
    for (const TextField &field : kTextFields) {
        const QString key = QString::fromLatin1(field.key);
        EXPECT_EQ(((*prefs).*field.get)(), QStringLiteral("")) << field.key;
        ((*prefs).*field.set)(value);
        EXPECT_EQ(((*prefs).*field.get)(), value) << field.key;
        EXPECT_EQ(prefs->userData().value(key), QVariant(value)) << field.key;
        ((*prefs).*field.set)(QString());
        EXPECT_FALSE(prefs->userData().contains(key)) << field.key;
        EXPECT_EQ(((*prefs).*field.get)(), QStringLiteral("")) << field.key;
        EXPECT_FALSE(((*prefs).*field.get)().isNull()) << field.key;
    }
}

TEST_F(Profile, NumbersInTextFieldsReadAsText)
{
    writeStore(userPath(),
               {{QStringLiteral("ZIPCode"), 97000}, {QStringLiteral("City"), QVariantList{1}}});
    const auto prefs = manager();
    EXPECT_EQ(prefs->zipCode(), QStringLiteral("97000"));
    EXPECT_EQ(prefs->city(), QStringLiteral(""));
}

TEST_F(Profile, InstallDateIsAFreeText)
{
    const auto prefs = manager();
    EXPECT_EQ(prefs->date(), QStringLiteral(""));
    prefs->setDate(QStringLiteral("2024-05-01"));
    EXPECT_EQ(prefs->date(), QStringLiteral("2024-05-01"));
    prefs->setDate(QString());
    EXPECT_EQ(prefs->userData().value(QStringLiteral("InstallDate")), QVariant(QStringLiteral("")));
}

TEST_F(Profile, MyFilesPathIsStoredWithATilde)
{
    const auto prefs = manager();
    EXPECT_EQ(prefs->myFilesPath(), home() + QStringLiteral("/Documents/Paperlyn Files"));

    prefs->setMyFilesPath(home() + QStringLiteral("/Documents/x"));
    EXPECT_EQ(prefs->userData().value(QStringLiteral("MyFilesPath")),
              QVariant(QStringLiteral("~/Documents/x")));
    EXPECT_EQ(prefs->myFilesPath(), home() + QStringLiteral("/Documents/x"));

    prefs->setMyFilesPath(home());
    EXPECT_EQ(prefs->userData().value(QStringLiteral("MyFilesPath")),
              QVariant(QStringLiteral("~")));

    // Only the home folder itself and paths inside it are abbreviated.
    for (const QString &outside :
         {QStringLiteral("/srv/files"), home() + QStringLiteral("-other/x")}) {
        prefs->setMyFilesPath(outside);
        EXPECT_EQ(prefs->userData().value(QStringLiteral("MyFilesPath")), QVariant(outside));
        EXPECT_EQ(prefs->myFilesPath(), outside);
    }

    prefs->setMyFilesPath(QString());
    EXPECT_FALSE(prefs->userData().contains(QStringLiteral("MyFilesPath")));
    EXPECT_EQ(prefs->myFilesPath(), home() + QStringLiteral("/Documents/Paperlyn Files"));
}

TEST_F(Profile, IsReadyNeedsNamesJobCompanyAnAddressCityAndCountry)
{
    struct Case
    {
        const char *what;
        void (PManager::*clear)(const QString &);
        bool ready;
    };
    const Case cases[] = {
        {"nothing cleared", nullptr, true},
        {"first name", &PManager::setFirstName, false},
        {"last name", &PManager::setLastName, false},
        {"job title", &PManager::setJobTitle, false},
        {"company", &PManager::setCompany, false},
        {"city", &PManager::setCity, false},
        {"country", &PManager::setCountry, false},
        {"address 1 while address 2 is set", &PManager::setAddress1, true},
        {"province", &PManager::setProvince, true},
        {"postal code", &PManager::setZipCode, true},
        {"phone", &PManager::setPhone, true},
        {"fax", &PManager::setFax, true},
        {"e-mail", &PManager::setEMail, true},
        {"web site", &PManager::setWebsite, true},
    };
    for (const Case &c : cases) {
        const auto prefs = manager();
        EXPECT_FALSE(prefs->isReady());
        fillRequired(*prefs);
        prefs->setAddress2(QStringLiteral("Suite 5"));
        if (c.clear)
            ((*prefs).*c.clear)(QStringLiteral(""));
        EXPECT_EQ(prefs->isReady(), c.ready) << c.what;
    }
    const auto prefs = manager();
    fillRequired(*prefs);
    prefs->setAddress1(QStringLiteral(""));
    EXPECT_FALSE(prefs->isReady()) << "both address lines empty";
}

TEST_F(Profile, ACountryThatIsNotInTheListMakesAReadyProfileUnready)
{
    const auto prefs = manager();
    fillRequired(*prefs);
    ASSERT_TRUE(prefs->isReady());
    setDisplayLanguage(QLocale::Spanish, QLocale::Spain);
    prefs->setCountry(QStringLiteral("Atlantis"));
    EXPECT_EQ(prefs->userData().value(QStringLiteral("Country")), QVariant(QStringLiteral("")));
    EXPECT_FALSE(prefs->isReady());
}

TEST_F(Profile, LoadStringArrayTakesTheIdsFromThePairsTable)
{
    const QString path = m_folder.filePath(QStringLiteral("Localizable.strings"));
    ASSERT_TRUE(writeAll(path, "\"K_000\" = \"zero\"; \"K_001\" = \"one\"; \"K_002\" = \"two\";\n"
                               "\"N2\" = \"plain\";"));
    const qint32 pairs[] = {2, 0, 1};
    const QString keyTemplate = QStringLiteral("K_%03d");
    EXPECT_EQ(PManager::loadStringArray(nullptr, path, keyTemplate, 0, 2),
              (QStringList{QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(PManager::loadStringArray(pairs, path, keyTemplate, 0, 2),
              (QStringList{QStringLiteral("two"), QStringLiteral("zero"), QStringLiteral("one")}));
    EXPECT_EQ(PManager::loadStringArray(pairs, path, keyTemplate, 1, 2),
              (QStringList{QStringLiteral("zero"), QStringLiteral("one")}));
    EXPECT_EQ(PManager::loadStringArray(nullptr, path, QStringLiteral("N%d"), 2, 2),
              QStringList{QStringLiteral("plain")});
    EXPECT_TRUE(PManager::loadStringArray(nullptr, path, keyTemplate, 5, 4).isEmpty());
    // A template is not a format string: other conversions stay as they are.
    EXPECT_EQ(PManager::loadStringArray(nullptr, path, QStringLiteral("%s%n"), 0, 0),
              QStringList{QStringLiteral("")});
}

TEST_F(Profile, MissingKeysAndBrokenTablesGiveEmptyNames)
{
    const QString partial = m_folder.filePath(QStringLiteral("partial.strings"));
    ASSERT_TRUE(writeAll(partial, "\"IDS_STATE_001\" = \"one\";"));
    const QString broken = m_folder.filePath(QStringLiteral("broken.strings"));
    ASSERT_TRUE(writeAll(broken, "\"IDS_STATE_000\" = \"zero\" \"IDS_STATE_001\" = \"one\";"));
    const QString missing = m_folder.filePath(QStringLiteral("missing.strings"));
    const QString keyTemplate = QStringLiteral("IDS_STATE_%03d");

    const QStringList fromPartial =
        PManager::loadStringArray(g_arrProvincesPairsFrench, partial, keyTemplate, 0, 155);
    ASSERT_EQ(fromPartial.size(), 156);
    EXPECT_EQ(fromPartial.at(1), QStringLiteral("one"));
    EXPECT_EQ(fromPartial.count(QStringLiteral("")), 155);

    for (const QString &path : {broken, missing, QString()}) {
        const QStringList list =
            PManager::loadStringArray(g_arrProvincesPairsFrench, path, keyTemplate, 0, 155);
        ASSERT_EQ(list.size(), 156);
        EXPECT_EQ(list.count(QStringLiteral("")), 156) << qPrintable(path);
    }
}
