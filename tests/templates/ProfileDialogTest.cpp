// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "TemplatesTestSupport.h"

#include "QtPrinters.h"

#include "DialogTestSupport.h"
#include "ProfileDialog.h"
#include "Session.h"

#include <Quarvel/PManager.h>
#include <Quarvel/QVDrawer.h>
#include <Quarvel/QVHyperlink.h>

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

// The profile dialog driven from the keyboard; python3's plistlib reads
// what it saved.
class ProfileDialogTest : public TemplatesTest
{
protected:
    void TearDown() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TemplatesTest::TearDown();
    }

    // Puts the focus on the control named `name` and types `text` over what
    // a line edit held.
    static void typeInto(QDialog &dialog, const QString &name, const QString &text)
    {
        auto *control = dialog.findChild<QWidget *>(name);
        ASSERT_TRUE(control) << name.toStdString();
        control->setFocus();
        if (qobject_cast<QLineEdit *>(control)) {
            QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(control, Qt::Key_Delete);
        }
        typeText(control, text);
    }

    static void pressReturn() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

    // Everything isReady() needs, in memory (nothing saved yet).
    static void fillReadyProfile(PManager &prefs)
    {
        prefs.setFirstName(u"Ann"_s);
        prefs.setLastName(u"Lee"_s);
        prefs.setJobTitle(u"Director"_s);
        prefs.setCompany(u"Acme Ltd"_s);
        prefs.setAddress1(u"1 Main Street"_s);
        prefs.setCity(u"Springfield"_s);
        prefs.setCountry(u"United States"_s);
    }
};

// Every field from the first to the last with Tab, Return to accept: the
// store holds what was typed, without the spaces around it, and the names of
// the lists chosen by typing their first letters (a space would open the list).
TEST_F(ProfileDialogTest, KeyboardOnlyFillsEveryFieldAndPlistlibReadsThem)
{
    struct Row
    {
        const char *control;
        QString typed;
        const char *key;
        QString stored;
    };
    const QList<Row> rows = {
        {"firstName", u" Ann "_s, "FirstName", u"Ann"_s},
        {"lastName", u"Lee"_s, "LastName", u"Lee"_s},
        {"jobTitle", u"Director"_s, "JobTitle", u"Director"_s},
        {"company", u"Acme Ltd"_s, "Company", u"Acme Ltd"_s},
        {"address1", u"1 Main Street"_s, "Address1", u"1 Main Street"_s},
        {"address2", u"Suite 4"_s, "Address2", u"Suite 4"_s},
        {"city", u"Springfield"_s, "City", u"Springfield"_s},
        {"province", u"Illi"_s, "Province", u"Illinois"_s},
        {"provinceExt", u"Sangamon"_s, "ProvinceExt", u"Sangamon"_s},
        {"zipCode", u"62701"_s, "ZIPCode", u"62701"_s},
        {"country", u"Cana"_s, "Country", u"Canada"_s},
        {"email", u"ann@example.com"_s, "EMail", u"ann@example.com"_s},
        {"phone", u"+1 (555) 010-0100"_s, "Phone", u"+1 (555) 010-0100"_s},
        {"phoneExt", u"12"_s, "PhoneExt", u"12"_s},
        {"fax", u"555 0101"_s, "Fax", u"555 0101"_s},
        {"website", u"www.example.com"_s, "Website", u"www.example.com"_s},
    };
    Session session;
    ProfileDialog dialog(session);
    showAndActivate(dialog);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row &row = rows.at(i);
        SCOPED_TRACE(row.control);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        ASSERT_EQ(focus->objectName(), QString::fromLatin1(row.control));
        QTest::keyClicks(focus, row.typed);
        QTest::keyClick(focus, i + 1 < rows.size() ? Qt::Key_Tab : Qt::Key_Return);
    }
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());

    const QJsonObject store = readStoreWithPlistlib(session.prefs().userStorePath());
    for (const Row &row : rows)
        EXPECT_EQ(store.value(QLatin1String(row.key)).toString(), row.stored) << row.key;
}

// In French the lists are French; the store keeps the English names, and the
// dialog shows them in French again.
TEST_F(ProfileDialogTest, FrenchNamesAreStoredInEnglish)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    {
        Session session;
        ASSERT_EQ(session.prefs().language(), u"French"_s);
        fillReadyProfile(session.prefs()); // the country is not in the French list: none
        ProfileDialog dialog(session);
        showAndActivate(dialog);
        typeInto(dialog, u"province"_s, u"Québec"_s);
        typeInto(dialog, u"country"_s, u"Allemagne"_s);
        pressReturn();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);

        const QJsonObject store = readStoreWithPlistlib(session.prefs().userStorePath());
        EXPECT_EQ(store.value(u"Country"_s).toString(), u"Germany"_s);
        EXPECT_EQ(store.value(u"Province"_s).toString(), u"Quebec"_s);
    }
    Session session;
    ProfileDialog dialog(session);
    EXPECT_EQ(dialog.findChild<QComboBox *>(u"country"_s)->currentText(), u"Allemagne"_s);
    EXPECT_EQ(dialog.findChild<QComboBox *>(u"province"_s)->currentText(), u"Québec"_s);
}

// A store written by another program, with values the dialog cannot show as
// they are: a number for a name, a name longer than a line edit holds, a
// country in no list while the lists are French. Changing another field
// writes them back unchanged.
TEST_F(ProfileDialogTest, ValuesLeftAloneAreWrittenBackAsTheyWere)
{
    const QString longName(100000, u'x');
    {
        Session probe; // only for the store's path
        const TestSupport::ProcessResult written = PythonSupport::runPython(
            u"import os, plistlib, sys\n"
            "os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)\n"
            "with open(sys.argv[1], 'wb') as f:\n"
            "    plistlib.dump({'FirstName': 12345, 'LastName': sys.argv[2],\n"
            "        'JobTitle': 'Director', 'Company': 'Acme', 'Address1': '1 Main Street',\n"
            "        'City': 'Atlantis City', 'Country': 'Atlantis'}, f)\n"_s,
            {userStoreFile(probe.prefs().userStorePath()), longName});
        ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    }
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    Session session;
    ProfileDialog dialog(session);
    showAndActivate(dialog);
    EXPECT_EQ(dialog.findChild<QComboBox *>(u"country"_s)->currentText(), u"Atlantis"_s);
    typeInto(dialog, u"phone"_s, u"555 0100"_s);
    pressReturn();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);

    const QJsonObject store = readStoreWithPlistlib(session.prefs().userStorePath());
    EXPECT_EQ(store.value(u"Phone"_s).toString(), u"555 0100"_s);
    EXPECT_EQ(store.value(u"FirstName"_s).toInteger(), 12345);
    EXPECT_EQ(store.value(u"LastName"_s).toString(), longName);
    EXPECT_EQ(store.value(u"Country"_s).toString(), u"Atlantis"_s);
}

// What is wrong shows in the drawer, the field red and focused, and nothing
// is saved; once it is put right, Return saves it.
TEST_F(ProfileDialogTest, WrongInputShowsInTheDrawerUntilPutRight)
{
    struct Row
    {
        const char *control;
        QString wrong;
        QString said; // a part of the drawer's message
        const char *key;
        QString right;
    };
    const QList<Row> rows = {
        {"email", u"ann@example"_s, u"not an e-mail address"_s, "EMail", u"ann@example.com"_s},
        {"phone", u"call me"_s, u"not a telephone number"_s, "Phone", u"555 0100"_s},
        {"fax", u"-"_s, u"not a telephone number"_s, "Fax", u"555 0101"_s},
        {"phoneExt", u"12b"_s, u"not a number"_s, "PhoneExt", u"12"_s},
        {"website", u"www example com"_s, u"not a web address"_s, "Website",
         u"https://example.com/ann"_s},
        {"firstName", u"  "_s, u"first name"_s, "FirstName", u"Ann"_s},
        {"address1", QString(), u"address"_s, "Address1", u"2 High Street"_s},
        {"city", QString(), u"city"_s, "City", u"Springfield"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.control);
        Session session;
        fillReadyProfile(session.prefs());
        ProfileDialog dialog(session);
        showAndActivate(dialog);
        auto *drawer = dialog.findChild<QVDrawer *>();
        ASSERT_TRUE(drawer);
        auto *field = dialog.findChild<QLineEdit *>(QString::fromLatin1(row.control));
        ASSERT_TRUE(field);
        const QColor usual = field->palette().color(QPalette::Text);

        typeInto(dialog, field->objectName(), row.wrong);
        pressReturn();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(drawer->isOpen());
        EXPECT_TRUE(drawer->text().contains(row.said)) << drawer->text().toStdString();
        if (!row.wrong.trimmed().isEmpty())
            EXPECT_TRUE(drawer->text().contains(row.wrong)) << drawer->text().toStdString();
        EXPECT_EQ(drawer->targetControl(), field);
        EXPECT_NE(field->palette().color(QPalette::Text), usual);
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_FALSE(QFileInfo::exists(userStoreFile(session.prefs().userStorePath())));

        typeInto(dialog, field->objectName(), row.right);
        pressReturn();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(drawer->isOpen());
        const QJsonObject store = readStoreWithPlistlib(session.prefs().userStorePath());
        EXPECT_EQ(store.value(QLatin1String(row.key)).toString(), row.right);
        QFile::remove(userStoreFile(session.prefs().userStorePath()));
    }
}

// A store that cannot be written (its folder's place taken by a file, which
// stops root too): the reason shows, the dialog stays with what was typed,
// the profile in memory is as before; once the way is clear, Return saves.
TEST_F(ProfileDialogTest, FailedSaveShowsTheReasonAndKeepsWhatWasTyped)
{
    Session session;
    const QString folder = QFileInfo(userStoreFile(session.prefs().userStorePath())).absolutePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
    ASSERT_TRUE(TestSupport::writeFile(folder, "in the way"));
    fillReadyProfile(session.prefs());
    ProfileDialog dialog(session);
    showAndActivate(dialog);
    typeInto(dialog, u"firstName"_s, u"Zoë"_s);
    typeInto(dialog, u"email"_s, u"zoe@example.com"_s);
    pressReturn();

    EXPECT_TRUE(dialog.isVisible());
    const QString status = dialog.findChild<QLabel *>(u"status"_s)->text();
    EXPECT_TRUE(status.contains(folder)) << status.toStdString();
    EXPECT_EQ(dialog.findChild<QLineEdit *>(u"firstName"_s)->text(), u"Zoë"_s);
    EXPECT_EQ(dialog.findChild<QLineEdit *>(u"email"_s)->text(), u"zoe@example.com"_s);
    // Not saved, so not in the profile that fills templates either.
    EXPECT_EQ(session.prefs().firstName(), u"Ann"_s);
    EXPECT_EQ(session.prefs().email(), u""_s);

    ASSERT_TRUE(QFile::remove(folder));
    pressReturn();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const QJsonObject store = readStoreWithPlistlib(session.prefs().userStorePath());
    EXPECT_EQ(store.value(u"FirstName"_s).toString(), u"Zoë"_s);
    EXPECT_EQ(store.value(u"EMail"_s).toString(), u"zoe@example.com"_s);
}

// The help link, reached from the keyboard, explains the profile in the drawer.
TEST_F(ProfileDialogTest, HelpLinkExplainsInTheDrawer)
{
    Session session;
    ProfileDialog dialog(session);
    showAndActivate(dialog);
    auto *help = dialog.findChild<QVHyperlink *>(u"help"_s);
    ASSERT_TRUE(help);
    dialog.findChild<QLineEdit *>(u"website"_s)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), help);
    QTest::keyClick(help, Qt::Key_Space);
    auto *drawer = dialog.findChild<QVDrawer *>();
    EXPECT_TRUE(drawer->isOpen());
    EXPECT_TRUE(drawer->text().contains(u"[YOUR NAME]"_s)) << drawer->text().toStdString();
    EXPECT_TRUE(dialog.isVisible());
}
