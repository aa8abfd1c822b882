// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
//
// Hostile members: the extractor may run with administrator rights, so
// nothing may ever be written outside the destination. Each refused member
// is reported and skipped, the others are extracted, and the exit status is
// 1.
#include "UnrarFixture.h"

#include <sys/stat.h>

namespace {

class SafetyTest : public UnrarFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    QString format() const { return QLatin1StringView(GetParam()); }

    // Each of `members` is said to be skipped.
    static void expectSkipped(const QByteArray &err, const QStringList &members)
    {
        const QString errors = QString::fromUtf8(err);
        for (const QString &member : members) {
            EXPECT_TRUE(errors.contains(u"unrar: "_s + member + u": skipped"_s))
                << qPrintable(member) << "\n"
                << qPrintable(errors);
        }
    }
};

TEST_P(SafetyTest, RefusesPathsAndLinksThatLeadOutside)
{
    const QString source = writeArchive(u"hostile"_s, format(),
                                        {
                                            file(u"../evil-dotdot.txt"_s, u"x"_s),
                                            file(u"docs/../../evil-nested.txt"_s, u"x"_s),
                                            file(outside(u"evil-absolute.txt"_s), u"x"_s),
                                            link(u"escape"_s, outside(QString())),
                                            file(u"escape/evil-through-absolute.txt"_s, u"x"_s),
                                            link(u"up"_s, u"../outside"_s),
                                            file(u"up/evil-through-relative.txt"_s, u"x"_s),
                                            link(u"deep/climb"_s, u"../../outside/keep.txt"_s),
                                            file(u"ok.txt"_s, u"fine\n"_s),
                                        });
    const QStringList untouched = outsideDestination();

    const auto result = extract(source, destination());

    EXPECT_EQ(result.exitCode, 1) << result.err.constData();
    EXPECT_EQ(outsideDestination(), untouched);
    // The links were refused, so the members "through" them landed in plain
    // folders inside the destination.
    QStringList expected{u"escape/"_s, u"escape/evil-through-absolute.txt"_s, u"ok.txt"_s, u"up/"_s,
                         u"up/evil-through-relative.txt"_s};
    EXPECT_EQ(destinationContent(), expected);
    EXPECT_EQ(TestSupport::readAll(inDestination(u"ok.txt"_s)), "fine\n");
    expectSkipped(result.err,
                  {u"../evil-dotdot.txt"_s, u"docs/../../evil-nested.txt"_s,
                   outside(u"evil-absolute.txt"_s), u"escape"_s, u"up"_s, u"deep/climb"_s});
}

// A link is judged by where it leads as the destination stands, the links
// already made included, and so that no later member can make it lead
// elsewhere: ".." climbs only folders that are really there.
TEST_P(SafetyTest, RefusesLinksThatLeadOutsideThroughOtherLinks)
{
    const QString source = writeArchive(u"chained"_s, format(),
                                        {
                                            folder(u"sub"_s),
                                            file(u"sub/file.txt"_s, u"inside\n"_s),
                                            link(u"s"_s, u"."_s),
                                            link(u"t"_s, u"s/s/../.."_s),
                                            link(u"root"_s, u"/"_s),
                                            link(u"passwd"_s, u"/etc/passwd"_s),
                                            link(u"sub/up"_s, u"../sub/../.."_s),
                                            link(u"later"_s, u"notyet/.."_s),
                                            link(u"sub/fine"_s, u"../sub/file.txt"_s),
                                            link(u"through"_s, u"s/sub/file.txt"_s),
                                        });
    const QStringList untouched = outsideDestination();

    const auto result = extract(source, destination());

    EXPECT_EQ(result.exitCode, 1) << result.err.constData();
    EXPECT_EQ(outsideDestination(), untouched);
    EXPECT_EQ(destinationContent(),
              (QStringList{u"s -> ."_s, u"sub/"_s, u"sub/file.txt"_s,
                           u"sub/fine -> ../sub/file.txt"_s, u"through -> s/sub/file.txt"_s}));
    expectSkipped(result.err, {u"t"_s, u"root"_s, u"passwd"_s, u"sub/up"_s, u"later"_s});
}

TEST_P(SafetyTest, RefusesDeviceNodesAndFifos)
{
    const QJsonObject device{{u"name"_s, u"zero"_s}, {u"type"_s, u"chardev"_s}};
    const QJsonObject fifo{{u"name"_s, u"pipe"_s}, {u"type"_s, u"fifo"_s}};
    const QString source =
        writeArchive(u"special"_s, format(), {device, fifo, file(u"ok.txt"_s, u"fine\n"_s)});

    const auto result = extract(source, destination());

    EXPECT_EQ(result.exitCode, 1) << result.err.constData();
    EXPECT_EQ(TestSupport::readAll(inDestination(u"ok.txt"_s)), "fine\n");
    EXPECT_FALSE(QFileInfo::exists(inDestination(u"zero"_s)));
    // libarchive's zip reader makes a fifo a plain file; no reader may make
    // it a fifo on disk.
    struct stat status = {};
    if (::lstat(QFile::encodeName(inDestination(u"pipe"_s)).constData(), &status) == 0)
        EXPECT_TRUE(S_ISREG(status.st_mode));
}

// The formats that have hard links.
class HardLinkTest : public SafetyTest
{
};

TEST_P(HardLinkTest, RefusesHardLinksToFilesOutside)
{
    const QString source = writeArchive(
        u"links"_s, format(),
        {file(u"ok.txt"_s, u"fine\n"_s), link(u"copy.txt"_s, u"ok.txt"_s, u"hardlink"_s),
         link(u"stolen"_s, u"../outside/keep.txt"_s, u"hardlink"_s),
         link(u"stolen-absolute"_s, outside(u"keep.txt"_s), u"hardlink"_s)});
    const QStringList untouched = outsideDestination();

    const auto result = extract(source, destination());

    EXPECT_EQ(result.exitCode, 1) << result.err.constData();
    EXPECT_EQ(destinationContent(), (QStringList{u"copy.txt"_s, u"ok.txt"_s}));
    struct stat original = {}, copy = {}, kept = {};
    ASSERT_EQ(::stat(QFile::encodeName(inDestination(u"ok.txt"_s)).constData(), &original), 0);
    ASSERT_EQ(::stat(QFile::encodeName(inDestination(u"copy.txt"_s)).constData(), &copy), 0);
    EXPECT_EQ(original.st_ino, copy.st_ino);
    ASSERT_EQ(::stat(QFile::encodeName(outside(u"keep.txt"_s)).constData(), &kept), 0);
    EXPECT_EQ(kept.st_nlink, 1u);
    EXPECT_EQ(outsideDestination(), untouched);
}

INSTANTIATE_TEST_SUITE_P(Formats, SafetyTest, ::testing::Values("rar4", "rar5", "tar", "zip"));
INSTANTIATE_TEST_SUITE_P(Formats, HardLinkTest, ::testing::Values("rar5", "tar"));

// Links that are already in the destination are not followed either.
TEST_F(UnrarFixture, NeverWritesThroughLinksAlreadyInTheDestination)
{
    const QString source = writeArchive(
        u"archive.rar"_s, u"rar5"_s,
        {file(u"pre/evil.txt"_s, u"x"_s), file(u"top.txt"_s, u"new\n"_s),
         // A link inside the destination, then a member through it.
         link(u"inner"_s, u"sub"_s), folder(u"sub"_s), file(u"inner/through.txt"_s, u"x"_s)});
    ASSERT_TRUE(QDir(root()).mkpath(u"dest"_s));
    ASSERT_TRUE(QFile::link(u"../outside"_s, inDestination(u"pre"_s)));
    ASSERT_TRUE(QFile::link(outside(u"keep.txt"_s), inDestination(u"top.txt"_s)));
    const QStringList untouched = outsideDestination();

    const auto result = extract(source, destination());

    EXPECT_EQ(result.exitCode, 1) << result.err.constData();
    EXPECT_EQ(outsideDestination(), untouched);
    EXPECT_EQ(TestSupport::readAll(outside(u"keep.txt"_s)), "keep me\n");
    EXPECT_EQ(TestSupport::readAll(inDestination(u"top.txt"_s)), "new\n");
    EXPECT_EQ(destinationContent(),
              (QStringList{u"inner -> sub"_s, u"pre -> ../outside"_s, u"sub/"_s, u"top.txt"_s}));
}

} // namespace
