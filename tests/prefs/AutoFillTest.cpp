#include "PrefsFixture.h"

using AutoFill = Prefs;

TEST_F(AutoFill, PlaceholdersInEnglishAndFrench)
{
    const auto prefs = manager();
    const QStringList english{QStringLiteral("[YOUR NAME]"),
                              QStringLiteral("[YOUR TITLE]"),
                              QStringLiteral("[YOUR PHONE NUMBER]"),
                              QStringLiteral("[YOUR FAX NUMBER]"),
                              QStringLiteral("[YOUR COMPANY NAME]"),
                              QStringLiteral("[YOUR ADDRESS]"),
                              QStringLiteral("[YOUR ADDRESS 2]"),
                              QStringLiteral("[YOUR CITY]"),
                              QStringLiteral("[YOUR STATE/PROVINCE]"),
                              QStringLiteral("[YOUR ZIP/POSTAL CODE]"),
                              QStringLiteral("[YOUR COUNTRY]"),
                              QStringLiteral("[YOUR WEBSITE ADDRESS]"),
                              QStringLiteral("[YOURNAME@YOURCOMPANY.COM]"),
                              QStringLiteral("[YOUR COMPLETE ADDRESS]")};
    const QStringList french{QStringLiteral("[VOTRE NOM]"),
                             QStringLiteral("[VOTRE TITRE]"),
                             QStringLiteral("[VOTRE NUMERO DE TELEPHONE]"),
                             QStringLiteral("[VOTRE NUMERO DE FAX]"),
                             QStringLiteral("[VOTRE NOM DE COMPAGNIE]"),
                             QStringLiteral("[VOTRE ADRESSE]"),
                             QStringLiteral("[VOTRE ADRESSE - SUITE]"),
                             QStringLiteral("[VOTRE VILLE]"),
                             QStringLiteral("[VOTRE ETAT OU PROVINCE]"),
                             QStringLiteral("[VOTRE CODE POSTAL]"),
                             QStringLiteral("[VOTRE PAYS]"),
                             QStringLiteral("[VOTRE SITE WEB]"),
                             QStringLiteral("[VOTRENOM@VOTRECOMPAGNIE.COM]"),
                             QStringLiteral("[VOTRE ADRESSE COMPLETE]")};

    for (const QString &language :
         {QStringLiteral("English"), QStringLiteral("english"), QStringLiteral("ENGLISH")}) {
        ASSERT_EQ(prefs->autoFillTextCount(language), 14);
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(prefs->autoFillText(i, language), english.at(i));
    }
    ASSERT_EQ(prefs->autoFillTextCount(QStringLiteral("fRENCH")), 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(prefs->autoFillText(i, QStringLiteral("French")), french.at(i));

    for (const QString &other :
         {QStringLiteral("Spanish"), QStringLiteral("Chinese"), QStringLiteral(""), QString()}) {
        EXPECT_EQ(prefs->autoFillTextCount(other), 0);
        EXPECT_EQ(prefs->autoFillText(0, other), QStringLiteral(""));
    }
    for (int outside : {-1, 14, 1000})
        EXPECT_EQ(prefs->autoFillText(outside, QStringLiteral("English")), QStringLiteral(""));
}

TEST_F(AutoFill, ValuesComeFromTheProfile)
{
    const auto prefs = manager();
    prefs->setFirstName(QStringLiteral("Sample"));
    prefs->setLastName(QStringLiteral("Person"));
    prefs->setJobTitle(QStringLiteral("Buyer"));
    prefs->setPhone(QStringLiteral("555 0100"));
    prefs->setPhoneExt(QStringLiteral("12"));
    prefs->setFax(QStringLiteral("555 0101"));
    prefs->setCompany(QStringLiteral("Acme"));
    prefs->setAddress1(QStringLiteral("1 Main St"));
    prefs->setAddress2(QStringLiteral("Suite 5"));
    prefs->setCity(QStringLiteral("Springfield"));
    prefs->setProvince(QStringLiteral("Oregon"));
    prefs->setZipCode(QStringLiteral("97000"));
    prefs->setCountry(QStringLiteral("United States"));
    prefs->setWebsite(QStringLiteral("www.example.com"));
    prefs->setEMail(QStringLiteral("sample@example.com"));

    const QStringList expected{
        QStringLiteral("Sample Person"),
        QStringLiteral("Buyer"),
        QStringLiteral("555 0100 ext.: 12"),
        QStringLiteral("555 0101"),
        QStringLiteral("Acme"),
        QStringLiteral("1 Main St"),
        QStringLiteral("Suite 5"),
        QStringLiteral("Springfield"),
        QStringLiteral("Oregon"),
        QStringLiteral("97000"),
        QStringLiteral("United States"),
        QStringLiteral("www.example.com"),
        QStringLiteral("sample@example.com"),
        QStringLiteral("1 Main St, Suite 5, Springfield, Oregon, 97000, United States")};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(prefs->autoFillField(i), expected.at(i)) << i;

    prefs->setAddress2(QStringLiteral(""));
    EXPECT_EQ(prefs->autoFillField(13),
              QStringLiteral("1 Main St, Springfield, Oregon, 97000, United States"));
    prefs->setPhoneExt(QStringLiteral(""));
    EXPECT_EQ(prefs->autoFillField(2), QStringLiteral("555 0100"));
    prefs->setLastName(QStringLiteral(""));
    EXPECT_EQ(prefs->autoFillField(0), QStringLiteral("Sample "));

    // The value is read when asked for, and places show in the display language.
    setDisplayLanguage(QLocale::French, QLocale::France);
    EXPECT_EQ(prefs->autoFillField(10), QStringLiteral("\u00c9tats-Unis"));
    EXPECT_EQ(prefs->autoFillField(13),
              QStringLiteral("1 Main St, Springfield, Oregon, 97000, \u00c9tats-Unis"));
    prefs->setProvince(QStringLiteral("Californie"));
    EXPECT_EQ(prefs->autoFillField(8), QStringLiteral("Californie"));
    setDisplayLanguage(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(prefs->autoFillField(8), QStringLiteral("California"));
}

TEST_F(AutoFill, TheProvinceFallsBackToTheFreeTextOne)
{
    const auto prefs = manager();
    prefs->setProvinceExt(QStringLiteral("Bavaria"));
    EXPECT_EQ(prefs->autoFillField(8), QStringLiteral("Bavaria"));
    prefs->setProvince(QStringLiteral("Ontario"));
    EXPECT_EQ(prefs->autoFillField(8), QStringLiteral("Ontario"));
}

TEST_F(AutoFill, AFreshProfileGivesSeparatorsOnly)
{
    const auto prefs = manager();
    EXPECT_EQ(prefs->autoFillField(0), QStringLiteral(" "));
    EXPECT_EQ(prefs->autoFillField(13), QStringLiteral(", , , , "));
    for (int i = 1; i < 13; ++i)
        EXPECT_EQ(prefs->autoFillField(i), QStringLiteral("")) << i;
    for (int outside : {-1, 14}) {
        EXPECT_EQ(prefs->autoFillField(outside), QStringLiteral(""));
        EXPECT_FALSE(prefs->autoFillField(outside).isNull());
    }
}
