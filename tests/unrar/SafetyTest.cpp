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
    const QString errors = QString::fromUtf8(result.err);
    for (const QString &refused :
         {u"../evil-dotdot.txt"_s, u"docs/../../evil-nested.txt"_s, outside(u"evil-absolute.txt"_s),
          u"escape"_s, u"up"_s, u"deep/climb"_s}) {
        EXPECT_TRUE(errors.contains(u"unrar: "_s + refused + u": skipped"_s))
            << qPrintable(refused) << "\n"
            << qPrintable(errors);
    }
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
