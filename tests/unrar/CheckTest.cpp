// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
//
// "unrar t": what the library asks before it deletes the old copy that an
// archive replaces. It opens and lists the archive and compares what it
// unpacks to with the room in the destination's file system, and writes
// nothing.
#include "UnrarFixture.h"

#include <sys/stat.h>

namespace {

// Fixture for the "t" mode. Every test here checks afterwards that the destination folder was
// never created, because a check must leave the disk as it found it.
class CheckTest : public UnrarFixture
{
protected:
    TestSupport::ProcessResult check(const QString &archive)
    {
        // Builds the same seven-argument vector as an extraction except for the leading "t", so
        // the check judges exactly the archive and destination that the later "x" run will use.
        return extract({u"t"_s, u"-av-"_s, u"-y"_s, u"-c-"_s, archive, u"*.*"_s, destination()});
    }
};

TEST_F(CheckTest, PassesWhatCanBeExtractedAndWritesNothing)
{
    // Stored rar4, rar5, tar and zip each get a folder, a nested file, a link and a top-level
    // file. Passing means status 0, an empty standard error and no destination.
    for (const QString format : {u"rar4"_s, u"rar5"_s, u"tar"_s, u"zip"_s}) {
        const QString source =
            writeArchive(u"good."_s + format, format,
                         {folder(u"docs"_s), file(u"docs/a.txt"_s, u"a\n"_s),
                          link(u"docs/latest"_s, u"a.txt"_s), file(u"b.txt"_s, u"b\n"_s)});

        const auto result = check(source);

        EXPECT_EQ(result.exitCode, 0) << qPrintable(format) << result.err.constData();
        EXPECT_EQ(result.err, QByteArray()) << qPrintable(format);
        EXPECT_FALSE(QFileInfo::exists(destination())) << qPrintable(format);
    }
}

TEST_F(CheckTest, FailsWhatCannotBeExtracted)
{
    ASSERT_TRUE(TestSupport::writeAll(path(u"notes.txt"_s), "not an archive\n"));
    // A fifo named like an archive. The table below expects status 6 for it, the same as for a
    // missing file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(u"fifo.rar"_s)).constData(), 0600), 0);
    const QString good =
        writeArchive(u"good.rar"_s, u"rar5"_s, {file(u"a.txt"_s, u"some text\n"_s.repeated(50))});
    const QByteArray whole = TestSupport::readAll(good);
    // Keeps only the first third of a valid rar5 archive, so the signature reads but the data
    // stops early. The expected status is 3.
    ASSERT_TRUE(TestSupport::writeAll(path(u"cut.rar"_s), whole.left(whole.size() / 3)));
    // A member that says it unpacks to a petabyte.
    const QJsonObject huge{{u"name"_s, u"huge.bin"_s},
                           {u"text"_s, u"0"_s.repeated(1000)},
                           {u"declaredSize"_s, double(1LL << 50)}};
    // Each row pairs an archive with the exit status the check must give. Every row must also
    // print a message starting with "unrar: " and leave no destination behind.
    const struct
    {
        QString archive;
        int status;
    } cases[] = {
        {path(u"missing.rar"_s), 6},
        {path(u"fifo.rar"_s), 6},
        {path(u"notes.txt"_s), 10},
        {writeArchive(u"empty.rar"_s, u"rar5"_s, {}), 10},
        {path(u"cut.rar"_s), 3},
        {writeArchive(u"locked.rar"_s, u"rar5"_s, {}, {{u"encryptedHeaders"_s, true}}), 11},
        {writeArchive(u"secret.zip"_s, u"zip"_s,
                      {file(u"a.txt"_s, u"a"_s),
                       with(file(u"secret.txt"_s, u"secret\n"_s), u"encrypted"_s, true)}),
         11},
        {writeArchive(u"huge.zip"_s, u"zip"_s, {huge}), 5},
        {writeArchive(u"hostile.tar"_s, u"tar"_s,
                      {file(u"a.txt"_s, u"a"_s), file(u"../evil.txt"_s, u"x"_s)}),
         1},
    };
    for (const auto &c : cases) {
        const auto result = check(c.archive);
        EXPECT_EQ(result.exitCode, c.status) << qPrintable(c.archive) << result.err.constData();
        EXPECT_TRUE(result.err.startsWith("unrar: ")) << qPrintable(c.archive);
        EXPECT_FALSE(QFileInfo::exists(destination())) << qPrintable(c.archive);
    }
}

} // namespace
