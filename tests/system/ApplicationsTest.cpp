// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "PrivateBus.h"
#include "QtPrinters.h"
#include "ScopedEnvironment.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include <Quarvel/private/IdleTime.h>

#include <Quarvel/System.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A copy of sleep(1) inside a temporary bundle, running as a child of the
// test: /proc shows the copy's own path as the process's executable.
class RunningCopy
{
public:
    explicit RunningCopy(const QString &executable)
    {
        // Creates the bundle folders first, since copying into a missing folder would fail. The
        // argument 30 keeps the copy alive for up to 30 seconds unless stopped. Waiting for the
        // start means the process exists before the first check.
        QDir().mkpath(QFileInfo(executable).path());
        QFile::copy(QStandardPaths::findExecutable(u"sleep"_s), executable);
        m_process.start(executable, {u"30"_s});
        m_process.waitForStarted();
    }
    ~RunningCopy() { stop(); }
    // Waiting after the kill means the next check sees the process gone, not one still ending. The
    // destructor calls this again after an explicit stop.
    void stop()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// Three layouts each run a copy: an .app bundle with Contents/Info.plist, a flat folder with
// Info.plist at its top, and a lone executable outside any bundle.
TEST(IsAppRunning, FindsTheBundleOfARunningExecutableWhateverTheCase)
{
    QTemporaryDir folder;
    const QString app = folder.filePath(u"Lettres.app"_s);
    // The plist only has to exist; its content is a bare element.
    TestSupport::writeFile(app + u"/Contents/Info.plist"_s, "<plist/>");
    const QString flat = folder.filePath(u"Outils"_s);
    TestSupport::writeFile(flat + u"/Info.plist"_s, "<plist/>");
    const QString plain = folder.filePath(u"bin/veilleur"_s);

    RunningCopy inApp(app + u"/Contents/MacOS/Lettres"_s);
    RunningCopy inFlat(flat + u"/outil"_s);
    RunningCopy alone(plain);

    // A bundle matches whatever the case of its path and with a trailing slash, and so does the
    // lone executable. The program inside a bundle, a bundle with no process and an empty path do
    // not.
    const struct
    {
        QString path;
        bool running;
    } cases[] = {
        {app, true},
        {folder.filePath(u"LETTRES.APP"_s), true},
        {folder.filePath(u"lettres.app/"_s), true},
        {folder.filePath(u"Outils"_s).toUpper(), true},
        {plain, true},
        {plain.toUpper(), true},
        // The executable inside a bundle stands for its bundle.
        {app + u"/Contents/MacOS/Lettres"_s, false},
        {folder.filePath(u"Autre.app"_s), false},
        {QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(System::isAppRunning(c.path), c.running);
    }
    // Once the bundle's copy has ended the bundle no longer counts as running, while the other two
    // copies still run.
    inApp.stop();
    EXPECT_FALSE(System::isAppRunning(app));
}

// An upgrade replaces the program file of a running application; the
// process still runs the old, now deleted, file.
TEST(IsAppRunning, WhileItsProgramFileIsReplacedOrDeleted)
{
    QTemporaryDir folder;
    const QString program = folder.filePath(u"bin/veilleur"_s);
    RunningCopy running(program);
    ASSERT_TRUE(System::isAppRunning(program));

    // The upgrade is copied beside the program and renamed over it, so the path now names a
    // different file from the one the process runs.
    const QString upgrade = folder.filePath(u"bin/veilleur.new"_s);
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(u"sleep"_s), upgrade));
    ASSERT_TRUE(QFile::remove(program));
    ASSERT_TRUE(QFile::rename(upgrade, program));
    EXPECT_TRUE(System::isAppRunning(program)) << "replaced";

    // With the path gone entirely, the running process alone still makes the program count as
    // running.
    ASSERT_TRUE(QFile::remove(program));
    EXPECT_TRUE(System::isAppRunning(program)) << "deleted";
    running.stop();
    EXPECT_FALSE(System::isAppRunning(program));
}

// Desktop entries in temporary XDG data folders.
class IsAppInstalled : public ::testing::Test
{
protected:
    // HOME data goes to "home", the system data list to "one" then "two", and PATH to "bin" only.
    // Only entries written by this test are then visible, and "elsewhere" is on none of these
    // lists.
    void SetUp() override
    {
        m_environment.set("XDG_DATA_HOME", m_folder.filePath(u"home"_s));
        m_environment.set("XDG_DATA_DIRS",
                          m_folder.filePath(u"one"_s) + u":"_s + m_folder.filePath(u"two"_s));
        m_environment.set("PATH", m_folder.filePath(u"bin"_s));
    }

    // Writes text to a path taken relative to the temporary folder, which holds every entry and
    // program.
    void entry(const QString &relative, const QByteArray &text)
    {
        TestSupport::writeFile(m_folder.filePath(relative), text);
    }

    QTemporaryDir m_folder;
    TestSupport::ScopedEnvironment m_environment;
};

TEST_F(IsAppInstalled, ByNameOrFileNameOfADesktopEntryOrOnPath)
{
    // The entry has a plain Name, a French Name and an action with its own Name; only the plain
    // Name and the file name may match.
    entry(u"one/applications/org.example.Writer.desktop"_s,
          "[Desktop Entry]\nType=Application\nName=Éditeur de lettres\nName[fr]=Lettres\n"
          "Exec=writer %f\n\n[Desktop Action new]\nName=Calculette\n");
    // A comment precedes the group and Type comes after Name, so key order within the group must
    // not matter.
    entry(u"two/applications/office/calc.desktop"_s,
          "# a comment\n[Desktop Entry]\nName=Tableur\nType=Application\n");
    entry(u"home/applications/removed.desktop"_s,
          "[Desktop Entry]\nType=Application\nName=Removed\nHidden=true\n");
    entry(u"one/applications/site.desktop"_s, "[Desktop Entry]\nType=Link\nName=Site\n");
    entry(u"elsewhere/applications/stray.desktop"_s,
          "[Desktop Entry]\nType=Application\nName=Stray\n");
    // Only archiveur is executable, and only by its owner; notes is a plain file on PATH.
    const QString program = m_folder.filePath(u"bin/archiveur"_s);
    entry(u"bin/archiveur"_s, "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    entry(u"bin/notes"_s, "not executable");

    // Matching ignores case for names and desktop file names ("org.example.writer"). A full path
    // to an executable program does not count, because lookup is by name only.
    const struct
    {
        QString name;
        bool installed;
    } cases[] = {
        {u"Éditeur de lettres"_s, true},
        {u"ÉDITEUR DE LETTRES"_s, true},
        {u"org.example.writer"_s, true},
        {u"Tableur"_s, true},     // in a subfolder
        {u"calc"_s, true},        // its file name
        {u"archiveur"_s, true},   // on PATH
        {u"Lettres"_s, false},    // a translated name is not the name
        {u"Calculette"_s, false}, // an action's name, not the entry's
        {u"Removed"_s, false},
        {u"Site"_s, false},
        {u"Stray"_s, false},
        {u"notes"_s, false},
        {program, false},
        {QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(System::isAppInstalled(c.name), c.installed);
    }
}

class IsUserIdle : public ::testing::Test
{
protected:
    // Clearing the source after each test stops a later test from calling a lambda that captured a
    // case which no longer exists.
    void TearDown() override { IdleTime::setSource(nullptr); }
};

TEST_F(IsUserIdle, AfterMoreThanThreeMinutesWithoutInput)
{
    const struct
    {
        std::optional<double> seconds;
        bool idle;
    } cases[] = {
        {180.0, false}, {180.5, true},   {179.9, false},
        {0.0, false},   {86400.0, true}, {std::nullopt, false}, // no source knows
    };
    for (const auto &c : cases) {
        // A missing value is traced as -1.
        SCOPED_TRACE(c.seconds.value_or(-1));
        // The lambda holds the current case by reference, which stays valid for this iteration
        // only.
        IdleTime::setSource([&] { return c.seconds; });
        EXPECT_EQ(System::isUserIdle(), c.idle);
    }
}

// A real X server: Xvfb, started by the test on a display it chooses. Without
// -noreset it would start afresh (idle time and all) whenever the last client
// leaves, as each query does; a desktop's server always has clients.
TEST_F(IsUserIdle, AskTheXServer)
{
    if (VirtualDisplay::program().isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay server;
    // The start call returns the display name; a size above one rules out an empty name from a
    // failed start.
    const QByteArray display = server.start(u"320x240x24"_s, {u"-noreset"_s}).toLatin1();
    ASSERT_GT(display.size(), 1) << server.errors().toStdString();

    const std::optional<double> first = IdleTime::fromX11(display);
    ASSERT_TRUE(first.has_value()) << "MIT-SCREEN-SAVER answers";
    EXPECT_GE(*first, 0.0);
    EXPECT_LT(*first, 60.0) << "the server has just started";
    // Nobody types on this server, so its idle time grows.
    TestSupport::waitUntil([&] { return IdleTime::fromX11(display).value_or(0) > *first; }, 10s);
    EXPECT_GT(IdleTime::fromX11(display).value_or(0), *first);

    // The automatic choice takes DISPLAY's server.
    {
        // Even after the wait the idle time stays well below the 180-second bound, so the user is
        // not idle.
        TestSupport::ScopedEnvironment environment;
        environment.set("DISPLAY", QString::fromLatin1(display));
        EXPECT_TRUE(IdleTime::secondsSinceLastInput().has_value());
        EXPECT_FALSE(System::isUserIdle());
    }

    server.stop();
    // Once the server is gone the query gives no value rather than zero.
    EXPECT_FALSE(IdleTime::fromX11(display).has_value()) << "no server any more";
}

// A stand-in desktop session on a private bus: KDE's screen saver answers
// GetSessionIdleTime, GNOME's shell its idle monitor; both in milliseconds.
class IdleService : public QDBusVirtualObject
{
public:
    // Every message gets the same reply, whatever its method, and introspection describes nothing.
    explicit IdleService(QVariant answer) : m_answer(std::move(answer)) {}
    QString introspect(const QString &) const override { return QString(); }
    // Returning true tells the connection the message was handled.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        connection.send(message.createReply(m_answer));
        return true;
    }

private:
    QVariant m_answer;
};

TEST_F(IsUserIdle, AskTheSessionsScreenSaverOrGnomesIdleMonitor)
{
    const struct
    {
        QString service;
        QString path;
        QVariant answer;
        std::optional<double> seconds;
    } cases[] = {
        {u"org.freedesktop.ScreenSaver"_s, u"/org/freedesktop/ScreenSaver"_s,
         QVariant::fromValue(quint32(180500)), 180.5},
        {u"org.gnome.Mutter.IdleMonitor"_s, u"/org/gnome/Mutter/IdleMonitor/Core"_s,
         QVariant::fromValue(quint64(2500)), 2.5},
        {u"org.freedesktop.ScreenSaver"_s, u"/org/freedesktop/ScreenSaver"_s, QVariant(u"soon"_s),
         std::nullopt},
        {u"org.example.Nothing"_s, u"/"_s, QVariant::fromValue(quint32(1)), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.service.toStdString());
        // Each case gets its own bus, so no service registration carries over to the next case.
        PrivateBus bus;
        if (!bus.isRunning())
            GTEST_SKIP() << bus.problem().toStdString();
        // The service runs on its own thread, so it can answer while the test's thread is inside
        // fromSessionBus.
        QThread thread;
        thread.start();
        IdleService service(c.answer);
        service.moveToThread(&thread);
        {
            // The inner scope drops both connection objects before they are disconnected by name
            // below.
            QDBusConnection session = QDBusConnection::connectToBus(bus.address(), u"session"_s);
            session.registerVirtualObject(c.path, &service);
            session.registerService(c.service);
            QDBusConnection client = QDBusConnection::connectToBus(bus.address(), u"client"_s);
            EXPECT_EQ(IdleTime::fromSessionBus(client), c.seconds);
        }
        // Disconnecting by name lets the next case's connectToBus, which reuses these names, open
        // fresh connections to the new bus.
        QDBusConnection::disconnectFromBus(u"client"_s);
        QDBusConnection::disconnectFromBus(u"session"_s);
        // The thread ends before the service and thread objects go out of scope.
        thread.quit();
        thread.wait();
    }
}

} // namespace
