// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CliFixture.h"
#include "LoopbackHttpServer.h"

using namespace Qt::StringLiterals;

using namespace TestSupport;

namespace {

// The tool runs without any display, as on a server, and fetches from a
// server on a thread of its own.
class DownloadCommand : public Cli
{
protected:
    // ASSERT_TRUE in SetUp ends the test before its body runs, so no test starts the tool against
    // a server that is not listening or a folder that could not be made.
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isListening());
        ASSERT_TRUE(m_folder.isValid());
    }

    // Each test gets its own server and gives it answers per path with setAnswer.
    LoopbackHttpServer m_server;
};

TEST_F(DownloadCommand, WritesTheResource)
{
    // A 204800-byte body, sent under the path the tool is given.
    const QByteArray body = patternBytes(200 * 1024, 21);
    m_server.setAnswer("/letter.pdf", {200, "OK", {}, body});
    const QString output = path(u"letter.pdf"_s);
    // The output already holds other bytes, so the check below shows the download replaced the
    // file's content rather than leaving or appending to it.
    ASSERT_TRUE(writeAll(output, "older version\n"));

    const ProcessResult result =
        quarvel({u"download"_s, m_server.url(u"/letter.pdf"_s).toString(), output});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(readAll(output), body);
    // Not a terminal: no progress line.
    EXPECT_EQ(result.err, QByteArray());
    // Writing to a file leaves standard output empty.
    EXPECT_EQ(result.out, QByteArray());
}

TEST_F(DownloadCommand, WritesThroughLinksAndToStandardOutput)
{
    const QByteArray body = patternBytes(100 * 1024, 23);
    m_server.setAnswer("/form.zip", {200, "OK", {}, body});
    const QString url = m_server.url(u"/form.zip"_s).toString();
    ASSERT_TRUE(writeAll(path(u"target.zip"_s), "older version\n"));
    // The link's target is relative, so it resolves against the link's own folder to target.zip
    // beside it.
    ASSERT_TRUE(QFile::link(u"target.zip"_s, path(u"out.lnk"_s)));

    ProcessResult result = quarvel({u"download"_s, url, path(u"out.lnk"_s)});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The tool writes through the link to its target and must not replace the link with a regular
    // file.
    EXPECT_TRUE(QFileInfo(path(u"out.lnk"_s)).isSymLink());
    EXPECT_EQ(readAll(path(u"target.zip"_s)), body);

    // "-" as OUTPUT sends the body to standard output; the next check shows no file of that name
    // is made.
    result = quarvel({u"download"_s, url, u"-"_s});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, body);
    EXPECT_FALSE(QFileInfo::exists(path(u"-"_s)));
}

TEST_F(DownloadCommand, FailureLeavesTheOutputAlone)
{
    m_server.setAnswer("/missing.pdf", {404, "Not Found", {}, "<html>not here</html>"});
    // A 65536-byte body with repeat 4 and dropAfter 102400, so the server stops before the full
    // answer is sent and the tool sees the connection closed.
    HttpAnswer dropped{200, "OK", {}, patternBytes(64 * 1024, 22)};
    dropped.repeat = 4;
    dropped.dropAfter = 100 * 1024;
    m_server.setAnswer("/dropped.pdf", dropped);
    const QString output = path(u"kept.pdf"_s);
    ASSERT_TRUE(writeAll(output, "the user's own file\n"));

    struct Case
    {
        const char *path;
        const char *message;
    };
    // A 404 answer and a cut connection must both exit 1 with one "quarvel: " line naming the
    // cause, with the same output file reused across both cases.
    for (const Case &test : {Case{"/missing.pdf", "Not Found"}, Case{"/dropped.pdf", "closed"}}) {
        SCOPED_TRACE(test.path);
        const ProcessResult result = quarvel(
            {u"download"_s, m_server.url(QString::fromLatin1(test.path)).toString(), output});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.startsWith("quarvel: ")) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(test.message)) << result.err.toStdString();
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
        EXPECT_EQ(readAll(output), "the user's own file\n");
        // Hidden entries are listed too, so a leftover partial or temporary file beside kept.pdf
        // would fail the test.
        EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"kept.pdf"});
    }
}

TEST_F(DownloadCommand, ChecksItsArguments)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        int exitCode;
        const char *message; // in stdout for 0, in stderr otherwise
    };
    const QString output = path(u"out.bin"_s);
    const QString url = m_server.url(u"/file"_s).toString();
    const QString file = path(u"file"_s);
    ASSERT_TRUE(writeAll(file, "a regular file\n"));
    // Usage errors exit 2, problems with the output location exit 1, and --help exits 0 with its
    // text on standard output.
    const Case cases[] = {
        {"help", {u"--help"_s}, 0, "Usage: quarvel download"},
        {"no output", {url}, 2, "expected URL OUTPUT"},
        {"empty output", {url, QString()}, 2, "download: OUTPUT is empty"},
        {"not a URL", {u"just some words"_s, output}, 2, "is not an http"},
        {"unsupported scheme", {u"gopher://example.org/file"_s, output}, 2, "is not an http"},
        {"output is a folder", {url, m_folder.path()}, 1, "is a folder"},
        {"output folder missing", {url, path(u"missing/out.bin"_s)}, 1, "does not exist"},
        {"output under a file", {url, file + u"/x.bin"_s}, 1, "/file is not a folder"},
        {"output deeper under a file", {url, file + u"/sub/x.bin"_s}, 1, "/file is not a folder"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const ProcessResult result = quarvel(QStringList{u"download"_s} + test.arguments);
        EXPECT_EQ(result.exitCode, test.exitCode) << result.err.toStdString();
        if (test.exitCode == 0) {
            EXPECT_TRUE(result.out.contains(test.message)) << result.out.toStdString();
        } else {
            EXPECT_TRUE(result.err.startsWith("quarvel: ")) << result.err.toStdString();
            EXPECT_TRUE(result.err.contains(test.message)) << result.err.toStdString();
        }
        // No case may create the output file, help included.
        EXPECT_FALSE(QFile::exists(output));
    }
}

} // namespace
