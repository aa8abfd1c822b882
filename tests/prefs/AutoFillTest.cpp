// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "PrefsFixture.h"

using namespace Qt::StringLiterals;

using AutoFill = Prefs;

// The placeholders come as fourteen per language, matched by language name whatever its case, with
// nothing for any other language and an empty text for any index outside 0 to 13.
TEST_F(AutoFill, PlaceholdersInEnglishAndFrench)
{
    const auto prefs = manager();
    // Index order matters: index i of this list is what autoFillText(i, ...) must give, and index
    // 13 is the complete address.
    const QStringList english{u"[YOUR NAME]"_s,
                              u"[YOUR TITLE]"_s,
                              u"[YOUR PHONE NUMBER]"_s,
                              u"[YOUR FAX NUMBER]"_s,
                              u"[YOUR COMPANY NAME]"_s,
                              u"[YOUR ADDRESS]"_s,
                              u"[YOUR ADDRESS 2]"_s,
                              u"[YOUR CITY]"_s,
                              u"[YOUR STATE/PROVINCE]"_s,
                              u"[YOUR ZIP/POSTAL CODE]"_s,
                              u"[YOUR COUNTRY]"_s,
                              u"[YOUR WEBSITE ADDRESS]"_s,
                              u"[YOURNAME@YOURCOMPANY.COM]"_s,
                              u"[YOUR COMPLETE ADDRESS]"_s};
    // The French placeholders follow the same fourteen indexes as the English ones, so index 2 is
    // the phone number in both.
    const QStringList french{u"[VOTRE NOM]"_s,
                             u"[VOTRE TITRE]"_s,
                             u"[VOTRE NUMERO DE TELEPHONE]"_s,
                             u"[VOTRE NUMERO DE FAX]"_s,
                             u"[VOTRE NOM DE COMPAGNIE]"_s,
                             u"[VOTRE ADRESSE]"_s,
                             u"[VOTRE ADRESSE - SUITE]"_s,
                             u"[VOTRE VILLE]"_s,
                             u"[VOTRE ETAT OU PROVINCE]"_s,
                             u"[VOTRE CODE POSTAL]"_s,
                             u"[VOTRE PAYS]"_s,
                             u"[VOTRE SITE WEB]"_s,
                             u"[VOTRENOM@VOTRECOMPAGNIE.COM]"_s,
                             u"[VOTRE ADRESSE COMPLETE]"_s};

    // Three spellings of the same name, and "fRENCH" below, show that the language name is
    // compared without regard to case.
    for (const QString &language : {u"English"_s, u"english"_s, u"ENGLISH"_s}) {
        ASSERT_EQ(prefs->autoFillTextCount(language), 14);
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(prefs->autoFillText(i, language), english.at(i));
    }
    ASSERT_EQ(prefs->autoFillTextCount(u"fRENCH"_s), 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(prefs->autoFillText(i, u"French"_s), french.at(i));

    // An unknown language, the empty string and a null string all give a count of 0, and asking
    // for index 0 of them gives the empty text rather than failing.
    for (const QString &other : {u"Spanish"_s, u"Chinese"_s, u""_s, QString()}) {
        EXPECT_EQ(prefs->autoFillTextCount(other), 0);
        EXPECT_EQ(prefs->autoFillText(0, other), u""_s);
    }
    // Index -1, index 14 (one past the last) and index 1000 all fall outside the fourteen
    // placeholders.
    for (int outside : {-1, 14, 1000})
        EXPECT_EQ(prefs->autoFillText(outside, u"English"_s), u""_s);
}

TEST_F(AutoFill, ValuesComeFromTheProfile)
{
    const auto prefs = manager();
    prefs->setFirstName(u"Sample"_s);
    prefs->setLastName(u"Person"_s);
    prefs->setJobTitle(u"Buyer"_s);
    prefs->setPhone(u"555 0100"_s);
    prefs->setPhoneExt(u"12"_s);
    prefs->setFax(u"555 0101"_s);
    prefs->setCompany(u"Acme"_s);
    prefs->setAddress1(u"1 Main St"_s);
    prefs->setAddress2(u"Suite 5"_s);
    prefs->setCity(u"Springfield"_s);
    prefs->setProvince(u"Oregon"_s);
    prefs->setZipCode(u"97000"_s);
    prefs->setCountry(u"United States"_s);
    prefs->setWebsite(u"www.example.com"_s);
    prefs->setEMail(u"sample@example.com"_s);

    // Field 0 joins first and last name with a space, field 2 adds " ext.: " and the extension to
    // the phone, and field 13 joins address 1, address 2, city, province, code and country with ",
    // ".
    const QStringList expected{u"Sample Person"_s,
                               u"Buyer"_s,
                               u"555 0100 ext.: 12"_s,
                               u"555 0101"_s,
                               u"Acme"_s,
                               u"1 Main St"_s,
                               u"Suite 5"_s,
                               u"Springfield"_s,
                               u"Oregon"_s,
                               u"97000"_s,
                               u"United States"_s,
                               u"www.example.com"_s,
                               u"sample@example.com"_s,
                               u"1 Main St, Suite 5, Springfield, Oregon, 97000, United States"_s};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(prefs->autoFillField(i), expected.at(i)) << i;

    // An empty second address line drops out of field 13 together with its ", ".
    prefs->setAddress2(u""_s);
    EXPECT_EQ(prefs->autoFillField(13), u"1 Main St, Springfield, Oregon, 97000, United States"_s);
    // An empty extension drops the " ext.: " as well, leaving the bare phone number.
    prefs->setPhoneExt(u""_s);
    EXPECT_EQ(prefs->autoFillField(2), u"555 0100"_s);
    // An empty last name, unlike the extension, keeps the joining space: "Sample " rather than
    // "Sample".
    prefs->setLastName(u""_s);
    EXPECT_EQ(prefs->autoFillField(0), u"Sample "_s);

    // The value is read when asked for, and places show in the display language.
    setDisplayLanguage(QLocale::French, QLocale::France);
    // The country is stored as "United States" but read when asked for, so with French as the
    // display language field 10 and field 13 both show "États-Unis".
    EXPECT_EQ(prefs->autoFillField(10), u"\u00c9tats-Unis"_s);
    EXPECT_EQ(prefs->autoFillField(13),
              u"1 Main St, Springfield, Oregon, 97000, \u00c9tats-Unis"_s);
    // A province named in the display language is stored so that it shows as "California" once
    // English is the display language again.
    prefs->setProvince(u"Californie"_s);
    EXPECT_EQ(prefs->autoFillField(8), u"Californie"_s);
    setDisplayLanguage(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(prefs->autoFillField(8), u"California"_s);
}

// Field 8 gives the free-text province only while no listed province is set; once "Ontario" is set
// it wins over "Bavaria".
TEST_F(AutoFill, TheProvinceFallsBackToTheFreeTextOne)
{
    const auto prefs = manager();
    prefs->setProvinceExt(u"Bavaria"_s);
    EXPECT_EQ(prefs->autoFillField(8), u"Bavaria"_s);
    prefs->setProvince(u"Ontario"_s);
    EXPECT_EQ(prefs->autoFillField(8), u"Ontario"_s);
}

// With nothing set, field 0 is the lone joining space, and field 13 is five empty parts with four
// ", " between them, the empty second address line being left out.
TEST_F(AutoFill, AFreshProfileGivesSeparatorsOnly)
{
    const auto prefs = manager();
    EXPECT_EQ(prefs->autoFillField(0), u" "_s);
    EXPECT_EQ(prefs->autoFillField(13), u", , , , "_s);
    for (int i = 1; i < 13; ++i)
        EXPECT_EQ(prefs->autoFillField(i), u""_s) << i;
    // Outside indexes give an empty text that is not a null string.
    for (int outside : {-1, 14}) {
        EXPECT_EQ(prefs->autoFillField(outside), u""_s);
        EXPECT_FALSE(prefs->autoFillField(outside).isNull());
    }
}
