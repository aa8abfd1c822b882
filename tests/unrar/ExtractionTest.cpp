// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
//
// What the extractor makes of sound archives, in every format it reads.
#include "UnrarFixture.h"

namespace {

// One parameter row of FormatTest. The label names the test instance through caseName, format
// picks the archive writer, and the two flags set member and archive options.
struct FormatCase
{
    const char *label;
    const char *format;
    bool compressed = false; // the file data goes through the format's decoder
    // Passed as the archive-wide "solid" option in archive(). Only the Rar5Solid row sets it, and
    // that row also sets compressed.
    bool solid = false;
};

std::string caseName(const ::testing::TestParamInfo<FormatCase> &info)
{
    return info.param.label;
}

// 47 characters repeated 4000 times gives 188,000 characters. Because é and ° each take two UTF-8
// bytes, that is 49 bytes per repeat, or 196,000 bytes on disk.
const QString kLongText = u"Offre spéciale n°42, valable jusqu'au 31 mars. "_s.repeated(4000);

class FormatTest : public UnrarFixture, public ::testing::WithParamInterface<FormatCase>
{
protected:
    // Adds "compressed": true only in compressed rows, so the same sample runs through both stored
    // and decoded data. Folders, the link and empty.txt are never wrapped.
    QJsonObject data(const QJsonObject &member) const
    {
        return GetParam().compressed ? with(member, u"compressed"_s, true) : member;
    }

    // Folders, nested, empty, non-ASCII and executable files and a link.
    QJsonArray sampleMembers() const
    {
        return {
            folder(u"docs"_s),
            folder(u"docs/letters"_s),
            data(file(u"docs/letters/offer.txt"_s, u"Dear customer,\nour offer stands.\n"_s)),
            data(file(u"docs/long.txt"_s, kLongText)),
            data(file(u"top.txt"_s, u"top level\n"_s)),
            file(u"empty.txt"_s, u""_s),
            data(file(u"Téléchargements/résumé.txt"_s, u"Curriculum vitæ\n"_s)),
            link(u"docs/latest"_s, u"letters/offer.txt"_s),
            with(data(file(u"tools/run.sh"_s, u"#!/bin/sh\n"_s)), u"mode"_s, 06755),
        };
    }

    // Writes "archive.<format>" in the fixture's root with the row's solid flag. Each test calls
    // it once, so the fixed name never collides.
    QString archive(const QJsonArray &members)
    {
        return writeArchive(u"archive."_s + QLatin1StringView(GetParam().format),
                            QLatin1StringView(GetParam().format), members,
                            {{u"solid"_s, GetParam().solid}});
    }
};

TEST_P(FormatTest, ExtractsEveryMemberWithItsPathIntoAMissingFolder)
{
    const QString source = archive(sampleMembers());
    // Takes a snapshot of everything outside the destination before extracting. It is compared at
    // the end to show that no member wrote anywhere else.
    const QStringList untouched = outsideDestination();
    // None of these three levels exists yet, so the extractor must create the whole chain.
    const QString into = path(u"dest/several/levels"_s);

    const auto result = extract(source, into);

    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(result.err, QByteArray());
    // Folders end in '/', and the link appears as "name -> target".
    QStringList expected{u"docs/"_s,
                         u"docs/latest -> letters/offer.txt"_s,
                         u"docs/letters/"_s,
                         u"docs/letters/offer.txt"_s,
                         u"docs/long.txt"_s,
                         u"empty.txt"_s,
                         u"Téléchargements/"_s,
                         u"Téléchargements/résumé.txt"_s,
                         u"tools/"_s,
                         u"tools/run.sh"_s,
                         u"top.txt"_s};
    // sort() orders by code point, so the capital-T entries move ahead of "docs/". The comparison
    // relies on destinationContent returning that same order.
    expected.sort();
    EXPECT_EQ(destinationContent(into), expected);
    EXPECT_EQ(TestSupport::readAll(into + u"/docs/letters/offer.txt"_s),
              "Dear customer,\nour offer stands.\n");
    EXPECT_EQ(TestSupport::readAll(into + u"/docs/long.txt"_s), kLongText.toUtf8());
    EXPECT_EQ(TestSupport::readAll(into + u"/Téléchargements/résumé.txt"_s),
              u"Curriculum vitæ\n"_s.toUtf8());
    EXPECT_EQ(TestSupport::readAll(into + u"/empty.txt"_s), QByteArray(""));
    // Set-id bits are dropped; the execute bits stay.
    const int mode = TestSupport::permissionBits(into + u"/tools/run.sh"_s);
    // 07000 covers the set-uid, set-gid and sticky bits. run.sh was archived with 06755, so both
    // set-id bits must come out cleared.
    EXPECT_EQ(mode & 07000, 0);
    // 0100 is the owner's execute bit from the 0755 part of the archived mode.
    EXPECT_EQ(mode & 0100, 0100);
    EXPECT_EQ(outsideDestination(), untouched);
}

// The test archives are checked against an independent reader, so that the
// writer and the extractor cannot share a misreading of the format.
TEST_P(FormatTest, BsdtarReadsTheSameArchive)
{
    const QString source = archive(sampleMembers());
    // bsdtar unpacks into its own folder under the root, so both trees can be listed the same way.
    const QString byBsdtar = path(u"bsdtar"_s);
    ASSERT_TRUE(QDir(root()).mkpath(u"bsdtar"_s));
    const auto bsdtar =
        TestSupport::run(u"bsdtar"_s, {u"-x"_s, u"-f"_s, source, u"-C"_s, byBsdtar});
    // run() reporting -1 is taken to mean bsdtar is absent, and the test skips instead of failing.
    if (bsdtar.exitCode == -1)
        GTEST_SKIP() << "bsdtar is not installed";
    ASSERT_EQ(bsdtar.exitCode, 0) << bsdtar.err.constData();

    ASSERT_EQ(extract(source, destination()).exitCode, 0);

    const QStringList content = destinationContent();
    EXPECT_EQ(content, destinationContent(byBsdtar));
    // Only regular files are compared byte for byte. Folders end in '/', and links contain " -> ",
    // and both were already compared through the listings.
    for (const QString &entry : content) {
        if (!entry.endsWith(u'/') && !entry.contains(u" -> "_s)) {
            EXPECT_EQ(TestSupport::readAll(inDestination(entry)),
                      TestSupport::readAll(byBsdtar + u'/' + entry))
                << qPrintable(entry);
        }
    }
}

TEST_P(FormatTest, OverwritesExistingFilesWithoutFollowingLinks)
{
    const QString source = archive({
        data(file(u"plain.txt"_s, u"new\n"_s)),
        data(file(u"linked.txt"_s, u"replaced the link\n"_s)),
        data(file(u"hard.txt"_s, u"replaced the hard link\n"_s)),
    });
    ASSERT_TRUE(QDir(root()).mkpath(u"dest"_s));
    // The old content is longer than the new one, so a write that did not truncate would leave a
    // tail behind.
    ASSERT_TRUE(TestSupport::writeAll(inDestination(u"plain.txt"_s), "old and longer content\n"));
    // A link to a file outside where a member goes: the link is replaced, the
    // file it points to stays as it is.
    ASSERT_TRUE(QFile::link(outside(u"keep.txt"_s), inDestination(u"linked.txt"_s)));
    // A hard link to it is replaced too, never written into.
    ASSERT_EQ(::link(QFile::encodeName(outside(u"keep.txt"_s)).constData(),
                     QFile::encodeName(inDestination(u"hard.txt"_s)).constData()),
              0);
    const QStringList untouched = outsideDestination();

    const auto result = extract(source, destination());

    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(TestSupport::readAll(inDestination(u"plain.txt"_s)), "new\n");
    EXPECT_FALSE(QFileInfo(inDestination(u"linked.txt"_s)).isSymLink());
    EXPECT_EQ(TestSupport::readAll(inDestination(u"linked.txt"_s)), "replaced the link\n");
    EXPECT_EQ(TestSupport::readAll(inDestination(u"hard.txt"_s)), "replaced the hard link\n");
    // keep.txt was reachable through both a symbolic and a hard link. Its unchanged text shows
    // that neither link was written through.
    EXPECT_EQ(TestSupport::readAll(outside(u"keep.txt"_s)), "keep me\n");
    EXPECT_EQ(outsideDestination(), untouched);
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatTest,
                         ::testing::Values(FormatCase{"Rar4Stored", "rar4"},
                                           FormatCase{"Rar5Stored", "rar5"},
                                           FormatCase{"Rar4Compressed", "rar4", true},
                                           FormatCase{"Rar5Compressed", "rar5", true},
                                           FormatCase{"Rar5Solid", "rar5", true, true},
                                           FormatCase{"Tar", "tar"}, FormatCase{"Zip", "zip"}),
                         caseName);

// The parameter is the format string, "rar4" or "rar5", given to writeArchive directly.
class VolumeTest : public UnrarFixture, public ::testing::WithParamInterface<const char *>
{
};

// The archive is named by its first volume; the others follow on disk, and a
// file split across them is checked as a whole.
TEST_P(VolumeTest, ReadsEveryVolumeFromTheFirst)
{
    const QString format = QLatin1StringView(GetParam());
    writeArchive(u"set.rar"_s, format,
                 {file(u"first.txt"_s, u"first\n"_s), file(u"long.txt"_s, kLongText),
                  file(u"last.txt"_s, u"last\n"_s)},
                 {{u"volumeSize"_s, 60000}});
    // A volumeSize of 60000 against the 196,000 bytes of kLongText needs at least four volumes.
    // The check makes sure the file really spans them.
    ASSERT_TRUE(QFileInfo::exists(path(u"set.part4.rar"_s)));

    // Only the first volume is named. The extractor must find set.part2 onwards on its own.
    const auto result = extract(path(u"set.part1.rar"_s), destination());

    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(TestSupport::readAll(inDestination(u"first.txt"_s)), "first\n");
    EXPECT_EQ(TestSupport::readAll(inDestination(u"long.txt"_s)), kLongText.toUtf8());
    EXPECT_EQ(TestSupport::readAll(inDestination(u"last.txt"_s)), "last\n");
}

TEST_P(VolumeTest, RemovesASplitFileWithABadChecksum)
{
    const QString format = QLatin1StringView(GetParam());
    writeArchive(u"set.rar"_s, format,
                 {with(file(u"long.txt"_s, kLongText), u"badCrc"_s, true),
                  file(u"after.txt"_s, u"after\n"_s)},
                 {{u"volumeSize"_s, 60000}});

    const auto result = extract(path(u"set.part1.rar"_s), destination());

    // Status 3, as for a bad checksum in a single volume. The member spanning volumes is deleted,
    // yet after.txt, which follows it, is still written.
    EXPECT_EQ(result.exitCode, 3) << result.err.constData();
    EXPECT_FALSE(QFileInfo::exists(inDestination(u"long.txt"_s)));
    EXPECT_EQ(TestSupport::readAll(inDestination(u"after.txt"_s)), "after\n");
}

INSTANTIATE_TEST_SUITE_P(Formats, VolumeTest, ::testing::Values("rar4", "rar5"));

} // namespace
