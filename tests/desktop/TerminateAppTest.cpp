// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "ScriptSupport.h"

#include <Quarvel/System.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ScriptSupport;

namespace {

// Real processes of an application of the test's own.
class TerminateApp : public ::testing::Test
{
protected:
    TestApplication m_app{u"QvQuit"_s};
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(TerminateApp, EndsEveryProcessAndReturnsWhenTheyAreGone)
{
    QProcess &first = m_app.start();
    QProcess &second = m_app.start();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(System::terminateApp(m_app.name().toUpper(), 120));
    // It did not wait the whole time: the processes were gone.
    EXPECT_LT(clock.elapsed(), 120000);
    EXPECT_TRUE(endedByTerminate(first));
    EXPECT_TRUE(endedByTerminate(second));
}

TEST_F(TerminateApp, WaitsNoLongerThanAskedForAProcessThatIgnoresTheRequest)
{
    QProcess &stubborn = m_app.start(true);
    QProcess &willing = m_app.start();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(System::terminateApp(m_app.name(), 1));
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_TRUE(endedByTerminate(willing));
    EXPECT_EQ(stubborn.state(), QProcess::Running);
}

TEST_F(TerminateApp, FindsTheApplicationByItsDesktopEntry)
{
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", m_folder.filePath(u"data"_s));
    QDir().mkpath(m_folder.filePath(u"data/applications"_s));
    TestSupport::writeAll(m_folder.filePath(u"data/applications/test-app.desktop"_s),
                          "[Desktop Entry]\nType=Application\nName=Quarvel Quit Test " +
                              m_app.name().toUtf8() + "\nExec=" + m_app.program().toUtf8() +
                              " %F\n");
    QProcess &app = m_app.start();
    EXPECT_TRUE(System::terminateApp(u"quarvel quit test "_s + m_app.name().toLower(), 60));
    EXPECT_TRUE(endedByTerminate(app));
}

TEST_F(TerminateApp, RunsWhenNothingIsRunning)
{
    QProcess &other = m_app.start();
    EXPECT_TRUE(System::terminateApp(m_app.name() + u"-none"_s, 0));
    EXPECT_TRUE(System::terminateApp(m_app.name() + u"-none"_s, -5));
    EXPECT_EQ(other.state(), QProcess::Running);
    // Without a name there is nothing to ask: the handler fails.
    EXPECT_FALSE(System::terminateApp(QString(), 0));
}
