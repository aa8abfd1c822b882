// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "ScriptSupport.h"

#include <Quarvel/private/ApplicationProcesses.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

// The process environment, passed unchanged to the child started with posix_spawn below.
extern char **environ;

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace ScriptSupport;

namespace {

// Each test gets a fresh applications folder for desktop entries and a test application whose
// run-unique name keeps other tests' processes out of the results.
class Processes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_applications = m_folder.filePath(u"applications"_s);
        // Making the vendor subfolder makes the applications folder too; entries may sit in
        // either.
        QDir().mkpath(m_applications + u"/vendor"_s);
    }

    // Each call starts one more long-running process of the test application; its Children kill
    // them all when the fixture is destroyed.
    qint64 startApp() { return m_app.start().processId(); }

    void writeEntry(const QString &file, const QByteArray &text)
    {
        // `file` is relative to the applications folder and may name a file under vendor; an
        // existing file is overwritten.
        TestSupport::writeAll(m_applications + u'/' + file, text);
    }

    QList<qint64> find(const QString &name) const
    {
        // Looks only in this test's folder, so desktop entries installed on the machine play no
        // part.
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
    // find is expected to give its process ids in ascending order, so the expected list is sorted
    // the same way.
    std::sort(pids.begin(), pids.end());
    EXPECT_EQ(find(m_app.name()), pids);
    EXPECT_EQ(find(m_app.name().toUpper()), pids);
    EXPECT_EQ(find(m_app.name().toLower()), pids);
    // Whole names only.
    EXPECT_TRUE(find(m_app.name().chopped(1)).isEmpty());
    EXPECT_TRUE(find(m_app.name() + u'x').isEmpty());
    // An empty name must find nothing rather than every process.
    EXPECT_TRUE(find(QString()).isEmpty());
}

TEST_F(Processes, FoundByDesktopEntryName)
{
    const qint64 pid = startApp();
    // The Exec line runs the program through env with an assignment, so the match must look past
    // env to the program whose name the started processes carry.
    writeEntry(u"vendor/org.example.Viewer.desktop"_s,
               "[Desktop Entry]\nType=Application\nName=Quarvel Test Viewer\n"
               "Name[fr]=Visionneuse de test\nExec=env LANG=C " +
                   m_app.program().toUtf8() +
                   " --new-window %U\n"
                   "\n[Desktop Action other]\nName=Other Window\nExec=other-program\n");
    // The main Name, its French translation and the file's base name each find the one process,
    // whatever their case.
    for (const QString &name :
         {u"quarvel test viewer"_s, u"VISIONNEUSE DE TEST"_s, u"org.example.viewer"_s})
        EXPECT_EQ(find(name), QList<qint64>{pid}) << name.toStdString();
    // An action's name is not the application's.
    EXPECT_TRUE(find(u"Other Window"_s).isEmpty());
}

TEST_F(Processes, IdentityFromTheDesktopEntry)
{
    using Lines = QList<QStringList>;
    const struct
    {
        QByteArray entry;
        QStringList programs;
        Lines commandLines;
    } cases[] = {
        {"Name=Picture Viewer\nExec=viewer %F", {u"viewer"_s}, {}},
        {"Name=Picture Viewer\nExec=/usr/bin/viewer --new", {u"viewer"_s}, {}},
        {"Name=Picture Viewer\nExec=\"/opt/My Viewer/bin/viewer\" %u", {u"viewer"_s}, {}},
        {"Name=Picture Viewer\nExec=env A=1 B=\"2\" viewer-bin %u", {u"viewer-bin"_s}, {}},
        {"Name=Picture Viewer\nExec=env -u HOME viewer-bin", {u"viewer-bin"_s}, {}},
        {"Name=Picture Viewer\nExec=viewer %u\nTryExec=/usr/lib/viewer/viewer-real",
         {u"viewer"_s, u"viewer-real"_s},
         {}},
        {"Name=Other\nExec=viewer", {}, {}},
        // Only the main group counts.
        {"Name=Other\nExec=other\n[Desktop Action viewer]\nName=Picture Viewer\nExec=viewer",
         {},
         {}},
        // An interpreter or a launcher is told by its whole command line, up
        // to the first field code, with quoting and escapes undone.
        {"Name=Picture Viewer\nExec=python3 /opt/notes/notes.py %F\nTryExec=python3",
         {},
         {{u"python3"_s, u"/opt/notes/notes.py"_s}}},
        {"Name=Picture Viewer\nExec=env LANG=C /usr/bin/python3.11 -m notes",
         {},
         {{u"/usr/bin/python3.11"_s, u"-m"_s, u"notes"_s}}},
        {"Name=Picture Viewer\nExec=sh -c \"cd /opt/v && exec ./v \\\\\"$1\\\\\"\" sh %f",
         {},
         {{u"sh"_s, u"-c"_s, u"cd /opt/v && exec ./v \"$1\""_s, u"sh"_s}}},
        {"Name=Picture Viewer\nExec=flatpak run --branch=stable org.example.Viewer @@u %U @@",
         {},
         {{u"flatpak"_s, u"run"_s, u"--branch=stable"_s, u"org.example.Viewer"_s, u"@@u"_s}}},
        {"Name=Picture Viewer\nExec=java -jar \"/opt/viewer\\sviewer.jar\" 100%%",
         {},
         {{u"java"_s, u"-jar"_s, u"/opt/viewer viewer.jar"_s, u"100%"_s}}},
        // An interpreter alone would be every process of it: nothing.
        {"Name=Picture Viewer\nExec=python3 %f", {}, {}},
        {"Name=Picture Viewer\nExec=env A=1 bash", {}, {}},
        // A script run through its #! line is known by its own name.
        {"Name=Picture Viewer\nExec=/opt/viewer/viewer.py", {u"viewer.py"_s}, {}},
        {"Name=Picture Viewer\nExec=python3 \"/opt/unclosed", {}, {}},
    };
    for (const auto &c : cases) {
        // Every case writes the same file, so only the current entry is there when identify runs.
        writeEntry(u"viewer-app.desktop"_s, "[Desktop Entry]\n" + c.entry + '\n');
        const ApplicationProcesses::Identity identity =
            ApplicationProcesses::identify(u"picture viewer"_s, {m_applications});
        // The expected program list always begins with the requested name, followed by whatever
        // the entry adds.
        EXPECT_EQ(identity.programs, QStringList{u"picture viewer"_s} + c.programs)
            << c.entry.toStdString();
        EXPECT_EQ(identity.commandLines, c.commandLines) << c.entry.toStdString();
    }
}

TEST_F(Processes, AnInterpretedApplicationIsNotEveryProcessOfItsInterpreter)
{
    // Debian's interpreter itself: a launcher on PATH (pyenv) would run it as a child.
    const QString python = u"/usr/bin/python3"_s;
    // This asserts rather than skips: without python3 the test fails.
    ASSERT_TRUE(QFileInfo(python).isExecutable()) << "python3 is needed";
    const QString notes = m_folder.filePath(u"notes.py"_s);
    TestSupport::writeAll(notes, "import time\ntime.sleep(600)\n");
    // The marker path lies in the temporary folder, so the sh -c command line is unique to this
    // run.
    const QString marker = m_folder.filePath(u"shell marker"_s);
    // `application` are the arguments that match the entry's Exec line; `unrelated` start the same
    // interpreter with another command line.
    const struct
    {
        const char *what;
        QByteArray exec;
        QString program;
        QStringList application;
        QStringList unrelated;
    } cases[] = {
        {"python3 with a script",
         "python3 " + notes.toUtf8() + " %F",
         python,
         {notes},
         {u"-c"_s, u"import time; time.sleep(600)"_s}},
        {"the same through env",
         "env NOTES=1 " + python.toUtf8() + " " + notes.toUtf8(),
         python,
         {notes},
         {notes + u"x"_s}},
        {"sh -c",
         "sh -c \"sleep 600; : '" + marker.toUtf8() + "'\"",
         u"/bin/sh"_s,
         {u"-c"_s, u"sleep 600; : '"_s + marker + u"'"_s},
         {u"-c"_s, u"sleep 600; : other"_s}},
    };
    for (const auto &c : cases) {
        // The entry's name contains the run's program name, so it is unique to this run.
        writeEntry(u"notes.desktop"_s, "[Desktop Entry]\nType=Application\nName=Quarvel Notes " +
                                           m_app.name().toUtf8() + "\nExec=" + c.exec + "\n");
        // Scoped to one case: both processes are killed before the next case rewrites the entry.
        Children children;
        const qint64 application = children.start(c.program, c.application).processId();
        const qint64 unrelated = children.start(c.program, c.unrelated).processId();
        const QList<qint64> found = find(u"quarvel notes "_s + m_app.name());
        // Only the process whose command line matches the entry is expected, not the other one of
        // the same interpreter.
        EXPECT_EQ(found, QList<qint64>{application}) << c.what;
        EXPECT_FALSE(found.contains(unrelated)) << c.what;
    }
}

TEST_F(Processes, EndedProcessesAndThisOneAreLeftOut)
{
    // A child that has ended but is not reaped yet (a zombie) is gone as far
    // as its application is concerned. Started without QProcess, which may
    // reap it on its own.
    const QByteArray program = QFile::encodeName(m_app.program());
    // The argument 0 makes the copy of sleep exit at once.
    char *argv[] = {const_cast<char *>(program.constData()), const_cast<char *>("0"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, environ), 0);
    // In this file the state letter follows the parenthesised name, so ") Z " marks a zombie.
    const QString stat = u"/proc/%1/stat"_s.arg(pid);
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return TestSupport::readAll(stat).contains(") Z "); }, 10s));
    // Checked before waitpid reaps the child, while it is still a zombie.
    EXPECT_TRUE(find(m_app.name()).isEmpty());
    ::waitpid(pid, nullptr, 0);

    // The test program's own file name, found through /proc/self/exe; with no folders the search
    // goes by program name alone, and this process must not be among the results.
    const QString self = QFileInfo(u"/proc/self/exe"_s).canonicalFilePath();
    EXPECT_FALSE(ApplicationProcesses::find(QFileInfo(self).fileName(), {})
                     .contains(QCoreApplication::applicationPid()));
}
