// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "TemplatesTestSupport.h"

#include "Session.h"

#include <Quarvel/PManager.h>

using SessionTest = TemplatesTest;

namespace {

QString valueOf(const TemplateFiller::Replacements &values, const QString &placeholder)
{
    for (const TemplateFiller::Replacement &replacement : values) {
        if (replacement.placeholder == placeholder)
            return replacement.value;
    }
    return u"(none)"_s;
}

} // namespace

// The profile joins its parts with commas and spaces whether they are set
// or not; what the application fills in leaves out the empty parts.
TEST_F(SessionTest, ProfileValuesLeaveOutTheEmptyPartsOfAnAddress)
{
    const struct
    {
        const char *name;
        QString address1, city, zipCode, country;
        QString complete;
    } cases[] = {
        {"nothing set", {}, {}, {}, {}, u""_s},
        {"no province", u"12 Square"_s, u"London"_s, u"SW1Y 4JH"_s, u"United Kingdom"_s,
         u"12 Square, London, SW1Y 4JH, United Kingdom"_s},
        {"only a city", {}, u"Lyon"_s, {}, {}, u"Lyon"_s},
        {"no country", u"1 Rue"_s, u"Lyon"_s, u"69001"_s, {}, u"1 Rue, Lyon, 69001"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        Session session;
        session.prefs().setAddress1(row.address1);
        session.prefs().setCity(row.city);
        session.prefs().setZipCode(row.zipCode);
        session.prefs().setCountry(row.country);
        const TemplateFiller::Replacements values = session.profileValues();
        EXPECT_EQ(valueOf(values, u"[YOUR COMPLETE ADDRESS]"_s), row.complete);
        EXPECT_EQ(valueOf(values, u"[VOTRE ADRESSE COMPLETE]"_s), row.complete);
    }
    // A name of spaces alone fills nothing; a first name alone has no
    // trailing space.
    Session session;
    EXPECT_EQ(valueOf(session.profileValues(), u"[YOUR NAME]"_s), QString());
    session.prefs().setFirstName(u"Ada"_s);
    EXPECT_EQ(valueOf(session.profileValues(), u"[YOUR NAME]"_s), u"Ada"_s);
}

// Settings that cannot be written say so; the folders serve this run all
// the same. (A file where the settings' folder should be stops root too.)
TEST_F(SessionTest, SettingsThatCannotBeWrittenSaySo)
{
    ASSERT_TRUE(TestSupport::writeFile(home.filePath(u".config/quarvel"_s), "not a folder"));
    Session session;
    QString error;
    EXPECT_FALSE(session.setCatalogueFolders({templates}, &error));
    EXPECT_TRUE(error.endsWith(u"quarvel-templates.conf cannot be written"_s))
        << error.toStdString();
    EXPECT_EQ(session.catalogueFolders(), QStringList{templates});
    error.clear();
    EXPECT_FALSE(session.setMachineTemplatesFolder(u"/srv/templates"_s, &error));
    EXPECT_FALSE(error.isEmpty());
}
