// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "ScriptSupport.h"

#include <Quarvel/System.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ScriptSupport;

namespace {

// Real processes of an application of the test's own.
class TerminateApp : public ::testing::Test
{
protected:
    // Each m_app.start() launches one process; most tests ask terminateApp for this application's
    // name.
    TestApplication m_app{u"QvQuit"_s};
    // Holds the desktop entries and scripts the tests write.
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(TerminateApp, EndsEveryProcessAndReturnsWhenTheyAreGone)
{
    QProcess &first = m_app.start();
    QProcess &second = m_app.start();
    QElapsedTimer clock;
    clock.start();
    // The time limit is in seconds, as the 120000 ms check below shows. Success with the
    // upper-cased name means the lookup is expected to ignore case.
    EXPECT_TRUE(System::terminateApp(m_app.name().toUpper(), 120));
    // It did not wait the whole time: the processes were gone.
    EXPECT_LT(clock.elapsed(), 120000);
    EXPECT_TRUE(endedByTerminate(first));
    EXPECT_TRUE(endedByTerminate(second));
}

TEST_F(TerminateApp, WaitsNoLongerThanAskedForAProcessThatIgnoresTheRequest)
{
    // start(true) gives the process that ignores the request, as the test name says.
    QProcess &stubborn = m_app.start(true);
    QProcess &willing = m_app.start();
    // Sorted because found is compared as a whole list, so terminateApp is expected to report the
    // pids in ascending order.
    QList<qint64> both = {stubborn.processId(), willing.processId()};
    std::sort(both.begin(), both.end());
    QElapsedTimer clock;
    clock.start();
    QList<qint64> found;
    QList<qint64> left;
    // It still returns true although a process remains; the outcome is told through found and
    // left.
    EXPECT_TRUE(System::terminateApp(m_app.name(), 1, &found, &left));
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_TRUE(endedByTerminate(willing));
    EXPECT_EQ(stubborn.state(), QProcess::Running);
    // The caller can tell that one process is still there, and which.
    EXPECT_EQ(found, both);
    EXPECT_EQ(left, QList<qint64>{stubborn.processId()});
}

TEST_F(TerminateApp, FindsTheApplicationByItsDesktopEntry)
{
    ScopedEnvironment environment;
    // Points desktop entry lookup at the temporary folder, so only the entry written below is
    // seen.
    environment.set("XDG_DATA_HOME", m_folder.filePath(u"data"_s));
    QDir().mkpath(m_folder.filePath(u"data/applications"_s));
    TestSupport::writeAll(m_folder.filePath(u"data/applications/test-app.desktop"_s),
                          "[Desktop Entry]\nType=Application\nName=Quarvel Quit Test " +
                              m_app.name().toUtf8() + "\nExec=" + m_app.program().toUtf8() +
                              " %F\n");
    QProcess &app = m_app.start();
    // The argument is the entry's Name in lower case, not the program name, so matching goes by
    // the entry and ignores case.
    EXPECT_TRUE(System::terminateApp(u"quarvel quit test "_s + m_app.name().toLower(), 60));
    EXPECT_TRUE(endedByTerminate(app));
}

TEST_F(TerminateApp, SparesOtherProgramsOfTheApplicationsInterpreter)
{
    // Debian's interpreter itself: a launcher on PATH (pyenv) would run it as a child.
    const QString python = u"/usr/bin/python3"_s;
    ASSERT_TRUE(QFileInfo(python).isExecutable()) << "python3 is needed";
    const QString notes = m_folder.filePath(u"notes.py"_s);
    TestSupport::writeAll(notes, "import time\ntime.sleep(600)\n");
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", m_folder.filePath(u"data"_s));
    QDir().mkpath(m_folder.filePath(u"data/applications"_s));
    // Exec runs the script through python3, so both children below run the same interpreter. Only
    // the one whose arguments name the script belongs to the application.
    TestSupport::writeAll(m_folder.filePath(u"data/applications/notes.desktop"_s),
                          "[Desktop Entry]\nType=Application\nName=" + m_app.name().toUtf8() +
                              " Notes\nExec=python3 " + notes.toUtf8() + " %F\n");
    Children children;
    QProcess &application = children.start(python, {notes});
    // Runs the same interpreter with no script file; it must survive.
    QProcess &unrelated = children.start(python, {u"-c"_s, u"import time; time.sleep(600)"_s});
    EXPECT_TRUE(System::terminateApp(m_app.name() + u" Notes"_s, 60));
    EXPECT_TRUE(endedByTerminate(application));
    // (QProcess learns of an end only when it looks: it is given a moment.)
    EXPECT_FALSE(unrelated.waitForFinished(500));
}

TEST_F(TerminateApp, RunsWhenNothingIsRunning)
{
    QProcess &other = m_app.start();
    // A timeout of 0 is accepted.
    EXPECT_TRUE(System::terminateApp(m_app.name() + u"-none"_s, 0));
    // Seeded with a value to show that the lists are cleared, not appended to, even when nothing
    // matches and the timeout is negative.
    QList<qint64> found = {1};
    QList<qint64> left = {1};
    EXPECT_TRUE(System::terminateApp(m_app.name() + u"-none"_s, -5, &found, &left));
    EXPECT_TRUE(found.isEmpty());
    EXPECT_TRUE(left.isEmpty());
    // The running process shows that a name with an extra suffix does not match it.
    EXPECT_EQ(other.state(), QProcess::Running);
    // Without a name there is nothing to ask.
    EXPECT_FALSE(System::terminateApp(QString(), 0));
    EXPECT_EQ(System::errorString(), u"no application name"_s);
}

TEST_F(TerminateApp, TellsThatEveryProcessEnded)
{
    QProcess &app = m_app.start();
    const qint64 pid = app.processId();
    QList<qint64> found;
    // Seeded so that an empty list afterwards proves left was overwritten.
    QList<qint64> left = {1};
    EXPECT_TRUE(System::terminateApp(m_app.name(), 60, &found, &left));
    EXPECT_EQ(found, QList<qint64>{pid});
    EXPECT_TRUE(left.isEmpty());
    EXPECT_TRUE(endedByTerminate(app));
}
