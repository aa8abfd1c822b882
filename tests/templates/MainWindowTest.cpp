// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "DialogTestSupport.h"
#include "LoopbackHttpServer.h"
#include "TemplatesTestSupport.h"

#include "FillDialog.h"
#include "MainWindow.h"
#include "ProfileDialog.h"
#include "Session.h"
#include "TemplateDocument.h"
#include "TemplatePreview.h"

#include <Quarvel/PManager.h>
#include <Quarvel/QVCatalogue.h>
#include <Quarvel/QVCatalogueModel.h>
#include <Quarvel/QVHyperlink.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

namespace {

// Upper bound for each wait below. QTest::qWaitFor returns as soon as its condition holds, so the
// long bound only costs time when a test is already failing.
constexpr int kWaitMs = 30000;

// The main window tested as a person uses it, by keys and clicks. It builds on TemplatesTest's
// home, templates folder, environment and sealTemplate. Each test makes its own Session and
// MainWindow, and some make two in turn to see what the first leaves behind for the second.
class MainWindowTest : public TemplatesTest
{
protected:
    // Three templates of different formats and categories.
    void sealSamples()
    {
        // The invoice is a real docx with two paragraphs. It holds one profile placeholder, [YOUR
        // NAME], and two client ones. "invo" and "payment" match only this template, which the
        // search tests rely on.
        sealTemplate(u"invoice.qvd"_s,
                     makeDocx(home.path(), {u"Invoice from [YOUR NAME]"_s,
                                            u"To [CLIENT NAME], [CLIENT ADDRESS]"_s}),
                     u"invoice.docx"_s, 1, u"Billing"_s, u"invoice payment"_s);
        // Plain text whose keywords hold "thanks", the one word LogsTheSearchOnceItSettles types.
        // It has [YOUR NAME] but, with no profile set, nothing to fill it from.
        sealTemplate(u"letter.qvd"_s,
                     "Dear [CLIENT NAME],\nThank you for your order.\n[YOUR NAME]\n",
                     u"thank-you.txt"_s, 2, u"Business Letters"_s, u"thanks order"_s);
        // RTF in a category with an accent, "Société". It gives the category list its last entry
        // and the accent-blind search its one match for "SOCIETE".
        sealTemplate(u"devis.qvd"_s, "{\\rtf1\\ansi Devis pour [CLIENT NAME]\\par}", u"devis.rtf"_s,
                     3, u"Société"_s, u"devis offre"_s);
    }

    // A window on the templates folder, its catalogue brought up to date.
    std::unique_ptr<MainWindow> openWindow(Session &session)
    {
        // Only the fixture's folder is catalogued. Row counts therefore come from what the test
        // sealed and nothing else: three after sealSamples, none when nothing was sealed.
        session.overrideCatalogueFolders({templates});
        auto window = std::make_unique<MainWindow>(session);
        showAndActivate(*window);
        // The spy is made before the refresh is started, so a refreshFinished sent early is still
        // counted.
        QSignalSpy finished(&window->catalogueModel(), &QVCatalogueModel::refreshFinished);
        window->refreshCatalogue();
        // Both waits are needed: the model may still be loading rows after the refresh has
        // reported its end. These are EXPECTs and not ASSERTs because gtest's ASSERT macros can
        // only be used in functions that return void.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, kWaitMs));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !window->catalogueModel().isLoading(); }, kWaitMs));
        // Ownership passes to the test. The window lives until the test's scope ends, before the
        // fixture's TearDown.
        return window;
    }

    // Each of these helpers looks up a child by object name and returns nullptr when none exists.
    // The callers dereference the result without checking it.
    static QTableView *table(MainWindow &window)
    {
        return window.findChild<QTableView *>(u"templates"_s);
    }
    static QLineEdit *search(MainWindow &window)
    {
        return window.findChild<QLineEdit *>(u"search"_s);
    }
    // The label is shown only while the catalogue has something to tell, such as being empty or a
    // search finding nothing.
    static bool showsMessage(MainWindow &window)
    {
        return window.findChild<QLabel *>(u"catalogueMessage"_s)->isVisible();
    }
    static QString statusText(MainWindow &window)
    {
        return window.findChild<QLabel *>(u"status"_s)->text();
    }
};

} // namespace

// Start, type a search, go down to the result: its text shows, the profile's
// placeholder filled with the profile's value, the client's still empty.
TEST_F(MainWindowTest, SearchSelectAndPreviewAsAPersonWould)
{
    sealSamples();
    Session session;
    session.prefs().setFirstName(u"Ada"_s);
    session.prefs().setLastName(u"Lovelace"_s);
    const auto window = openWindow(session);
    // Three rows, one for each sealSamples template.
    EXPECT_EQ(window->catalogueModel().rowCount(), 3) << statusText(*window).toStdString();
    EXPECT_FALSE(showsMessage(*window));

    // The categories, each once (with its count), and "All" first.
    const auto *categories = window->findChild<QListWidget *>(u"categories"_s);
    // Four entries are "All" plus the three distinct categories, Billing, Business Letters and
    // Société. The last of them sits at index 3.
    ASSERT_TRUE(QTest::qWaitFor([&] { return categories->count() == 4; }, kWaitMs));
    EXPECT_EQ(categories->item(3)->text(), u"Société (1)"_s);

    // Ctrl+F takes focus to the search field.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(search(*window)->hasFocus());
    QTest::keyClicks(search(*window), u"invo"_s);
    // The search is applied while rows load, so a count of one read mid-load would prove nothing.
    // The wait also requires loading to be over.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !window->catalogueModel().isLoading() &&
                   window->catalogueModel().rowCount() == 1;
        },
        kWaitMs));
    // Made before the key press, so the document load caused by the selection is caught.
    QSignalSpy loaded(window.get(), &MainWindow::documentLoaded);
    // Down in the search field moves focus into the results and selects the first row, which
    // starts loading its document.
    QTest::keyClick(search(*window), Qt::Key_Down);
    EXPECT_TRUE(table(*window)->hasFocus());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kWaitMs));

    const TemplateDocument &document = window->currentDocument();
    ASSERT_TRUE(document.isValid()) << document.errorString.toStdString();
    EXPECT_EQ(document.documentName, u"invoice.docx"_s);
    EXPECT_EQ(document.format, TemplateFiller::Docx);
    const auto *preview = window->findChild<TemplatePreview *>(u"preview"_s);
    // [YOUR NAME] is filled from the profile's first and last names joined by a space, "Ada" +
    // "Lovelace" giving "Ada Lovelace". The client placeholders stay as written.
    EXPECT_TRUE(preview->toPlainText().contains(u"Invoice from Ada Lovelace"_s))
        << preview->toPlainText().toStdString();
    EXPECT_TRUE(preview->toPlainText().contains(u"To [CLIENT NAME], [CLIENT ADDRESS]"_s));
    // Filled and empty placeholders are reported separately. Empty ones keep their order in the
    // text: name, then address.
    EXPECT_EQ(preview->filledPlaceholders(), QStringList{u"[YOUR NAME]"_s});
    EXPECT_EQ(preview->emptyPlaceholders(),
              (QStringList{u"[CLIENT NAME]"_s, u"[CLIENT ADDRESS]"_s}));
    EXPECT_TRUE(window->findChild<QPushButton *>(u"fill"_s)->isEnabled());

    // Accents and case aside; a search that finds nothing says so.
    search(*window)->clear();
    // Upper case and no accent still match the category "Société", so one row is expected.
    QTest::keyClicks(search(*window), u"SOCIETE"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !window->catalogueModel().isLoading() &&
                   window->catalogueModel().rowCount() == 1;
        },
        kWaitMs));
    // The field now reads "SOCIETE nothing-like-this". No template matches it, which brings up the
    // message.
    QTest::keyClicks(search(*window), u" nothing-like-this"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsMessage(*window); }, kWaitMs));
    EXPECT_TRUE(
        window->findChild<QLabel *>(u"catalogueMessage"_s)->text().contains(u"No template"_s));
}

// The search a person settles on goes into the usage log, not each keystroke.
TEST_F(MainWindowTest, LogsTheSearchOnceItSettles)
{
    sealSamples();
    Session session;
    const auto window = openWindow(session);
    // Six keystrokes, "t", "th" and so on up to "thanks". Each prefix briefly stands as the
    // search.
    QTest::keyClicks(search(*window), u"thanks"_s);
    const auto searchEvents = [&] {
        QVariantList found;
        for (const QVariant &event : session.prefs().userEvents()) {
            if (event.toMap().value(u"Name"_s) == u"DocSearch"_s)
                found.append(event);
        }
        return found;
    };
    // Once the first DocSearch event appears, exactly one must exist, and it must hold the whole
    // word. Any logged prefix would make the count larger than one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !searchEvents().isEmpty(); }, kWaitMs));
    const QVariantList events = searchEvents();
    ASSERT_EQ(events.size(), 1);
    const QVariantMap event = events.constFirst().toMap();
    EXPECT_EQ(event.value(u"SearchQuery"_s), u"thanks"_s);
    // One result, because only the letter's keywords contain "thanks".
    EXPECT_EQ(event.value(u"SearchResult"_s).toInt(), 1);
}

TEST_F(MainWindowTest, AnEmptyCatalogueSaysHowToAddTemplates)
{
    // Nothing is sealed, so the catalogued folder is empty.
    Session session;
    const auto window = openWindow(session);
    EXPECT_EQ(window->catalogueModel().rowCount(), 0);
    ASSERT_TRUE(showsMessage(*window));
    const QString message = window->findChild<QLabel *>(u"catalogueMessage"_s)->text();
    EXPECT_TRUE(message.contains(u"No templates yet"_s)) << message.toStdString();
    // The message is rich text, so the folder path appears HTML-escaped and is compared in that
    // form.
    EXPECT_TRUE(message.contains(templates.toHtmlEscaped())) << message.toStdString();
    EXPECT_TRUE(window->findChild<QWidget *>(u"getTemplatesLink"_s)->isVisible());
    EXPECT_TRUE(window->findChild<QWidget *>(u"settingsLink"_s)->isVisible());
}

// A file that is no template the passphrase opens is listed with its
// reason; the others are all there. A template the passphrase of this run
// does not open says so when selected, and is left as it was.
TEST_F(MainWindowTest, WhatCannotBeOpenedSaysWhyAndNothingIsLost)
{
    // Four files are sealed, one with another passphrase. Three can be listed, and one is counted
    // as unreadable.
    sealSamples();
    sealTemplate(u"other.qvd"_s, "Sealed with another passphrase", u"other.txt"_s, 2,
                 u"Business Letters"_s, u"other"_s, u"another passphrase"_s);
    {
        // This first window, and its session, are gone before the second session is made with
        // another passphrase.
        Session session;
        const auto window = openWindow(session);
        EXPECT_EQ(window->catalogueModel().rowCount(), 3);
        EXPECT_TRUE(statusText(*window).contains(u"Files that could not be read: 1."_s))
            << statusText(*window).toStdString();
        EXPECT_TRUE(window->findChild<QPushButton *>(u"unreadableDetails"_s)->isVisible());
    }

    const QByteArray before = TestSupport::readAll(QDir(templates).filePath(u"letter.qvd"_s));
    // The second session takes its passphrase from this variable. It is a different one from the
    // catalogue's.
    environment.set("QUARVEL_PASSPHRASE", u"not the catalogue's"_s);
    Session session;
    // No refreshCatalogue is called on this window, so its three rows can only come from what the
    // first window left in the index.
    session.overrideCatalogueFolders({templates});
    MainWindow window(session);
    window.show();
    // The rows the index knows show without a refresh.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.catalogueModel().rowCount() == 3; }, kWaitMs));
    QSignalSpy loaded(&window, &MainWindow::documentLoaded);
    table(window)->setFocus();
    // rowOfPath maps a template's path to its row in the model. This selection starts loading the
    // letter.
    table(window)->selectRow(
        window.catalogueModel().rowOfPath(QDir(templates).filePath(u"letter.qvd"_s)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kWaitMs));
    EXPECT_FALSE(window.currentDocument().isValid());
    EXPECT_TRUE(window.currentDocument().wrongPassphrase);
    const auto *preview = window.findChild<TemplatePreview *>(u"preview"_s);
    EXPECT_TRUE(preview->toPlainText().contains(u"wrong passphrase"_s))
        << preview->toPlainText().toStdString();
    EXPECT_FALSE(window.findChild<QPushButton *>(u"fill"_s)->isEnabled());
    // A failed open leaves the file byte for byte as it was.
    EXPECT_EQ(TestSupport::readAll(QDir(templates).filePath(u"letter.qvd"_s)), before);
}

// Closing the window while the catalogue is being read stops the refresh;
// what was read stays in the index, and the next refresh completes it.
TEST_F(MainWindowTest, ClosingDuringARefreshStopsItCleanly)
{
    // 3000 templates make the refresh long enough for the window to be closed while it is still
    // running.
    for (int i = 0; i < 3000; ++i)
        sealTemplate(u"many/t%1.qvd"_s.arg(i), "Dear [CLIENT NAME]", u"t%1.txt"_s.arg(i));
    {
        Session session;
        session.overrideCatalogueFolders({templates});
        MainWindow window(session);
        window.show();
        QSignalSpy progress(&window.catalogueModel(), &QVCatalogueModel::refreshProgress);
        window.refreshCatalogue();
        // refreshCatalogue returns while the work goes on. The model reports it as still
        // refreshing.
        ASSERT_TRUE(window.catalogueModel().isRefreshing());
        // Waiting for the first progress report ensures some entries were read before the close.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !progress.isEmpty(); }, kWaitMs));
        window.close();
    }
    // A catalogue opened on the same index, found through the environment, after the window and
    // session have been destroyed.
    QVCatalogue catalogue(QString::fromLocal8Bit(qgetenv("QUARVEL_TEMPLATES_INDEX")));
    catalogue.setFolders({templates});
    catalogue.setPassphrase(QString::fromLatin1(kPassphrase));
    // The index stopped halfway still opens without error.
    EXPECT_EQ(catalogue.errorString(), QString());
    const QVCatalogue::RefreshReport report = catalogue.refresh();
    EXPECT_TRUE(report.completed) << report.errorString.toStdString();
    // The next refresh completes and lists every sealed template.
    EXPECT_EQ(catalogue.entries().size(), 3000);
}

// The whole job with the keyboard alone: find a template, open the fill
// form, type the client's name, save; python-docx reads the values back.
TEST_F(MainWindowTest, FromSearchToASavedDocumentWithTheKeyboardAlone)
{
    sealSamples();
    Session session;
    session.prefs().setFirstName(u"Ada"_s);
    session.prefs().setLastName(u"Lovelace"_s);
    const QString myFiles = home.filePath(u"Documents"_s);
    // The fill dialog saves into this folder.
    session.prefs().setMyFilesPath(myFiles);
    const auto window = openWindow(session);
    // Sends a key to whatever widget has focus, as a keyboard user would. This checks that focus
    // moves where it should.
    const auto press = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    };

    press(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"payment"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !window->catalogueModel().isLoading() &&
                   window->catalogueModel().rowCount() == 1;
        },
        kWaitMs));
    QSignalSpy loaded(window.get(), &MainWindow::documentLoaded);
    // Return in the search field moves to the results with the first row selected.
    press(Qt::Key_Return); // to the results, the first selected
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kWaitMs));
    // Ctrl+Return opens the fill dialog on the loaded template.
    press(Qt::Key_Return, Qt::ControlModifier); // Fill Template…
    FillDialog *dialog = nullptr;
    // findChild gives nullptr until the dialog exists. The lambda stores what it finds so the test
    // can use it afterwards.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (dialog = window->findChild<FillDialog *>()) && dialog->isVisible(); },
        kWaitMs));
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));

    // The profile's name first, then the client's fields.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Focus starts on the profile's field, already holding "Ada Lovelace". One Tab leads
            // to the client name, another to the address.
            return QApplication::focusWidget() &&
                   QApplication::focusWidget()->objectName() == u"field:[YOUR NAME]"_s;
        },
        kWaitMs));
    press(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), u"Charles Babbage"_s);
    press(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), u"Marylebone"_s);
    // Back to the client name field, so Return is pressed from a field and not from a button. The
    // save still happens.
    press(Qt::Key_Backtab);
    press(Qt::Key_Return);
    // The saved document keeps the name the template stores, invoice.docx, inside My Files.
    const QString saved = QDir(myFiles).filePath(u"invoice.docx"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(saved); }, kWaitMs))
        << dialog->findChild<QLabel *>(u"status"_s)->text().toStdString();
    // All three placeholders are filled: the profile's value unchanged, and the two typed values
    // in the order of the document.
    EXPECT_EQ(docxText(saved), u"Invoice from Ada Lovelace\nTo Charles Babbage, Marylebone"_s);
    press(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, kWaitMs));
}

// A profile saved in its dialog fills the preview anew.
TEST_F(MainWindowTest, TheProfileEditedFillsThePreviewAnew)
{
    sealSamples();
    Session session;
    const auto window = openWindow(session);
    QSignalSpy loaded(window.get(), &MainWindow::documentLoaded);
    table(*window)->setFocus();
    table(*window)->selectRow(
        window->catalogueModel().rowOfPath(QDir(templates).filePath(u"letter.qvd"_s)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kWaitMs));
    const auto *preview = window->findChild<TemplatePreview *>(u"preview"_s);
    // The letter's [YOUR NAME] has no profile value yet, so nothing counts as filled.
    EXPECT_TRUE(preview->filledPlaceholders().isEmpty());

    // Ctrl+Shift+P opens the profile dialog. The test then changes the preferences directly,
    // rather than through the dialog's fields.
    QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    ProfileDialog *dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (dialog = window->findChild<ProfileDialog *>()) && dialog->isVisible(); },
        kWaitMs));
    session.prefs().setFirstName(u"Grace"_s);
    session.prefs().setLastName(u"Hopper"_s);
    QString error;
    ASSERT_TRUE(session.saveProfile(&error)) << error.toStdString();
    // Checked at once, with no wait: saving the profile updates the preview before saveProfile
    // returns.
    EXPECT_EQ(preview->filledPlaceholders(), QStringList{u"[YOUR NAME]"_s});
    EXPECT_TRUE(preview->toPlainText().contains(u"Grace Hopper"_s));
}

// In a dark palette the links, the legend and the preview's marks stay
// readable: light link colours, the palette's text, translucent marks.
TEST_F(MainWindowTest, ReadableInADarkPalette)
{
    sealSamples();
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    // The palette belongs to the whole application. The guard puts the light one back even when an
    // ASSERT leaves the test early, so later tests do not inherit it.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(light); });
    Session session;
    session.prefs().setFirstName(u"Ada"_s);
    const auto window = openWindow(session);
    // Set after the window exists, so it is a change the window must follow. processEvents lets
    // the widgets receive that change.
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();

    // QColor lightness runs from 0 to 255. Above 150 stays readable on the dark window colour,
    // whose lightness is 0x30.
    const auto lightness = [](const QColor &colour) { return colour.lightness(); };
    for (const QString &name : {u"getTemplatesLink"_s, u"settingsLink"_s}) {
        SCOPED_TRACE(name.toStdString());
        const auto *link = window->findChild<QVHyperlink *>(name);
        EXPECT_GT(lightness(link->linkColor()), 150);
        EXPECT_GT(lightness(link->visitedLinkColor()), 150);
    }
    bool legendTextSeen = false;
    // Only legend labels with text are checked. Labels with empty text are skipped.
    for (const QLabel *item : window->findChild<QWidget *>(u"legend"_s)->findChildren<QLabel *>()) {
        if (item->text().isEmpty())
            continue;
        legendTextSeen = true;
        EXPECT_GT(lightness(item->palette().color(QPalette::WindowText)), 150)
            << item->text().toStdString();
    }
    EXPECT_TRUE(legendTextSeen);

    // The marks are translucent over the base; the text keeps the palette's.
    QSignalSpy loaded(window.get(), &MainWindow::documentLoaded);
    table(*window)->selectRow(
        window->catalogueModel().rowOfPath(QDir(templates).filePath(u"letter.qvd"_s)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kWaitMs));
    auto *preview = window->findChild<TemplatePreview *>(u"preview"_s);
    QTextCursor cursor(preview->document());
    // QTextCursor::charFormat gives the format of the character before the cursor. Index + 1
    // therefore reads the format of the "A" in the filled "Ada".
    cursor.setPosition(preview->toPlainText().indexOf(u"Ada"_s) + 1);
    const QTextCharFormat mark = cursor.charFormat();
    // An alpha below 160 of 255 leaves the base colour showing through the mark.
    EXPECT_LT(mark.background().color().alpha(), 160);
    // No foreground of its own, so the filled text is drawn in the palette's text colour.
    EXPECT_FALSE(mark.hasProperty(QTextFormat::ForegroundBrush));

    // Back in the light palette, the library's own blue.
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    // Once the palette is light again, the links go back to pure blue.
    EXPECT_EQ(window->findChild<QVHyperlink *>(u"getTemplatesLink"_s)->linkColor(),
              QColor(0x00, 0x00, 0xff));
}

// A pack got from the window's Get Templates joins the catalogue: the list
// grows without the user refreshing.
TEST_F(MainWindowTest, APackGotFromTheWindowJoinsTheCatalogue)
{
    // A zip of two envelopes, written by Python's zipfile.
    const QString staging = home.filePath(u"staging"_s);
    // sealTemplate writes into `templates`, so the staging folder is swapped in for the two pack
    // members and then swapped back.
    const QString previous = templates;
    templates = staging;
    QDir().mkpath(staging);
    sealTemplate(u"offer.qvd"_s, "Offer for [CLIENT NAME]", u"offer.txt"_s, 3, u"Sales"_s,
                 u"offer"_s);
    sealTemplate(u"order.qvd"_s, "Order from [CLIENT NAME]", u"order.txt"_s, 1, u"Sales"_s,
                 u"order"_s);
    templates = previous;
    const QString zip = home.filePath(u"pack.zip"_s);
    // Stores both envelopes at the zip's root under their bare names.
    const TestSupport::ProcessResult zipped =
        runOfficePython(u"import sys, zipfile, os\n"
                        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                        "    for name in ('offer.qvd', 'order.qvd'):\n"
                        "        z.write(os.path.join(sys.argv[2], name), name)\n"_s,
                        {zip, staging});
    ASSERT_EQ(zipped.exitCode, 0) << zipped.err.toStdString();
    TestSupport::LoopbackHttpServer server;
    server.setAnswer("/pack.zip", TestSupport::HttpAnswer{.body = TestSupport::readAll(zip)});

    // The three samples go to the fixture folder and the pack goes to the user's folder, which is
    // why both are catalogued.
    sealSamples();
    Session session;
    // The catalogue shows the user's templates folder, where packs go.
    QDir().mkpath(session.userTemplatesFolder());
    session.setCatalogueFolders({templates, session.userTemplatesFolder()});
    auto window = std::make_unique<MainWindow>(session);
    showAndActivate(*window);
    QSignalSpy finished(&window->catalogueModel(), &QVCatalogueModel::refreshFinished);
    window->refreshCatalogue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->catalogueModel().rowCount() == 3; }, kWaitMs));

    // Ctrl+G opens Get Templates.
    QTest::keyClick(window.get(), Qt::Key_G, Qt::ControlModifier);
    QDialog *dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The dialog is looked up as a plain QDialog and recognised by its address field.
            dialog = window->findChild<QDialog *>();
            return dialog && dialog->isVisible() && dialog->findChild<QLineEdit *>(u"address"_s);
        },
        kWaitMs));
    auto *address = dialog->findChild<QLineEdit *>(u"address"_s);
    address->setFocus();
    QTest::keyClicks(address, server.url(u"/pack.zip"_s).toString());
    QTest::keyClick(address, Qt::Key_Return);
    // Three samples plus two pack members. The count reaches five with no refresh started by the
    // test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->catalogueModel().rowCount() == 5; }, kWaitMs))
        << dialog->findChild<QLabel *>(u"status"_s)->text().toStdString();
    // The pack lands in a folder named after the file it came from, "pack" from pack.zip. A row
    // index of 0 or more means the new template is listed.
    EXPECT_GE(window->catalogueModel().rowOfPath(
                  QDir(session.userTemplatesFolder()).filePath(u"pack/offer.qvd"_s)),
              0);
}

// Without QUARVEL_PASSPHRASE the passphrase is asked for once per run; one
// that opens none of the templates says so, and another can be typed.
TEST_F(MainWindowTest, AsksForThePassphraseOnceAndAgainWhenItIsWrong)
{
    sealSamples();
    // Without this variable the session has no passphrase and must ask for one.
    environment.unset("QUARVEL_PASSPHRASE");
    Session session;
    session.overrideCatalogueFolders({templates});
    MainWindow window(session);
    showAndActivate(window);
    int asked = 0;
    // Types `passphrase` into the dialog once it shows (it runs its own
    // event loop, as a modal dialog does).
    const auto answerWith = [&](const QString &passphrase) {
        // A zero-delay timer queued before the dialog opens. The modal dialog's own event loop
        // runs it, and it waits for that dialog before typing.
        QTimer::singleShot(0, &window, [&asked, passphrase] {
            QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, kWaitMs);
            QWidget *dialog = QApplication::activeModalWidget();
            auto *field = dialog->findChild<QLineEdit *>(u"passphrase"_s);
            ++asked;
            QTest::keyClicks(field, passphrase);
            QTest::keyClick(field, Qt::Key_Return);
        });
    };

    answerWith(u"a wrong one"_s);
    QSignalSpy finished(&window.catalogueModel(), &QVCatalogueModel::refreshFinished);
    window.refreshCatalogue();
    // One answer, already given by the time refreshCatalogue returns: the question is asked and
    // answered within that call.
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, kWaitMs));
    // The index learnt nothing from files it could not open...
    EXPECT_EQ(window.catalogueModel().lastRefreshReport().unreadable.size(), 3);

    EXPECT_TRUE(statusText(window).contains(u"The passphrase opens none of them"_s))
        << statusText(window).toStdString();

    // ...and the right one, typed after Templates, Change Passphrase.
    answerWith(QString::fromLatin1(kPassphrase));
    // The action asks again and starts a second refresh, which the wait on two refreshFinished
    // signals follows.
    window.findChild<QAction *>(u"changePassphrase"_s)->trigger();
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 2; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.catalogueModel().rowCount() == 3; }, kWaitMs));
    QSignalSpy loaded(&window, &MainWindow::documentLoaded);
    table(window)->selectRow(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kWaitMs));
    EXPECT_TRUE(window.currentDocument().isValid());
    // Still two: opening a template with the right passphrase asks for nothing more.
    EXPECT_EQ(asked, 2);
}

// The window opens as the user left it: its size and its panes.
TEST_F(MainWindowTest, OpensAsTheUserLeftIt)
{
    QList<int> panes;
    {
        Session session;
        MainWindow window(session);
        showAndActivate(window);
        window.resize(900, 640);
        auto *splitter = window.findChild<QSplitter *>(u"splitter"_s);
        // The splitter may adjust the sizes asked for to fit its width. The sizes it actually
        // took, read after processEvents, are the ones expected back.
        splitter->setSizes({300, 300, 300});
        QCoreApplication::processEvents();
        panes = splitter->sizes();
        // Closed and then destroyed with its session at the end of the block, so the next window
        // can only learn its size and panes from what was stored.
        window.close();
    }
    Session session;
    MainWindow window(session);
    showAndActivate(window);
    EXPECT_EQ(window.size(), QSize(900, 640));
    EXPECT_EQ(window.findChild<QSplitter *>(u"splitter"_s)->sizes(), panes);
}

// A template that others wrote may hold megabytes of text and placeholders:
// the preview shows its beginning, and says so, rather than hold the window.
TEST_F(MainWindowTest, AHugeTemplateShowsItsBeginning)
{
    QByteArray huge;
    // Fourteen-byte chunks until at least 3 MiB: 224695 chunks, 3145730 bytes.
    while (huge.size() < 3 * 1024 * 1024)
        huge += "[CLIENT NAME] ";
    sealTemplate(u"huge.qvd"_s, huge, u"huge.txt"_s);
    Session session;
    const auto window = openWindow(session);
    QSignalSpy loaded(window.get(), &MainWindow::documentLoaded);
    table(*window)->selectRow(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kWaitMs));
    ASSERT_TRUE(window->currentDocument().isValid());
    const auto *preview = window->findChild<TemplatePreview *>(u"preview"_s);
    const QString shown = preview->toPlainText();
    // Under 100 KiB of characters reach the preview, a small part of the three megabytes.
    EXPECT_LT(shown.size(), 100 * 1024);
    EXPECT_TRUE(shown.startsWith(u"[CLIENT NAME] [CLIENT NAME]"_s));
    EXPECT_TRUE(shown.endsWith(u"The preview shows the beginning of this template."_s))
        << shown.right(80).toStdString();
    // About 225000 occurrences give a single empty placeholder, so the list holds each name once.
    EXPECT_EQ(preview->emptyPlaceholders(), QStringList{u"[CLIENT NAME]"_s});
}
