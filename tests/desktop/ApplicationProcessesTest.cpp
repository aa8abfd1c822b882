// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "ScriptSupport.h"

#include <Quarvel/private/ApplicationProcesses.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace ScriptSupport;

namespace {

class Processes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_applications = m_folder.filePath(u"applications"_s);
        QDir().mkpath(m_applications + u"/vendor"_s);
    }

    qint64 startApp() { return m_app.start().processId(); }

    void writeEntry(const QString &file, const QByteArray &text)
    {
        TestSupport::writeAll(m_applications + u'/' + file, text);
    }

    QList<qint64> find(const QString &name) const
    {
        return ApplicationProcesses::find(name, {m_applications});
    }

    TestApplication m_app{u"QvApp"_s};
    QTemporaryDir m_folder;
    QString m_applications;
};

} // namespace

TEST_F(Processes, FoundByProgramNameIgnoringCase)
{
    QList<qint64> pids = {startApp(), startApp()};
    std::sort(pids.begin(), pids.end());
    EXPECT_EQ(find(m_app.name()), pids);
    EXPECT_EQ(find(m_app.name().toUpper()), pids);
    EXPECT_EQ(find(m_app.name().toLower()), pids);
    // Whole names only.
    EXPECT_TRUE(find(m_app.name().chopped(1)).isEmpty());
    EXPECT_TRUE(find(m_app.name() + u'x').isEmpty());
    EXPECT_TRUE(find(QString()).isEmpty());
}

TEST_F(Processes, FoundByDesktopEntryName)
{
    const qint64 pid = startApp();
    writeEntry(u"vendor/org.example.Viewer.desktop"_s,
               "[Desktop Entry]\nType=Application\nName=Quarvel Test Viewer\n"
               "Name[fr]=Visionneuse de test\nExec=env LANG=C " +
                   m_app.program().toUtf8() +
                   " --new-window %U\n"
                   "\n[Desktop Action other]\nName=Other Window\nExec=other-program\n");
    for (const QString &name :
         {u"quarvel test viewer"_s, u"VISIONNEUSE DE TEST"_s, u"org.example.viewer"_s})
        EXPECT_EQ(find(name), QList<qint64>{pid}) << name.toStdString();
    // An action's name is not the application's.
    EXPECT_TRUE(find(u"Other Window"_s).isEmpty());
}

TEST_F(Processes, DesktopEntryPrograms)
{
    const struct
    {
        QByteArray entry;
        QStringList programs;
    } cases[] = {
        {"Name=Viewer\nExec=viewer %F", {u"viewer"_s}},
        {"Name=Viewer\nExec=/usr/bin/viewer --new", {u"viewer"_s}},
        {"Name=Viewer\nExec=\"/opt/My Viewer/bin/viewer\" %u", {u"viewer"_s}},
        {"Name=Viewer\nExec=env A=1 B=\"2\" viewer-bin %u", {u"viewer-bin"_s}},
        {"Name=Viewer\nExec=viewer %u\nTryExec=/usr/lib/viewer/viewer-real",
         {u"viewer"_s, u"viewer-real"_s}},
        {"Name=Other\nExec=viewer", {}},
        // Only the main group counts.
        {"Name=Other\nExec=other\n[Desktop Action viewer]\nName=Viewer\nExec=viewer", {}},
    };
    for (const auto &c : cases) {
        writeEntry(u"viewer-app.desktop"_s, "[Desktop Entry]\n" + c.entry + '\n');
        EXPECT_EQ(ApplicationProcesses::desktopEntryPrograms(u"Viewer"_s, {m_applications}),
                  c.programs)
            << c.entry.toStdString();
    }
}

TEST_F(Processes, EndedProcessesAndThisOneAreLeftOut)
{
    // A child that has ended but is not reaped yet (a zombie) is gone as far
    // as its application is concerned. Started without QProcess, which may
    // reap it on its own.
    const QByteArray program = QFile::encodeName(m_app.program());
    char *argv[] = {const_cast<char *>(program.constData()), const_cast<char *>("0"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, environ), 0);
    const QString stat = u"/proc/%1/stat"_s.arg(pid);
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return TestSupport::readAll(stat).contains(") Z "); }, 10s));
    EXPECT_TRUE(find(m_app.name()).isEmpty());
    ::waitpid(pid, nullptr, 0);

    const QString self = QFileInfo(u"/proc/self/exe"_s).canonicalFilePath();
    EXPECT_FALSE(ApplicationProcesses::find(QFileInfo(self).fileName(), {})
                     .contains(QCoreApplication::applicationPid()));
}
