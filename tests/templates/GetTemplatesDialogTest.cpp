// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "TemplatesTestSupport.h"

#include "GetTemplatesDialog.h"
#include "LoopbackHttpServer.h"
#include "Session.h"

#include <Quarvel/QVAuthorizationView.h>
#include <Quarvel/QVCatalogue.h>

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

using TestSupport::HttpAnswer;
using TestSupport::LoopbackHttpServer;

namespace {

// Everything beneath `folder`, hidden names included: each path with the
// file's bytes, or "<folder>" / "<link>".
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> items;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo item = it.nextFileInfo();
        const QString path = QDir(folder).relativeFilePath(item.filePath());
        items.insert(path, item.isSymLink() ? "<link>"
                           : item.isDir()   ? "<folder>"
                                            : TestSupport::readAll(item.filePath()));
    }
    return items;
}

// A member of a pack: its name as stored, and the file whose bytes it holds
// (or `size` pseudo-random bytes).
struct PackMember
{
    QString name;
    QString source;
    qint64 size = 0;
};

} // namespace

// The dialog on a session of the test's own home, a local HTTP server, and a
// private TMPDIR so that the dialog's temporary folder can be seen to go.
class GetTemplatesDialogTest : public TemplatesTest
{
protected:
    void SetUp() override
    {
        TemplatesTest::SetUp();
        tmp = home.filePath(u"tmp"_s);
        ASSERT_TRUE(QDir().mkpath(tmp));
        environment.set("TMPDIR", tmp);
        ASSERT_TRUE(server.isListening());
        session = std::make_unique<Session>();
        dialog = std::make_unique<GetTemplatesDialog>(*session);
        spy = std::make_unique<QSignalSpy>(dialog.get(), &GetTemplatesDialog::templatesInstalled);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    void TearDown() override
    {
        spy.reset();
        dialog.reset();
        TemplatesTest::TearDown();
    }

    template <typename Widget> Widget *control(const QString &name)
    {
        auto *widget = dialog->findChild<Widget *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QLineEdit *address() { return control<QLineEdit>(u"address"_s); }
    QPushButton *button(const QString &name) { return control<QPushButton>(name); }
    QString status() { return control<QLabel>(u"status"_s)->text(); }
    bool busy() { return !button(u"get"_s)->isEnabled(); }
    QString userFolder() const { return session->userTemplatesFolder(); }

    // Two envelopes sealed into the staging folder (the fixture's
    // "templates"), the members of a pack.
    QList<PackMember> envelopes()
    {
        return {
            {u"Letter.qvd"_s,
             sealTemplate(u"Letter.qvd"_s, "Dear client", u"Letter.docx"_s, 2, u"Letters"_s)},
            {u"Invoices/Invoice.qvd"_s,
             sealTemplate(u"Invoice.qvd"_s, "Invoice number", u"Invoice.xlsx"_s, 3, u"Invoices"_s)},
        };
    }

    // A pack of `format` ("zip", "tar", "rar4", "rar5"), written by the
    // extractor's own test writer (Python's zipfile and tarfile for zip and
    // tar), which stores any name it is given, "../x" and "/x" too.
    QByteArray pack(const QString &format, const QList<PackMember> &members)
    {
        QJsonArray list;
        for (const PackMember &member : members) {
            QJsonObject entry{{u"name"_s, member.name}};
            if (member.source.isEmpty()) {
                entry.insert(u"size"_s, member.size);
                entry.insert(u"seed"_s, 7);
            } else {
                entry.insert(u"source"_s, member.source);
            }
            list.append(entry);
        }
        const QJsonObject manifest{{u"format"_s, format}, {u"members"_s, list}};
        const QString output = home.filePath(u"pack."_s + format);
        const TestSupport::ProcessResult result = TestSupport::run(
            QStringLiteral(QUARVEL_TEST_PYTHON), {QStringLiteral(QUARVEL_RARWRITER), output},
            QJsonDocument(manifest).toJson());
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QByteArray bytes = TestSupport::readAll(output);
        QFile::remove(output);
        return bytes;
    }

    // Types the address and presses Return, as a person would.
    void typeAndStart(const QString &url)
    {
        address()->clear();
        QTest::keyClicks(address(), url);
        QTest::keyClick(address(), Qt::Key_Return);
    }

    // Gets the pack served at `path` and waits until the attempt has ended.
    void getPack(const QByteArray &path)
    {
        typeAndStart(server.url(QString::fromLatin1(path)).toString());
        ASSERT_TRUE(busy()) << status().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !busy(); }, 20000)) << status().toStdString();
    }

    // The templates a catalogue of the user's folder lists, by file name.
    QStringList catalogued()
    {
        QVCatalogue catalogue(home.filePath(u"check.sqlite"_s));
        catalogue.setFolders({userFolder()});
        catalogue.setPassphrase(QString::fromLatin1(kPassphrase));
        const QVCatalogue::RefreshReport report = catalogue.refresh();
        EXPECT_TRUE(report.completed) << report.errorString.toStdString();
        QStringList names;
        for (const QVCatalogue::Entry &entry : catalogue.entries())
            names.append(QDir(userFolder()).relativeFilePath(entry.path));
        names.sort();
        return names;
    }

    // A template the user has already, which no pack may touch.
    QMap<QString, QByteArray> withExistingTemplate()
    {
        EXPECT_TRUE(QDir().mkpath(userFolder()));
        EXPECT_TRUE(QFile::copy(envelopes().front().source, userFolder() + u"/Mine.qvd"_s));
        return snapshot(userFolder());
    }

    QString tmp;
    LoopbackHttpServer server;
    std::unique_ptr<Session> session;
    std::unique_ptr<GetTemplatesDialog> dialog;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(GetTemplatesDialogTest, InstallsAPackOfEachFormatIntoAFolderOfItsOwn)
{
    const QList<PackMember> members = envelopes();
    QStringList expected;
    for (const QString format : {u"zip"_s, u"tar"_s, u"rar5"_s, u"rar4"_s}) {
        SCOPED_TRACE(format.toStdString());
        const QByteArray path = "/letters-" + format.toLatin1() + "." + format.left(3).toLatin1();
        server.setAnswer(path, HttpAnswer{.body = pack(format, members)});
        getPack(path);

        ASSERT_EQ(spy->size(), 1) << status().toStdString();
        EXPECT_EQ(spy->takeFirst().at(0).toString(), userFolder());
        const QString folder = u"letters-"_s + format;
        for (const PackMember &member : members) {
            EXPECT_EQ(TestSupport::readAll(userFolder() + u'/' + folder + u'/' + member.name),
                      TestSupport::readAll(member.source))
                << member.name.toStdString();
            expected.append(folder + u'/' + member.name);
        }
        EXPECT_TRUE(status().contains(u"Files: 2."_s)) << status().toStdString();
        EXPECT_TRUE(status().contains(folder)) << status().toStdString();
        // The catalogue grows by the pack.
        expected.sort();
        EXPECT_EQ(catalogued(), expected);
        // Nothing is left of the download or of the unpacking.
        EXPECT_EQ(snapshot(tmp), (QMap<QString, QByteArray>{}));
        EXPECT_EQ(QDir(userFolder())
                      .entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
                      .filter(u".incoming"_s),
                  QStringList{});
    }
    // The user's templates folder was made for the user alone.
    EXPECT_EQ(TestSupport::permissionBits(userFolder()), 0700);
}

TEST_F(GetTemplatesDialogTest, APackGotTwiceNeverReplacesTheFirst)
{
    const QList<PackMember> members = envelopes();
    server.setAnswer("/letters.zip", HttpAnswer{.body = pack(u"zip"_s, members)});
    getPack("/letters.zip");
    ASSERT_EQ(spy->size(), 1) << status().toStdString();
    // The user edits a template of the pack; getting the pack again keeps it.
    const QString edited = userFolder() + u"/letters/Letter.qvd"_s;
    ASSERT_TRUE(QFile::remove(edited));
    ASSERT_TRUE(QFile::copy(members.at(1).source, edited));
    const QMap<QString, QByteArray> before = snapshot(userFolder());

    getPack("/letters.zip");
    ASSERT_EQ(spy->size(), 2) << status().toStdString();
    QMap<QString, QByteArray> after = snapshot(userFolder());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(after.take(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(after.keys(),
              (QStringList{u"letters 2"_s, u"letters 2/Invoices"_s,
                           u"letters 2/Invoices/Invoice.qvd"_s, u"letters 2/Letter.qvd"_s}));
}

TEST_F(GetTemplatesDialogTest, RefusesAddressesThatAreNotHttp)
{
    for (const QString &text : {u""_s, u"ftp://127.0.0.1/letters.zip"_s, u"file:///etc/passwd"_s,
                                u"letters.zip"_s, u"http://"_s}) {
        SCOPED_TRACE(text.toStdString());
        typeAndStart(text);
        EXPECT_FALSE(busy());
        EXPECT_FALSE(status().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), address());
    }
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(userFolder()));
}

TEST_F(GetTemplatesDialogTest, ACancelledDownloadLeavesNothingAndCanStartAgain)
{
    const QByteArray good = pack(u"zip"_s, envelopes());
    // The server sends half and then nothing more: the download hangs.
    server.setAnswer("/slow.zip",
                     HttpAnswer{.body = TestSupport::patternBytes(1 << 20), .stallAfter = 1 << 19});
    server.setAnswer("/letters.zip", HttpAnswer{.body = good});
    typeAndStart(server.url(u"/slow.zip"_s).toString());
    ASSERT_TRUE(busy());
    auto *progress = control<QProgressBar>(u"progress"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->value() > 0; }, 20000));
    EXPECT_EQ(QApplication::focusWidget(), button(u"cancel"_s));
    // What has arrived is in a folder of the user's alone.
    const QStringList downloading = QDir(tmp).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(downloading.size(), 1);
    EXPECT_EQ(TestSupport::permissionBits(tmp + u'/' + downloading.front()), 0700);

    QTest::keyClick(button(u"cancel"_s), Qt::Key_Space);
    EXPECT_FALSE(busy());
    EXPECT_TRUE(status().contains(u"cancelled"_s)) << status().toStdString();
    EXPECT_EQ(snapshot(tmp), (QMap<QString, QByteArray>{}));
    EXPECT_FALSE(QFileInfo::exists(userFolder()));
    EXPECT_TRUE(spy->isEmpty());

    getPack("/letters.zip");
    EXPECT_EQ(spy->size(), 1) << status().toStdString();
    EXPECT_TRUE(QFileInfo::exists(userFolder() + u"/letters/Letter.qvd"_s));
}

TEST_F(GetTemplatesDialogTest, AFailedDownloadSaysWhyAndChangesNothing)
{
    const QByteArray good = pack(u"zip"_s, envelopes());
    const QMap<QString, QByteArray> before = withExistingTemplate();
    const struct
    {
        const char *name;
        HttpAnswer answer;
    } cases[] = {
        {"connection dropped halfway", {.body = good, .dropAfter = good.size() / 2}},
        {"not found", {.status = 404, .reason = "Not Found", .body = "no such pack"}},
        {"server error", {.status = 500, .reason = "Internal Server Error", .body = good}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QByteArray path = "/" + QByteArray(row.name).replace(' ', '-') + ".zip";
        server.setAnswer(path, row.answer);
        getPack(path);
        EXPECT_TRUE(status().startsWith(u"The download failed: "_s)) << status().toStdString();
        EXPECT_GT(status().size(), QStringLiteral("The download failed: ").size());
        EXPECT_EQ(snapshot(userFolder()), before);
        EXPECT_EQ(snapshot(tmp), (QMap<QString, QByteArray>{}));
        EXPECT_EQ(QApplication::focusWidget(), address());
    }
    EXPECT_TRUE(spy->isEmpty());
}

TEST_F(GetTemplatesDialogTest, ADamagedPackSaysWhyAndChangesNothing)
{
    // Stored members, the large one last: a zip cut in its data still lists,
    // and its first members unpack whole before the damage is met.
    QList<PackMember> members = envelopes();
    members.append({u"Invoices/Scan.bin"_s, QString(), 2 << 20});
    const QByteArray zip = pack(u"zip"_s, members);
    const QByteArray tar = pack(u"tar"_s, members);
    const QMap<QString, QByteArray> before = withExistingTemplate();
    const struct
    {
        const char *name;
        QByteArray body;
    } cases[] = {
        {"no archive", TestSupport::patternBytes(64 * 1024)},
        {"empty", QByteArray()},
        {"truncated zip", zip.left(zip.size() - (1 << 20))},
        {"truncated tar", tar.left(tar.size() - (1 << 20))},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QByteArray path = "/" + QByteArray(row.name).replace(' ', '-') + ".zip";
        server.setAnswer(path, HttpAnswer{.body = row.body});
        getPack(path);
        EXPECT_TRUE(status().startsWith(u"The pack could not be installed: "_s))
            << status().toStdString();
        EXPECT_GT(status().size(), QStringLiteral("The pack could not be installed: ").size());
        EXPECT_EQ(snapshot(userFolder()), before);
        EXPECT_EQ(snapshot(tmp), (QMap<QString, QByteArray>{}));
    }
    EXPECT_TRUE(spy->isEmpty());
}

// A pack whose member climbs out of the destination or names an absolute
// path is refused whole: nothing of it lands anywhere.
TEST_F(GetTemplatesDialogTest, AHostilePackIsRefusedWhole)
{
    const QList<PackMember> good = envelopes();
    const QString absolute = home.filePath(u"absolute.qvd"_s);
    const QMap<QString, QByteArray> before = withExistingTemplate();
    const QMap<QString, QByteArray> homeBefore = snapshot(home.path());
    const struct
    {
        const char *name;
        QString format;
        QString member;
    } cases[] = {
        {"zip climbing", u"zip"_s, u"../escape.qvd"_s},
        {"zip climbing far", u"zip"_s, u"../../../../escape.qvd"_s},
        {"zip absolute", u"zip"_s, absolute},
        {"tar climbing", u"tar"_s, u"Invoices/../../escape.qvd"_s},
        {"tar absolute", u"tar"_s, absolute},
        {"rar climbing", u"rar5"_s, u"../escape.qvd"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QByteArray path = "/" + QByteArray(row.name).replace(' ', '-') + ".pack";
        server.setAnswer(
            path,
            HttpAnswer{.body = pack(row.format,
                                    good + QList<PackMember>{{row.member, good.front().source}})});
        getPack(path);
        EXPECT_TRUE(status().contains(u"unsafe"_s)) << status().toStdString();
        EXPECT_EQ(snapshot(userFolder()), before);
        EXPECT_EQ(snapshot(home.path()), homeBefore);
    }
    EXPECT_TRUE(spy->isEmpty());
}

TEST_F(GetTemplatesDialogTest, ClosingDuringADownloadAbandonsIt)
{
    server.setAnswer("/slow.zip",
                     HttpAnswer{.body = TestSupport::patternBytes(1 << 20), .stallAfter = 1 << 19});
    auto *progress = control<QProgressBar>(u"progress"_s);
    for (const char *how : {"closed", "destroyed"}) {
        SCOPED_TRACE(how);
        typeAndStart(server.url(u"/slow.zip"_s).toString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return progress->value() > 0; }, 20000));
        if (how == std::string_view("closed")) {
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_FALSE(busy());
            // Opened again, it is ready for another address.
            dialog->show();
        } else {
            spy.reset();
            dialog.reset();
        }
        EXPECT_EQ(snapshot(tmp), (QMap<QString, QByteArray>{}));
        EXPECT_FALSE(QFileInfo::exists(userFolder()));
    }
}

TEST_F(GetTemplatesDialogTest, ClosingDuringAnUnpackingWaitsForIt)
{
    // A pack large enough that its unpacking is still running when the
    // dialog goes.
    QList<PackMember> members = envelopes();
    members.append({u"Scans/Large.bin"_s, QString(), 48 << 20});
    server.setAnswer("/large.tar", HttpAnswer{.body = pack(u"tar"_s, members)});
    // Busy, and past the download: it can no longer be cancelled.
    const auto unpacking = [&] { return busy() && !button(u"cancel"_s)->isEnabled(); };

    // Closed: the unpacking ends and still tells what it installed.
    typeAndStart(server.url(u"/large.tar"_s).toString());
    ASSERT_TRUE(QTest::qWaitFor(unpacking, 20000)) << status().toStdString();
    dialog->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy->isEmpty(); }, 60000));
    EXPECT_EQ(TestSupport::readAll(userFolder() + u"/large/Letter.qvd"_s),
              TestSupport::readAll(members.front().source));

    // Destroyed: it waits for the extractor, which leaves no half-made
    // folder behind, and removes the download.
    dialog->show();
    typeAndStart(server.url(u"/large.tar"_s).toString());
    ASSERT_TRUE(QTest::qWaitFor(unpacking, 20000)) << status().toStdString();
    spy.reset();
    dialog.reset();
    EXPECT_EQ(snapshot(tmp), (QMap<QString, QByteArray>{}));
    EXPECT_EQ(QDir(userFolder()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{u"large"_s, u"large 2"_s}));
    EXPECT_EQ(snapshot(userFolder() + u"/large 2"_s).keys(),
              snapshot(userFolder() + u"/large"_s).keys());
}

TEST_F(GetTemplatesDialogTest, TheKeyboardOnlyPath)
{
    server.setAnswer("/letters.zip", HttpAnswer{.body = pack(u"zip"_s, envelopes())});
    EXPECT_EQ(QApplication::focusWidget(), address());

    // The machine's folder is out of reach while the padlock is closed.
    EXPECT_FALSE(control<QRadioButton>(u"forEveryone"_s)->isEnabled());
    EXPECT_TRUE(control<QRadioButton>(u"forMe"_s)->isChecked());
    QTest::keyClick(dialog.get(), Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), address());

    QTest::keyClicks(QApplication::focusWidget(), server.url(u"/letters.zip"_s).toString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy->isEmpty(); }, 20000)) << status().toStdString();
    // Done: focus on Close, which Return or Escape then take.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !busy(); }, 20000));
    EXPECT_EQ(QApplication::focusWidget(), button(u"close"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());

    for (QWidget *widget : dialog->findChildren<QWidget *>()) {
        if (widget->focusPolicy() & Qt::TabFocus && !widget->objectName().startsWith(u"qt_"_s))
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
    }
}

TEST_F(GetTemplatesDialogTest, WithThePadlockOpenInstallsForEveryUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root: only root holds the administrator right without the "
                        "desktop's password dialog";
    const QString machine = home.filePath(u"machine/templates"_s);
    session->setMachineTemplatesFolder(machine);
    const QList<PackMember> members = envelopes();
    server.setAnswer("/shared.zip", HttpAnswer{.body = pack(u"zip"_s, members)});
    auto *everyone = control<QRadioButton>(u"forEveryone"_s);
    auto *padlock = control<QVAuthorizationView>(u"padlock"_s);
    EXPECT_FALSE(everyone->isEnabled());

    QTest::keyClick(padlock, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !padlock->isLocked(); }, 20000));
    ASSERT_TRUE(everyone->isEnabled());
    // A mnemonic clicks its button a moment later.
    QTest::keyClick(dialog.get(), Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return everyone->isChecked(); }, 20000));

    getPack("/shared.zip");
    ASSERT_EQ(spy->size(), 1) << status().toStdString();
    EXPECT_EQ(spy->takeFirst().at(0).toString(), machine);
    for (const PackMember &member : members)
        EXPECT_EQ(TestSupport::readAll(machine + u"/shared/"_s + member.name),
                  TestSupport::readAll(member.source));
    EXPECT_FALSE(QFileInfo::exists(userFolder()));
    EXPECT_EQ(snapshot(tmp), (QMap<QString, QByteArray>{}));

    // A damaged pack changes nothing there either.
    const QMap<QString, QByteArray> before = snapshot(machine);
    server.setAnswer("/damaged.zip", HttpAnswer{.body = TestSupport::patternBytes(4096)});
    getPack("/damaged.zip");
    EXPECT_TRUE(status().startsWith(u"The pack could not be installed: "_s))
        << status().toStdString();
    EXPECT_EQ(snapshot(machine), before);

    // Locked again, the machine's folder is out of reach.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !padlock->isChangingLockState(); }, 20000));
    QTest::keyClick(padlock, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return padlock->isLocked(); }, 20000));
    EXPECT_FALSE(everyone->isEnabled());
    EXPECT_TRUE(control<QRadioButton>(u"forMe"_s)->isChecked());
}
