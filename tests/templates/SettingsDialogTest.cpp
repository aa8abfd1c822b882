// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "TemplatesTestSupport.h"

#include "QtPrinters.h"

#include "DialogTestSupport.h"
#include "ProfileDialog.h"
#include "Session.h"
#include "SettingsDialog.h"
#include "TipsDialog.h"

#include <Quarvel/PManager.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <climits>
#include <functional>

// The settings and the tip of the day, driven from the keyboard.
class SettingsDialogTest : public TemplatesTest
{
protected:
    // Alt+`letter`, sent where the keyboard is.
    static void pressAlt(Qt::Key letter)
    {
        QTest::keyClick(QApplication::focusWidget(), letter, Qt::AltModifier);
    }

    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    static QString status(QDialog &dialog)
    {
        return dialog.findChild<QLabel *>(u"status"_s)->text();
    }

    static QStringList listed(QDialog &dialog)
    {
        QStringList folders;
        const auto *list = dialog.findChild<QListWidget *>(u"catalogueFolders"_s);
        for (int row = 0; row < list->count(); ++row)
            folders.append(list->item(row)->text());
        return folders;
    }

    // Alt+T: "Show a tip of the day at start", checked at first.
    static void turnTipsOff(QDialog &dialog)
    {
        pressAlt(Qt::Key_T);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !dialog.findChild<QCheckBox *>(u"showTips"_s)->isChecked(); }, 20000));
    }

    // Makes the user store's folder impossible to create, for root too.
    static void blockStore(Session &session)
    {
        const QString folder =
            QFileInfo(userStoreFile(session.prefs().userStorePath())).absolutePath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
        ASSERT_TRUE(TestSupport::writeFile(folder, "in the way"));
    }
};

// Tips off, another open mode, no profile on open, one folder added and one
// removed, another machine-wide folder: all from the keyboard, and all there
// for the next run (the store read by plistlib, the folders by a new session).
TEST_F(SettingsDialogTest, KeyboardChangesRoundTripThroughStoreAndSettings)
{
    Session session;
    const QStringList before = session.catalogueFolders();
    ASSERT_FALSE(before.isEmpty());
    SettingsDialog dialog(session);
    showAndActivate(dialog);

    turnTipsOff(dialog);
    pressAlt(Qt::Key_I); // Fill the form from my profile
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !dialog.findChild<QCheckBox *>(u"autofill"_s)->isChecked(); }, 20000));
    pressAlt(Qt::Key_D);
    press(Qt::Key_Down); // Open it in its application
    pressAlt(Qt::Key_S);
    press(Qt::Key_Down);
    press(Qt::Key_Down); // Ask what to do

    pressAlt(Qt::Key_F); // the list: remove its first folder
    press(Qt::Key_Home);
    press(Qt::Key_Delete);
    pressAlt(Qt::Key_N);
    QTest::keyClicks(QApplication::focusWidget(), templates);
    press(Qt::Key_Return); // adds, does not accept
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(listed(dialog), before.mid(1) + QStringList{templates});

    pressAlt(Qt::Key_M);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"/srv/templates/"_s);
    press(Qt::Key_Return);
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << status(dialog).toStdString();

    const QJsonObject store = readStoreWithPlistlib(session.prefs().userStorePath());
    EXPECT_FALSE(store.value(u"ShowTipsOfTheDay"_s).toBool(true));
    EXPECT_EQ(store.value(u"AutofillOnOpen"_s).toInt(-1), 1);
    EXPECT_EQ(store.value(u"DocumentOpenMode"_s).toInt(-1), 1);
    EXPECT_EQ(store.value(u"SpreadSheetOpenMode"_s).toInt(-1), 2);

    Session next;
    EXPECT_EQ(next.catalogueFolders(), before.mid(1) + QStringList{templates});
    EXPECT_EQ(next.machineTemplatesFolder(), u"/srv/templates"_s);
    EXPECT_FALSE(TipsDialog::showsAtStart(next));
    EXPECT_EQ(SettingsDialog::documentOpenMode(next.prefs()),
              SettingsDialog::OpenMode::OpenInDefaultApplication);
    EXPECT_EQ(SettingsDialog::spreadSheetOpenMode(next.prefs()), SettingsDialog::OpenMode::Ask);
    EXPECT_FALSE(SettingsDialog::autofillsOnOpen(next.prefs()));
}

// A folder that cannot be added says why and leaves the list as it was; so
// does OK with such a folder still typed.
TEST_F(SettingsDialogTest, FoldersThatCannotBeAddedSayWhy)
{
    const QString file = home.filePath(u"notes.txt"_s);
    ASSERT_TRUE(TestSupport::writeFile(file, "not a folder"));
    struct Row
    {
        const char *name;
        QString typed;
        QString said;
    };
    const QList<Row> rows = {
        {"nothing", QString(), u"Type the path"_s},
        {"relative", u"templates"_s, u"not a full path"_s},
        {"missing", home.filePath(u"nowhere"_s), u"does not exist"_s},
        {"file", file, u"is a file"_s},
        {"twice", templates + u"/"_s, u"in the list already"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Session session;
        session.setCatalogueFolders({templates});
        for (bool accepting : {false, true}) {
            if (accepting && row.typed.isEmpty())
                continue; // with nothing typed, OK just accepts
            SettingsDialog dialog(session);
            showAndActivate(dialog);
            pressAlt(Qt::Key_N);
            QTest::keyClicks(QApplication::focusWidget(), row.typed);
            if (accepting)
                dialog.accept(); // as a click on OK
            else
                pressAlt(Qt::Key_A);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !status(dialog).isEmpty(); }, 20000));
            EXPECT_TRUE(status(dialog).contains(row.said)) << status(dialog).toStdString();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(listed(dialog), QStringList{templates});
            EXPECT_EQ(QApplication::focusWidget(), dialog.findChild<QLineEdit *>(u"newFolder"_s));
            EXPECT_EQ(dialog.findChild<QLineEdit *>(u"newFolder"_s)->text(), row.typed);
        }
        EXPECT_EQ(session.catalogueFolders(), QStringList{templates});
    }
}

// A store that cannot be written: the reason shows, the dialog stays, and the
// settings in memory (which a later save would write) are as before.
TEST_F(SettingsDialogTest, FailedSaveShowsTheReason)
{
    Session session;
    blockStore(session);
    const QStringList folders = session.catalogueFolders();
    SettingsDialog dialog(session);
    showAndActivate(dialog);
    turnTipsOff(dialog);
    pressAlt(Qt::Key_N);
    QTest::keyClicks(QApplication::focusWidget(), templates);
    press(Qt::Key_Return); // adds
    press(Qt::Key_Return); // accepts
    EXPECT_TRUE(status(dialog).contains(u"could not be saved"_s)) << status(dialog).toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(session.prefs().showTipsOfTheDay());
    EXPECT_EQ(session.catalogueFolders(), folders);
    EXPECT_EQ(listed(dialog), folders + QStringList{templates});
}

// An open mode this version does not know reads as the default and stays in
// the store when the user changes something else.
TEST_F(SettingsDialogTest, UnknownOpenModeIsKept)
{
    Session session;
    session.prefs().setDocumentOpenMode(7);
    EXPECT_EQ(SettingsDialog::documentOpenMode(session.prefs()),
              SettingsDialog::OpenMode::ShowNothing);
    SettingsDialog dialog(session);
    showAndActivate(dialog);
    turnTipsOff(dialog);
    press(Qt::Key_Return);
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << status(dialog).toStdString();
    const QJsonObject store = readStoreWithPlistlib(session.prefs().userStorePath());
    EXPECT_EQ(store.value(u"DocumentOpenMode"_s).toInt(), 7);
    EXPECT_FALSE(store.value(u"ShowTipsOfTheDay"_s).toBool(true));
}

// Each showing steps the stored tip on, from the first on a fresh store,
// wrapping after the last; each run reads the store of the one before.
TEST_F(SettingsDialogTest, EachShowingStepsTheTipAndWraps)
{
    const QStringList tips = TipsDialog::tips();
    ASSERT_GE(tips.size(), 8);
    QString storePath;
    for (qsizetype showing = 0; showing <= tips.size(); ++showing) {
        SCOPED_TRACE(showing);
        Session session;
        storePath = session.prefs().userStorePath();
        ASSERT_TRUE(TipsDialog::showsAtStart(session));
        TipsDialog dialog(session);
        showAndActivate(dialog);
        EXPECT_EQ(dialog.findChild<QLabel *>(u"tip"_s)->text(), tips.at(showing % tips.size()));
        press(Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    }
    const QJsonObject store = readStoreWithPlistlib(storePath);
    EXPECT_EQ(store.value(u"CurrentTipOfTheDayID"_s).toInt(-1), 0);
}

// Next and Previous (wrapping both ways) store the tip they show; the check
// box stops the tips at start.
TEST_F(SettingsDialogTest, NextPreviousAndShowAtStartFromTheKeyboard)
{
    const QStringList tips = TipsDialog::tips();
    Session session;
    TipsDialog dialog(session);
    showAndActivate(dialog);
    auto *tip = dialog.findChild<QLabel *>(u"tip"_s);
    ASSERT_EQ(tip->text(), tips.first());
    pressAlt(Qt::Key_N);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip->text() == tips.at(1); }, 20000));
    pressAlt(Qt::Key_P);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip->text() == tips.first(); }, 20000));
    pressAlt(Qt::Key_P);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip->text() == tips.last(); }, 20000));
    pressAlt(Qt::Key_N);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip->text() == tips.first(); }, 20000));
    pressAlt(Qt::Key_P);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip->text() == tips.last(); }, 20000));
    pressAlt(Qt::Key_S);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !dialog.findChild<QCheckBox *>(u"showAtStart"_s)->isChecked(); }, 20000));
    press(Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());

    const QJsonObject store = readStoreWithPlistlib(session.prefs().userStorePath());
    EXPECT_EQ(store.value(u"CurrentTipOfTheDayID"_s).toInt(-1), tips.size() - 1);
    EXPECT_FALSE(store.value(u"ShowTipsOfTheDay"_s).toBool(true));
    Session next;
    EXPECT_FALSE(TipsDialog::showsAtStart(next));
}

// A stored tip number out of range (another version's, or edited by hand)
// shows a tip all the same and stores one in range.
TEST_F(SettingsDialogTest, OutOfRangeTipNumbersWrap)
{
    const QStringList tips = TipsDialog::tips();
    for (const qint32 stored : {INT_MIN, -2, qint32(tips.size()), INT_MAX}) {
        SCOPED_TRACE(stored);
        Session session;
        session.prefs().setCurrentTipOfTheDayID(stored);
        TipsDialog dialog(session);
        EXPECT_TRUE(tips.contains(dialog.findChild<QLabel *>(u"tip"_s)->text()));
        const qint32 now = session.prefs().currentTipOfTheDayID();
        EXPECT_GE(now, 0);
        EXPECT_LT(now, tips.size());
    }
}

// In every dialog, each control that Tab reaches has a name for tests and one for screen
// readers, and no two mnemonics clash.
TEST_F(SettingsDialogTest, ControlsAreNamedAndMnemonicsUnique)
{
    Session session;
    const QList<std::function<QDialog *()>> makers = {
        [&] { return new ProfileDialog(session); },
        [&] { return new SettingsDialog(session); },
        [&] { return new TipsDialog(session); },
    };
    for (const auto &make : makers) {
        std::unique_ptr<QDialog> dialog(make());
        SCOPED_TRACE(dialog->metaObject()->className());
        QStringList mnemonics;
        const auto noteMnemonic = [&](const QString &text) {
            const qsizetype at = text.indexOf(u'&');
            if (at >= 0 && at + 1 < text.size())
                mnemonics.append(text.at(at + 1).toLower());
        };
        for (QWidget *widget : dialog->findChildren<QWidget *>()) {
            if (auto *label = qobject_cast<QLabel *>(widget); label && label->buddy())
                noteMnemonic(label->text());
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                noteMnemonic(button->text());
            if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(dialog.get()))
                continue;
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->metaObject()->className();
            EXPECT_FALSE(widget->objectName().isEmpty()) << widget->accessibleName().toStdString();
        }
        QStringList unique = mnemonics;
        unique.removeDuplicates();
        EXPECT_EQ(unique.size(), mnemonics.size()) << mnemonics.join(u' ').toStdString();
    }
}
