// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "QtPrinters.h"
#include "TemplatesTestSupport.h"

#include "FillDialog.h"
#include "Session.h"
#include "TemplateDocument.h"

#include <Quarvel/DocumentConverter.h>
#include <Quarvel/PManager.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <unistd.h>

namespace {

const QStringList kLetter{u"From [YOUR NAME]"_s, u"To [CLIENT NAME]"_s, u"[CLIENT ADDRESS]"_s};

// The entries of `folder`, hidden ones included: what a save left there.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace

class FillDialogTest : public TemplatesTest
{
protected:
    void SetUp() override
    {
        TemplatesTest::SetUp();
        myFiles = home.filePath(u"My Files"_s);
        session = std::make_unique<Session>();
        session->prefs().setMyFilesPath(myFiles);
        session->prefs().setFirstName(u"Ann"_s);
        session->prefs().setLastName(u"Lee"_s);
    }

    void TearDown() override
    {
        dialog.reset();
        TemplatesTest::TearDown();
    }

    // Opens the letter (or `paragraphs`) as the main window does: sealed in
    // the catalogue, then loaded; and shows the dialog on it.
    void openDialog(const QStringList &paragraphs = kLetter)
    {
        const QString envelope =
            sealTemplate(u"letter.qvt"_s, makeDocx(home.path(), paragraphs), u"letter.docx"_s);
        const TemplateDocument document =
            TemplateDocument::load(envelope, QString::fromLatin1(kPassphrase));
        ASSERT_TRUE(document.isValid()) << document.errorString.toStdString();
        dialog = std::make_unique<FillDialog>(*session, document);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    template <typename Widget = QWidget> Widget *child(const QString &name)
    {
        auto *widget = dialog->findChild<Widget *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QWidget *field(const QString &placeholder) { return child(u"field:"_s + placeholder); }
    QString value(const QString &placeholder)
    {
        QWidget *editor = field(placeholder);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            return line->text();
        return qobject_cast<QPlainTextEdit *>(editor)->toPlainText();
    }
    QString state(const QString &placeholder)
    {
        return child<QLabel>(u"state:"_s + placeholder)->text();
    }
    QString status() { return child<QLabel>(u"status"_s)->text(); }

    void click(const QString &button)
    {
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    }
    // Replaces what a line edit holds by typing, as a person would.
    void type(const QString &name, const QString &text)
    {
        auto *line = child<QLineEdit>(name);
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }
    void typeClient()
    {
        QTest::keyClicks(field(u"[CLIENT NAME]"_s), u"Bob Client"_s);
        QWidget *address = field(u"[CLIENT ADDRESS]"_s);
        QTest::keyClicks(address, u"1 Main St"_s);
        QTest::keyClick(address, Qt::Key_Return);
        QTest::keyClicks(address, u"Springfield"_s);
    }
    // Waits until the work that the last action started (if any) is over.
    bool waitUntilIdle()
    {
        auto *progress = child<QProgressBar>(u"progress"_s);
        return QTest::qWaitFor([&] { return !progress->isVisible(); }, 120000);
    }
    void chooseFormatPdf()
    {
        auto *format = child<QComboBox>(u"format"_s);
        format->setFocus();
        QTest::keyClick(format, Qt::Key_Down);
        ASSERT_EQ(format->currentText(), u"PDF"_s);
    }

    QString myFiles;
    std::unique_ptr<Session> session;
    std::unique_ptr<FillDialog> dialog;
};

TEST_F(FillDialogTest, SavesTheProfileAndTypedValuesAsDocx)
{
    openDialog();
    EXPECT_EQ(value(u"[YOUR NAME]"_s), u"Ann Lee"_s);
    EXPECT_EQ(state(u"[YOUR NAME]"_s), u"From your profile"_s);
    EXPECT_EQ(state(u"[CLIENT NAME]"_s), u"Empty"_s);
    EXPECT_NE(qobject_cast<QPlainTextEdit *>(field(u"[CLIENT ADDRESS]"_s)), nullptr)
        << "an address spans lines";
    typeClient();
    EXPECT_EQ(state(u"[CLIENT NAME]"_s), QString());

    const QString saved = QDir(myFiles).filePath(u"letter.docx"_s);
    EXPECT_EQ(child<QLineEdit>(u"destination"_s)->text(), saved);
    click(u"save"_s);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(status(), u"Saved as %1."_s.arg(saved));
    EXPECT_EQ(docxText(saved), u"From Ann Lee\nTo Bob Client\n1 Main St\nSpringfield"_s);
    EXPECT_EQ(TestSupport::permissionBits(saved), 0600);
    EXPECT_EQ(entries(myFiles), QStringList{u"letter.docx"_s}) << "no temporary file is left";

    // The save is in the usage log, written to the store.
    const QVariantList events = PManager().userEvents();
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last().toMap().value(u"DocumentName"_s).toString(), u"letter.docx"_s);

    // Saving again makes another file: the first one stays as it is.
    const QByteArray first = TestSupport::readAll(saved);
    click(u"save"_s);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(status(), u"Saved as %1."_s.arg(QDir(myFiles).filePath(u"letter (2).docx"_s)));
    EXPECT_EQ(TestSupport::readAll(saved), first);
}

TEST_F(FillDialogTest, EmptyPlaceholdersAreNamedBeforeSavingAndStayInTheDocument)
{
    openDialog();
    QTest::keyClicks(field(u"[CLIENT NAME]"_s), u"Bob Client"_s);
    EXPECT_EQ(state(u"[CLIENT ADDRESS]"_s), u"Empty"_s);
    click(u"save"_s);
    EXPECT_TRUE(status().contains(u"Still empty: [CLIENT ADDRESS]."_s)) << status().toStdString();
    EXPECT_FALSE(QFileInfo::exists(myFiles)) << "nothing is saved yet";

    click(u"save"_s);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(docxText(QDir(myFiles).filePath(u"letter.docx"_s)),
              u"From Ann Lee\nTo Bob Client\n[CLIENT ADDRESS]"_s);
}

TEST_F(FillDialogTest, SavesAsPdf)
{
    if (DocumentConverter::findProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    openDialog();
    typeClient();
    chooseFormatPdf();
    const QString saved = QDir(myFiles).filePath(u"letter.pdf"_s);
    EXPECT_EQ(child<QLineEdit>(u"destination"_s)->text(), saved);
    click(u"save"_s);
    EXPECT_TRUE(child<QProgressBar>(u"progress"_s)->isVisible());
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(status(), u"Saved as %1."_s.arg(saved));
    const TestSupport::ProcessResult text = TestSupport::run(u"pdftotext"_s, {saved, u"-"_s});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QString pdf = QString::fromUtf8(text.out);
    for (const QString &expected : {u"From Ann Lee"_s, u"To Bob Client"_s, u"Springfield"_s})
        EXPECT_TRUE(pdf.contains(expected)) << pdf.toStdString();
    EXPECT_EQ(TestSupport::permissionBits(saved), 0600);
    EXPECT_EQ(entries(myFiles), QStringList{u"letter.pdf"_s});
}

// Stops the conversion through the Cancel button, by closing the dialog, or
// by deleting it (its window going away with the application's).
TEST_F(FillDialogTest, StoppingAPdfConversionLeavesNoFile)
{
    if (DocumentConverter::findProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    for (const char *how : {"cancel", "close", "delete"}) {
        SCOPED_TRACE(how);
        openDialog();
        typeClient();
        chooseFormatPdf();
        click(u"save"_s);
        ASSERT_TRUE(child<QProgressBar>(u"progress"_s)->isVisible());
        if (qstrcmp(how, "cancel") == 0) {
            click(u"cancelWork"_s);
            ASSERT_TRUE(waitUntilIdle());
            EXPECT_EQ(status(), u"Saving was cancelled; nothing was saved."_s);
        } else if (qstrcmp(how, "close") == 0) {
            dialog->close();
            EXPECT_FALSE(dialog->isVisible());
        } else {
            dialog.reset();
        }
        EXPECT_EQ(entries(myFiles), QStringList()) << "no PDF, whole or partial";
        dialog.reset();
    }
}

// A record of a data file fills the form, its values winning over the
// profile's even when empty; the CSV's and the XLSX's the same.
TEST_F(FillDialogTest, PickingARecordFillsTheForm)
{
    const QList<QStringList> rows{
        {u"CLIENT NAME"_s, u"YOUR NAME"_s, u"CLIENT ADDRESS"_s},
        {u"Carol Buyer"_s, u"Ann Lee"_s, u"2 Side St\nShelbyville"_s},
        {u"Dan Other"_s, QString(), u"3 Road"_s},
    };
    const QString csv = home.filePath(u"clients.csv"_s);
    ASSERT_TRUE(TestSupport::writeFile(csv, "CLIENT NAME,YOUR NAME,CLIENT ADDRESS\n"
                                            "Carol Buyer,Ann Lee,\"2 Side St\nShelbyville\"\n"
                                            "Dan Other,,3 Road\n"));
    const QString xlsx = home.filePath(u"clients.xlsx"_s);
    QStringList cells;
    for (const QStringList &row : rows)
        cells.append(row.join(u'\t'));
    const TestSupport::ProcessResult written =
        runOfficePython(u"import sys, openpyxl\n"
                        "book = openpyxl.Workbook()\n"
                        "for row in sys.argv[2:]:\n"
                        "    book.active.append([v or None for v in row.split('\\t')])\n"
                        "book.save(sys.argv[1])\n"_s,
                        QStringList{xlsx} + cells);
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();

    for (const QString &dataFile : {csv, xlsx}) {
        SCOPED_TRACE(dataFile.toStdString());
        QDir(myFiles).removeRecursively();
        openDialog();
        type(u"dataFile"_s, dataFile);
        QTest::keyClick(child(u"dataFile"_s), Qt::Key_Return);
        ASSERT_TRUE(waitUntilIdle());
        auto *records = child<QComboBox>(u"record"_s);
        ASSERT_EQ(records->count(), 2) << status().toStdString();
        EXPECT_EQ(records->itemText(0), u"1. Carol Buyer, Ann Lee"_s);
        EXPECT_EQ(records->currentIndex(), -1) << "the form waits for a choice";
        EXPECT_EQ(records, QApplication::focusWidget());
        QTest::keyClick(records, Qt::Key_Down);
        EXPECT_EQ(value(u"[CLIENT ADDRESS]"_s), u"2 Side St\nShelbyville"_s);
        EXPECT_EQ(state(u"[CLIENT ADDRESS]"_s), u"From the record"_s);
        QTest::keyClick(records, Qt::Key_Down);
        EXPECT_EQ(value(u"[CLIENT NAME]"_s), u"Dan Other"_s);
        EXPECT_EQ(value(u"[YOUR NAME]"_s), QString()) << "the record's empty value wins";
        EXPECT_EQ(state(u"[YOUR NAME]"_s), u"Empty in the record"_s);

        click(u"save"_s);
        click(u"save"_s); // past the word about the empty placeholder
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_EQ(docxText(QDir(myFiles).filePath(u"letter.docx"_s)),
                  u"From \nTo Dan Other\n3 Road"_s);
        dialog.reset();
    }
}

TEST_F(FillDialogTest, AHugeDataFileOffersItsFirstRecordsAndClosingStopsTheReading)
{
    QByteArray csv = "CLIENT NAME,CLIENT ADDRESS\n";
    for (int i = 0; i < 10050; ++i)
        csv += "Client " + QByteArray::number(i) + ",Street " + QByteArray::number(i) + "\n";
    const QString path = home.filePath(u"many.csv"_s);
    ASSERT_TRUE(TestSupport::writeFile(path, csv));

    openDialog();
    type(u"dataFile"_s, path);
    click(u"loadRecords"_s);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(child<QComboBox>(u"record"_s)->count(), 10000);
    EXPECT_TRUE(status().contains(u"Only the first 10000 record(s) are offered."_s))
        << status().toStdString();

    click(u"loadRecords"_s);
    EXPECT_TRUE(child<QProgressBar>(u"progress"_s)->isVisible());
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
}

// Each failure says why in the status line and writes nothing.
TEST_F(FillDialogTest, FailuresSayWhyAndWriteNothing)
{
    const QString locked = home.filePath(u"locked"_s);
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    const QString damaged = home.filePath(u"damaged.xlsx"_s);
    ASSERT_TRUE(TestSupport::writeFile(damaged, QByteArray("PK\x03\x04", 4) + "not a workbook"));
    const QString unclosed = home.filePath(u"unclosed.csv"_s);
    ASSERT_TRUE(TestSupport::writeFile(unclosed, "CLIENT NAME\n\"Bob, never closed\n"));
    const QString emptyFolder = home.filePath(u"no programs"_s);
    ASSERT_TRUE(QDir().mkpath(emptyFolder));

    struct Case
    {
        const char *name;
        std::function<void()> act;
        QString expected;
    };
    const QList<Case> cases{
        {"missing folder", [&] { type(u"destination"_s, home.filePath(u"nowhere/letter.docx"_s)); },
         u"The folder %1 does not exist."_s.arg(home.filePath(u"nowhere"_s))},
        {"folder not writable", [&] { type(u"destination"_s, locked + u"/letter.docx"_s); },
         u"Permission denied"_s},
        {"damaged workbook", [&] { type(u"dataFile"_s, damaged); },
         u"The data file could not be read: "_s},
        {"quote never closed", [&] { type(u"dataFile"_s, unclosed); },
         u"The data file could not be read: "_s},
        {"no LibreOffice",
         [&] {
             environment.set("PATH", emptyFolder);
             chooseFormatPdf();
         },
         u"The document cannot be saved as PDF: "_s},
    };
    const QString originalPath = qEnvironmentVariable("PATH");
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        if (qstrcmp(row.name, "folder not writable") == 0 && ::geteuid() == 0)
            continue; // root writes anywhere
        openDialog();
        typeClient();
        row.act();
        click(child<QLineEdit>(u"dataFile"_s)->text().isEmpty() ? u"save"_s : u"loadRecords"_s);
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_TRUE(status().contains(row.expected)) << status().toStdString();
        EXPECT_FALSE(child<QComboBox>(u"record"_s)->isEnabled());
        EXPECT_EQ(entries(myFiles), QStringList());
        EXPECT_EQ(entries(locked), QStringList());
        environment.set("PATH", originalPath);
        dialog.reset();
    }
}

TEST_F(FillDialogTest, NeverOverwritesAFileWithoutAsking)
{
    ASSERT_TRUE(QDir().mkpath(myFiles));
    const QString existing = QDir(myFiles).filePath(u"letter.docx"_s);
    ASSERT_TRUE(TestSupport::writeFile(existing, "the user's own letter"));
    openDialog();
    typeClient();
    // The default destination is a name of its own.
    EXPECT_EQ(child<QLineEdit>(u"destination"_s)->text(),
              QDir(myFiles).filePath(u"letter (2).docx"_s));

    // Typed over the existing file, the dialog asks; "No" keeps the file.
    type(u"destination"_s, existing);
    click(u"save"_s);
    auto *question = child<QMessageBox>(u"replaceQuestion"_s);
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->button(QMessageBox::No), Qt::LeftButton);
    EXPECT_EQ(TestSupport::readAll(existing), "the user's own letter");
    EXPECT_EQ(status(), u"Nothing was saved; choose another name."_s);
}

// A link at the destination, pointing at a file elsewhere: saving there
// replaces the link (when the user agrees) and never writes through it.
TEST_F(FillDialogTest, ALinkAtTheDestinationIsReplacedNotFollowed)
{
    ASSERT_TRUE(QDir().mkpath(myFiles));
    const QString target = home.filePath(u"elsewhere.txt"_s);
    ASSERT_TRUE(TestSupport::writeFile(target, "not to be touched"));
    const QString link = QDir(myFiles).filePath(u"letter.docx"_s);
    ASSERT_TRUE(QFile::link(target, link));
    openDialog();
    typeClient();
    type(u"destination"_s, link);
    click(u"save"_s);
    auto *question = child<QMessageBox>(u"replaceQuestion"_s);
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->button(QMessageBox::Yes), Qt::LeftButton);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(status(), u"Saved as %1."_s.arg(link));
    EXPECT_EQ(TestSupport::readAll(target), "not to be touched");
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(docxText(link), u"From Ann Lee\nTo Bob Client\n1 Main St\nSpringfield"_s);
}

// There is no desktop mail program or default application here: stand-in
// xdg-open and xdg-email scripts, first on PATH, take the desktop's place
// and write down how they were called. Qt keeps the xdg-open it found for
// the process's life, so they live in one folder for the whole run.
TEST_F(FillDialogTest, OpensAndMailsTheSavedDocument)
{
    static QTemporaryDir standIns;
    ASSERT_TRUE(standIns.isValid());
    for (const QString &program : {u"xdg-open"_s, u"xdg-email"_s}) {
        const QString script = standIns.filePath(program);
        ASSERT_TRUE(TestSupport::writeFile(
            script, "#!/bin/sh\n{ echo \"" + program.toUtf8() +
                        "\"; printf '%s\\n' \"$@\"; } >> \"$QUARVEL_TEST_STAND_IN_LOG\"\n"));
        ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner));
    }
    const QString log = home.filePath(u"stand-ins.log"_s);
    environment.set("QUARVEL_TEST_STAND_IN_LOG", log);
    environment.set("PATH", standIns.path() + u':' + qEnvironmentVariable("PATH"));

    openDialog();
    typeClient();
    EXPECT_FALSE(child<QPushButton>(u"openDocument"_s)->isEnabled()) << "nothing saved yet";
    click(u"save"_s);
    ASSERT_TRUE(waitUntilIdle());
    const QString saved = QDir(myFiles).filePath(u"letter.docx"_s);
    ASSERT_TRUE(QFileInfo::exists(saved)) << status().toStdString();

    click(u"openDocument"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return TestSupport::readAll(log).contains("\n"); }, 20000))
        << status().toStdString();
    EXPECT_EQ(TestSupport::readAll(log),
              "xdg-open\n" + QUrl::fromLocalFile(saved).toEncoded() + "\n");
    QFile::remove(log);

    type(u"recipient"_s, u"client@example.org"_s);
    QTest::keyClick(child(u"recipient"_s), Qt::Key_Return);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(status().startsWith(u"A message to client@example.org is open"_s))
        << status().toStdString();
    const QStringList arguments = QString::fromUtf8(TestSupport::readAll(log)).split(u'\n');
    ASSERT_GE(arguments.size(), 3);
    EXPECT_EQ(arguments.first(), u"xdg-email"_s);
    EXPECT_EQ(arguments.value(arguments.indexOf(u"--attach"_s) + 1), saved);
    EXPECT_EQ(arguments.value(arguments.size() - 2), u"client@example.org"_s);
    QFile::remove(log);

    type(u"recipient"_s, u"a@b.c, d@e.f"_s);
    click(u"sendMail"_s);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(status(), u"The message could not be prepared: the recipient is not a plain "
                        "e-mail address."_s);
    EXPECT_FALSE(QFileInfo::exists(log)) << "xdg-email was not started";
}

TEST_F(FillDialogTest, WorksWithTheKeyboardAlone)
{
    openDialog();
    EXPECT_EQ(QApplication::focusWidget(), field(u"[YOUR NAME]"_s));
    const auto press = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    };
    press(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), u"Eve Buyer"_s);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), field(u"[CLIENT ADDRESS]"_s));
    QTest::keyClicks(QApplication::focusWidget(), u"5 Lane"_s);
    // Back in a one-line field, Return saves.
    press(Qt::Key_Backtab);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntilIdle());
    const QString saved = QDir(myFiles).filePath(u"letter.docx"_s);
    EXPECT_EQ(status(), u"Saved as %1."_s.arg(saved));
    EXPECT_EQ(docxText(saved), u"From Ann Lee\nTo Eve Buyer\n5 Lane"_s);

    // Alt+A goes to the destination, Alt+S saves there.
    press(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), child(u"destination"_s));
    const QString other = QDir(myFiles).filePath(u"for Eve.docx"_s);
    press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), other);
    // A mnemonic clicks its button a moment later, as a person sees it go down.
    press(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return status() == u"Saved as %1."_s.arg(other); }, 20000))
        << status().toStdString();
    EXPECT_TRUE(QFileInfo::exists(other));

    press(Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}
