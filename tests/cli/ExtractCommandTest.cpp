// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "CliFixture.h"
#include "RecordingTool.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// "quarvel extract" runs in a tree laid out as an installation (bin/, lib/,
// lib/quarvel/, libexec/quarvel/, share/quarvel/) whose files are links to the built ones, so
// that the library's extractor there can be a stand-in: a script that records
// its arguments and exits with a chosen status (the real extractor is a
// separate program).
class ExtractCommand : public Cli
{
protected:
    // Before each test: links the built libraries, tool and desktop-commands module into the tree,
    // makes the share and libexec folders, installs an extractor that exits 0, and puts a
    // four-byte forms.rar in the work folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_tree.isValid());
        const QString libraries = QStringLiteral(QUARVEL_LIBRARY_DIR);
        // Each file in the library folder matching libQuarvel*.so.* goes into lib/ under the same
        // name.
        for (const QString &name :
             QDir(libraries).entryList({u"libQuarvel*.so.*"_s}, QDir::Files | QDir::System))
            place(QDir(libraries).filePath(name), u"lib/"_s + name);
        place(QStringLiteral(QUARVEL_TOOL), u"bin/quarvel"_s);
        place(QStringLiteral(QUARVEL_DESKTOP_COMMANDS),
              u"lib/quarvel/quarvel-desktop-commands.so"_s);
        QDir().mkpath(tree(u"share/quarvel"_s));
        QDir().mkpath(tree(u"libexec/quarvel"_s));
        useExtractor(0);
        QDir().mkpath(path(u"work"_s));
        TestSupport::writeAll(path(u"work/forms.rar"_s), "Rar!");
    }

    // tree() resolves paths inside the installation tree, while path() resolves them in the
    // fixture's own folder.
    QString tree(const QString &relative) const { return m_tree.filePath(relative); }

    // A hard link where the file system allows it (the library finds its
    // resources from its own real path), else a copy.
    void place(const QString &built, const QString &relative) const
    {
        const QString target = tree(relative);
        QDir().mkpath(QFileInfo(target).path());
        const QString source = QFileInfo(built).canonicalFilePath();
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) !=
            0)
            ASSERT_TRUE(QFile::copy(source, target)) << target.toStdString();
    }

    // The old script is removed first so the new RecordingTool writes its script into a free path;
    // replacing m_extractor then drops the previous one.
    void useExtractor(int exitStatus)
    {
        QFile::remove(tree(u"libexec/quarvel/unrar"_s));
        m_extractor =
            std::make_unique<RecordingTool>(tree(u"libexec/quarvel"_s), u"unrar"_s, exitStatus);
    }

    // LD_LIBRARY_PATH makes the tool load the libraries placed in the tree, HOME points into the
    // test folder, and LC_ALL fixes a UTF-8 C locale for names such as Téléchargements; a crash or
    // a run still going after 60 seconds is reported as exit code -1.
    TestSupport::ProcessResult extract(const QStringList &arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"LD_LIBRARY_PATH"_s, tree(u"lib"_s));
        environment.insert(u"HOME"_s, path(u"home"_s));
        environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(path(u"work"_s));
        process.start(tree(u"bin/quarvel"_s), QStringList{u"extract"_s} + arguments);
        process.waitForFinished(60000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput(), process.readAllStandardError()};
    }

    // The exact argument list the tool must hand to unrar; archive and destination arrive as
    // absolute paths, as the first test shows.
    QStringList extractorCall(const QString &archive, const QString &destination) const
    {
        return {u"x"_s, u"-av-"_s, u"-y"_s, u"-c-"_s, archive, u"*.*"_s, destination};
    }

    // Made under the test build folder; QTemporaryDir replaces XXXXXX with a unique suffix.
    QTemporaryDir m_tree{QStringLiteral(QUARVEL_TEST_BINARY_DIR "/tree-XXXXXX")};
    std::unique_ptr<RecordingTool> m_extractor;
};

TEST_F(ExtractCommand, RunsTheExtractorAndReportsItsResult)
{
    // Both paths are relative to the work folder, and the destination's trailing slash is absent
    // from the expected extractor arguments.
    const TestSupport::ProcessResult done = extract({u"forms.rar"_s, u"Téléchargements/"_s});
    EXPECT_EQ(done.exitCode, 0) << done.err.toStdString();
    EXPECT_EQ(m_extractor->arguments(),
              extractorCall(path(u"work/forms.rar"_s), path(u"work/Téléchargements"_s)));
    EXPECT_TRUE(done.out.contains("Extracted forms.rar into")) << done.out.toStdString();

    // Any nonzero extractor status, here 3, makes the tool exit 1.
    useExtractor(3);
    const TestSupport::ProcessResult failed = extract({u"forms.rar"_s, u"out"_s});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.contains("could not be extracted")) << failed.err.toStdString();
}

// A failure takes one line, with the extractor's reason in it.
TEST_F(ExtractCommand, AFailureIsOneLineWithTheExtractorsReason)
{
    // The script writes two reasons to standard error; the tool must still print one line, and the
    // check looks for the first of them.
    QFile::remove(tree(u"libexec/quarvel/unrar"_s));
    m_extractor = std::make_unique<RecordingTool>(
        tree(u"libexec/quarvel"_s), u"unrar"_s, 3,
        u"echo 'unrar: forms.rar: checksum error' >&2; echo 'unrar: b.txt: damaged' >&2"_s);

    const TestSupport::ProcessResult failed = extract({u"forms.rar"_s, u"out"_s});

    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err.count('\n'), 1) << failed.err.toStdString();
    EXPECT_TRUE(failed.err.startsWith("quarvel: extract: ")) << failed.err.toStdString();
    EXPECT_TRUE(failed.err.contains("forms.rar: checksum error")) << failed.err.toStdString();
}

TEST_F(ExtractCommand, DeletesFirstWhenAsked)
{
    QDir().mkpath(path(u"work/old/inner"_s));
    // --delete comes after the two paths and removes work/old with the folder inside it.
    EXPECT_EQ(extract({u"forms.rar"_s, u"out"_s, u"--delete"_s, u"old"_s}).exitCode, 0);
    EXPECT_FALSE(QFile::exists(path(u"work/old"_s)));
}

TEST_F(ExtractCommand, WithAdministratorRights)
{
    // Runs only with effective user 0; the recorded user id then shows the extractor itself ran as
    // root.
    if (geteuid() != 0)
        GTEST_SKIP() << "a desktop user would be asked for a password";
    QDir().mkpath(path(u"work/old"_s));
    const TestSupport::ProcessResult done =
        extract({u"--admin"_s, u"forms.rar"_s, u"out"_s, u"--delete"_s, u"old"_s});
    EXPECT_EQ(done.exitCode, 0) << done.err.toStdString();
    EXPECT_EQ(m_extractor->userId(), u"0"_s);
    EXPECT_FALSE(QFile::exists(path(u"work/old"_s)));
}

TEST_F(ExtractCommand, ProblemsAreToldWithTheirExitCodes)
{
    const struct
    {
        QStringList arguments;
        int exitCode;
        QByteArray message;
    } cases[] = {
        {{u"forms.rar"_s}, 2, "expected ARCHIVE DESTINATION"},
        {{u"forms.rar"_s, u"out"_s, u"--delete"_s, u""_s}, 2, "--delete needs a path"},
        {{u"forms.rar"_s, u"out"_s, u"--force"_s}, 2, "unknown option"},
        {{u"missing.rar"_s, u"out"_s}, 1, "missing.rar"},
    };
    // For every case the extractor must not run: malformed usage exits 2, and a missing archive
    // exits 1 with its name in the message.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const TestSupport::ProcessResult result = extract(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        EXPECT_FALSE(m_extractor->ran());
    }

    // With no unrar script in libexec/quarvel, the tool exits 1 and names the missing extractor.
    QFile::remove(tree(u"libexec/quarvel/unrar"_s));
    const TestSupport::ProcessResult noExtractor = extract({u"forms.rar"_s, u"out"_s});
    EXPECT_EQ(noExtractor.exitCode, 1);
    EXPECT_TRUE(noExtractor.err.contains("\"unrar\" is missing")) << noExtractor.err.toStdString();

    const TestSupport::ProcessResult help = extract({u"--help"_s});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("quarvel extract [options] ARCHIVE DESTINATION"));
}

} // namespace
