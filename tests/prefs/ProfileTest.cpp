// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/PairsTables.h>

#include "PrefsFixture.h"

using namespace Qt::StringLiterals;

using namespace TestSupport;

using Profile = Prefs;

namespace {

// Pairs a store key with one text field's getter and setter, so a single loop can run the same
// checks on every field through member pointers.
struct TextField
{
    const char *key;
    QString (PManager::*get)() const;
    void (PManager::*set)(const QString &);
};

// Every field here follows one contract: it starts empty, keeps any text verbatim under its key,
// and loses the key when set to a null text. InstallDate is not listed because clearing it keeps
// the key with an empty text, as a later test shows.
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

// Fills exactly the fields the isReady() cases below treat as required, with Address1 as the only
// address line. Address2, province, postal code and the contact fields stay empty.
void fillRequired(PManager &prefs)
{
    prefs.setFirstName(u"Sample"_s);
    prefs.setLastName(u"Person"_s);
    prefs.setJobTitle(u"Buyer"_s);
    prefs.setCompany(u"Acme"_s);
    prefs.setAddress1(u"1 Main St"_s);
    prefs.setCity(u"Springfield"_s);
    // The country name must be one the manager's country list accepts; an unknown name is stored
    // as empty text, which leaves the profile unready.
    prefs.setCountry(u"United States"_s);
}

} // namespace

TEST_F(Profile, TextFieldsStoreWhatTheyAreGivenAndNoTextRemovesTheKey)
{
    const auto prefs = manager();
    // The leading and trailing spaces and the accented character show that the setters neither
    // trim nor normalize.
    const QString value = u"  kept as given \u00e9 "_s;
    for (const TextField &field : kTextFields) {
        const QString key = QString::fromLatin1(field.key);
        // A fresh manager holds these keys with empty defaults, so each getter starts at "".
        EXPECT_EQ(((*prefs).*field.get)(), u""_s) << field.key;
        ((*prefs).*field.set)(value);
        EXPECT_EQ(((*prefs).*field.get)(), value) << field.key;
        // The stored entry must be the QString itself, so the QVariant comparison checks both its
        // type and its content.
        EXPECT_EQ(prefs->userData().value(key), QVariant(value)) << field.key;
        ((*prefs).*field.set)(QString());
        // A null QString deletes the key rather than storing an empty text.
        EXPECT_FALSE(prefs->userData().contains(key)) << field.key;
        EXPECT_EQ(((*prefs).*field.get)(), u""_s) << field.key;
        // Once the key is gone, the getter still returns an empty but non-null QString.
        EXPECT_FALSE(((*prefs).*field.get)().isNull()) << field.key;
    }
}

TEST_F(Profile, NumbersInTextFieldsReadAsText)
{
    // A number in a text field reads as its decimal text, so 97000 gives "97000". A list has no
    // text form, so City reads as "".
    writeStore(userPath(), {{u"ZIPCode"_s, 97000}, {u"City"_s, QVariantList{1}}});
    const auto prefs = manager();
    EXPECT_EQ(prefs->zipCode(), u"97000"_s);
    EXPECT_EQ(prefs->city(), u""_s);
}

TEST_F(Profile, InstallDateIsAFreeText)
{
    const auto prefs = manager();
    EXPECT_EQ(prefs->date(), u""_s);
    // The text is stored as given, with no date parsing or reformatting.
    prefs->setDate(u"2024-05-01"_s);
    EXPECT_EQ(prefs->date(), u"2024-05-01"_s);
    prefs->setDate(QString());
    // Unlike the plain text fields, clearing keeps the key and stores an empty text.
    EXPECT_EQ(prefs->userData().value(u"InstallDate"_s), QVariant(u""_s));
}

TEST_F(Profile, MyFilesPathIsStoredWithATilde)
{
    const auto prefs = manager();
    // With no entry, the default folder sits under the HOME that the fixture points at its
    // temporary home folder.
    EXPECT_EQ(prefs->myFilesPath(), home() + u"/Documents/Paperlyn Files"_s);

    prefs->setMyFilesPath(home() + u"/Documents/x"_s);
    // The home prefix is replaced by "~" in the store, so home()+"/Documents/x" is kept as
    // "~/Documents/x", and the getter expands it again.
    EXPECT_EQ(prefs->userData().value(u"MyFilesPath"_s), QVariant(u"~/Documents/x"_s));
    EXPECT_EQ(prefs->myFilesPath(), home() + u"/Documents/x"_s);

    prefs->setMyFilesPath(home());
    // The home folder itself abbreviates to a bare "~".
    EXPECT_EQ(prefs->userData().value(u"MyFilesPath"_s), QVariant(u"~"_s));

    // Only the home folder itself and paths inside it are abbreviated.
    for (const QString &outside : {u"/srv/files"_s, home() + u"-other/x"_s}) {
        // home()+"-other/x" begins with the same characters as the home path but lies outside it,
        // so it must be stored unchanged. The prefix test has to stop at a folder boundary.
        prefs->setMyFilesPath(outside);
        EXPECT_EQ(prefs->userData().value(u"MyFilesPath"_s), QVariant(outside));
        EXPECT_EQ(prefs->myFilesPath(), outside);
    }

    prefs->setMyFilesPath(QString());
    // Clearing removes the key, and the getter falls back to the default folder again.
    EXPECT_FALSE(prefs->userData().contains(u"MyFilesPath"_s));
    EXPECT_EQ(prefs->myFilesPath(), home() + u"/Documents/Paperlyn Files"_s);
}

TEST_F(Profile, IsReadyNeedsNamesJobCompanyAnAddressCityAndCountry)
{
    // Each case clears one field, or none when clear is null, and gives the readiness expected
    // afterwards.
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
    // Every case starts from a fresh manager, so one cleared field cannot leak into the next case.
    for (const Case &c : cases) {
        const auto prefs = manager();
        // An empty store is never ready.
        EXPECT_FALSE(prefs->isReady());
        fillRequired(*prefs);
        // Address2 is filled so that clearing Address1 alone leaves one address line. That case
        // shows that either line satisfies the address requirement.
        prefs->setAddress2(u"Suite 5"_s);
        if (c.clear)
            ((*prefs).*c.clear)(u""_s);
        EXPECT_EQ(prefs->isReady(), c.ready) << c.what;
    }
    // Without Address2, clearing Address1 leaves no address line at all, so the profile is not
    // ready.
    const auto prefs = manager();
    fillRequired(*prefs);
    prefs->setAddress1(u""_s);
    EXPECT_FALSE(prefs->isReady()) << "both address lines empty";
}

TEST_F(Profile, ACountryThatIsNotInTheListMakesAReadyProfileUnready)
{
    const auto prefs = manager();
    fillRequired(*prefs);
    ASSERT_TRUE(prefs->isReady());
    // The country is set after the display language changes, to Spanish here. An unknown name is
    // stored as "" whatever the language, and that makes a ready profile unready.
    setDisplayLanguage(QLocale::Spanish, QLocale::Spain);
    prefs->setCountry(u"Atlantis"_s);
    EXPECT_EQ(prefs->userData().value(u"Country"_s), QVariant(u""_s));
    EXPECT_FALSE(prefs->isReady());
}

// loadStringArray returns one entry for each index from first to last inclusive. The key for each
// entry comes from the template and either the index itself or, when a pairs table is given,
// pairs[index]. For example, with pairs {2,0,1} and indices 1..2, the ids are pairs[1]=0 and
// pairs[2]=1, which give "K_000" and "K_001", that is "zero" and "one".
TEST_F(Profile, LoadStringArrayTakesTheIdsFromThePairsTable)
{
    const QString path = m_folder.filePath(u"Localizable.strings"_s);
    ASSERT_TRUE(writeAll(path, "\"K_000\" = \"zero\"; \"K_001\" = \"one\"; \"K_002\" = \"two\";\n"
                               "\"N2\" = \"plain\";"));
    // The table is indexed by position in the range, not by id, so position 0 reads id 2.
    const qint32 pairs[] = {2, 0, 1};
    const QString keyTemplate = u"K_%03d"_s;
    EXPECT_EQ(PManager::loadStringArray(nullptr, path, keyTemplate, 0, 2),
              (QStringList{u"zero"_s, u"one"_s, u"two"_s}));
    EXPECT_EQ(PManager::loadStringArray(pairs, path, keyTemplate, 0, 2),
              (QStringList{u"two"_s, u"zero"_s, u"one"_s}));
    EXPECT_EQ(PManager::loadStringArray(pairs, path, keyTemplate, 1, 2),
              (QStringList{u"zero"_s, u"one"_s}));
    // "%d" is replaced as well as "%03d", so id 2 gives the key "N2".
    EXPECT_EQ(PManager::loadStringArray(nullptr, path, u"N%d"_s, 2, 2), QStringList{u"plain"_s});
    // When first is greater than last, the range is empty and the result is an empty list.
    EXPECT_TRUE(PManager::loadStringArray(nullptr, path, keyTemplate, 5, 4).isEmpty());
    // A template is not a format string: other conversions stay as they are.
    EXPECT_EQ(PManager::loadStringArray(nullptr, path, u"%s%n"_s, 0, 0), QStringList{u""_s});
}

// Ids 0..155 give 156 entries whatever the file holds. A missing key becomes "" in its own slot,
// so the positions stay aligned with the ids.
TEST_F(Profile, MissingKeysAndBrokenTablesGiveEmptyNames)
{
    const QString partial = m_folder.filePath(u"partial.strings"_s);
    ASSERT_TRUE(writeAll(partial, "\"IDS_STATE_001\" = \"one\";"));
    const QString broken = m_folder.filePath(u"broken.strings"_s);
    // A single missing semicolon makes the whole table unusable: every entry comes back empty,
    // even the entry that was well formed.
    ASSERT_TRUE(writeAll(broken, "\"IDS_STATE_000\" = \"zero\" \"IDS_STATE_001\" = \"one\";"));
    const QString missing = m_folder.filePath(u"missing.strings"_s);
    const QString keyTemplate = u"IDS_STATE_%03d"_s;

    const QStringList fromPartial =
        PManager::loadStringArray(g_arrProvincesPairsFrench, partial, keyTemplate, 0, 155);
    // Only one key of the partial file is present, so one entry has text and the other 155 are "".
    ASSERT_EQ(fromPartial.size(), 156);
    EXPECT_EQ(fromPartial.at(1), u"one"_s);
    EXPECT_EQ(fromPartial.count(u""_s), 155);

    // A damaged file, a missing file and an empty path all give the same result: a full-length
    // list of empty texts.
    for (const QString &path : {broken, missing, QString()}) {
        const QStringList list =
            PManager::loadStringArray(g_arrProvincesPairsFrench, path, keyTemplate, 0, 155);
        ASSERT_EQ(list.size(), 156);
        EXPECT_EQ(list.count(u""_s), 156) << qPrintable(path);
    }
}
