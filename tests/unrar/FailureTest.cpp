// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
//
// Exit statuses and what is left on disk when extraction cannot be done.
#include "UnrarFixture.h"

#include <sys/resource.h>

#include <csignal>

namespace {

class UsageTest : public UnrarFixture, public ::testing::WithParamInterface<QStringList>
{
};

TEST_P(UsageTest, AnyOtherVectorIsAUsageError)
{
    QStringList arguments = GetParam();
    arguments.replaceInStrings(u"ARCHIVE"_s,
                               writeArchive(u"a.rar"_s, u"rar5"_s, {file(u"a"_s, u"a"_s)}));
    arguments.replaceInStrings(u"DEST"_s, destination());

    const auto result = extract(arguments);

    EXPECT_EQ(result.exitCode, 7);
    EXPECT_TRUE(
        result.err.startsWith("unrar: usage: unrar x -av- -y -c- ARCHIVE *.* DESTINATION\n"));
    EXPECT_FALSE(QFileInfo::exists(destination()));
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, UsageTest,
    ::testing::Values(
        QStringList{}, QStringList{u"x"_s},
        QStringList{u"e"_s, u"-av-"_s, u"-y"_s, u"-c-"_s, u"ARCHIVE"_s, u"*.*"_s, u"DEST"_s},
        QStringList{u"x"_s, u"-av"_s, u"-y"_s, u"-c-"_s, u"ARCHIVE"_s, u"*.*"_s, u"DEST"_s},
        QStringList{u"x"_s, u"-av-"_s, u"-y"_s, u"-c-"_s, u"ARCHIVE"_s, u"*"_s, u"DEST"_s},
        QStringList{u"x"_s, u"-av-"_s, u"-y"_s, u"-c-"_s, u"ARCHIVE"_s, u"DEST"_s},
        QStringList{u"x"_s, u"-av-"_s, u"-y"_s, u"-c-"_s, u"ARCHIVE"_s, u"*.*"_s, u"DEST"_s,
                    u"more"_s},
        QStringList{u"x"_s, u"-av-"_s, u"-y"_s, u"-c-"_s, u""_s, u"*.*"_s, u"DEST"_s},
        QStringList{u"x"_s, u"-av-"_s, u"-y"_s, u"-c-"_s, u"ARCHIVE"_s, u"*.*"_s, u""_s}));

TEST_F(UnrarFixture, ArchivesThatCannotBeReadLeaveNoDestination)
{
    ASSERT_TRUE(TestSupport::writeAll(path(u"notes.txt"_s), "not an archive\n"));
    const QString empty = writeArchive(u"empty.rar"_s, u"rar5"_s, {});
    const struct
    {
        QString archive;
        int status;
    } cases[] = {
        {path(u"missing.rar"_s), 6},
        {path(u"notes.txt"_s), 10},
        {empty, 10},
    };
    for (const auto &c : cases) {
        const auto result = extract(c.archive, destination());
        EXPECT_EQ(result.exitCode, c.status) << qPrintable(c.archive) << result.err.constData();
        EXPECT_TRUE(result.err.startsWith("unrar: ")) << qPrintable(c.archive);
        EXPECT_FALSE(QFileInfo::exists(destination())) << qPrintable(c.archive);
    }
}

struct DamageCase
{
    const char *label;
    const char *format;
    bool compressed = false;
};

class DamageTest : public UnrarFixture, public ::testing::WithParamInterface<DamageCase>
{
protected:
    QString format() const { return QLatin1StringView(GetParam().format); }
    QJsonObject data(const QJsonObject &member) const
    {
        return GetParam().compressed ? with(member, u"compressed"_s, true) : member;
    }
};

// A file whose checksum does not match is removed, not left looking complete.
TEST_P(DamageTest, RemovesAFileWithABadChecksum)
{
    const QString source =
        writeArchive(u"archive"_s, format(),
                     {data(file(u"before.txt"_s, u"before\n"_s)),
                      with(data(file(u"damaged.txt"_s, u"damaged content\n"_s)), u"badCrc"_s, true),
                      data(file(u"after.txt"_s, u"after\n"_s))});

    const auto result = extract(source, destination());

    EXPECT_EQ(result.exitCode, 3) << result.err.constData();
    EXPECT_TRUE(result.err.contains("unrar: damaged.txt: ")) << result.err.constData();
    EXPECT_FALSE(QFileInfo::exists(inDestination(u"damaged.txt"_s)));
    EXPECT_EQ(TestSupport::readAll(inDestination(u"before.txt"_s)), "before\n");
    // Stored data goes on after the damaged member; libarchive gives up on
    // a compressed stream after a checksum error.
    if (!GetParam().compressed)
        EXPECT_EQ(TestSupport::readAll(inDestination(u"after.txt"_s)), "after\n");
}

TEST_P(DamageTest, RemovesTheFileCutShortByATruncatedArchive)
{
    const QString source =
        writeArchive(u"archive"_s, format(),
                     {data(file(u"before.txt"_s, u"before\n"_s)),
                      data(file(u"long.txt"_s, u"0123456789"_s.repeated(20000)))});
    QFile archive(source);
    ASSERT_TRUE(archive.resize(archive.size() - 100000));

    const auto result = extract(source, destination());

    EXPECT_EQ(result.exitCode, 3) << result.err.constData();
    EXPECT_EQ(TestSupport::readAll(inDestination(u"before.txt"_s)), "before\n");
    EXPECT_FALSE(QFileInfo::exists(inDestination(u"long.txt"_s)));
}

INSTANTIATE_TEST_SUITE_P(Formats, DamageTest,
                         ::testing::Values(DamageCase{"Rar4Stored", "rar4"},
                                           DamageCase{"Rar5Stored", "rar5"},
                                           DamageCase{"Rar4Compressed", "rar4", true},
                                           DamageCase{"Rar5Compressed", "rar5", true},
                                           DamageCase{"Zip", "zip"}),
                         [](const auto &info) { return std::string(info.param.label); });

class EncryptionTest : public UnrarFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    QString format() const { return QLatin1StringView(GetParam()); }
};

TEST_P(EncryptionTest, SkipsEncryptedMembersAndSaysSo)
{
    const QString source =
        writeArchive(u"archive"_s, format(),
                     {file(u"plain.txt"_s, u"plain\n"_s),
                      with(file(u"secret.txt"_s, u"secret\n"_s), u"encrypted"_s, true),
                      file(u"after.txt"_s, u"after\n"_s)});

    const auto result = extract(source, destination());

    EXPECT_EQ(result.exitCode, 11) << result.err.constData();
    EXPECT_TRUE(result.err.contains("unrar: secret.txt: the member is encrypted"))
        << result.err.constData();
    EXPECT_FALSE(QFileInfo::exists(inDestination(u"secret.txt"_s)));
    EXPECT_EQ(TestSupport::readAll(inDestination(u"plain.txt"_s)), "plain\n");
    EXPECT_EQ(TestSupport::readAll(inDestination(u"after.txt"_s)), "after\n");
}

INSTANTIATE_TEST_SUITE_P(Formats, EncryptionTest, ::testing::Values("rar4", "rar5", "zip"));

TEST_F(UnrarFixture, ArchivesWithEncryptedHeadersLeaveNoDestination)
{
    for (const QString format : {u"rar4"_s, u"rar5"_s}) {
        const QString source =
            writeArchive(u"locked."_s + format, format, {}, {{u"encryptedHeaders"_s, true}});
        const auto result = extract(source, destination());
        EXPECT_EQ(result.exitCode, 11) << qPrintable(format) << result.err.constData();
        EXPECT_TRUE(result.err.contains("encrypted")) << result.err.constData();
        EXPECT_FALSE(QFileInfo::exists(destination()));
    }
}

TEST_F(UnrarFixture, ADestinationThatCannotBeMadeIsACreateError)
{
    const QString source = writeArchive(u"a.rar"_s, u"rar5"_s, {file(u"a.txt"_s, u"a"_s)});
    ASSERT_TRUE(TestSupport::writeAll(path(u"plain-file"_s), "x"));

    const auto result = extract(source, path(u"plain-file/dest"_s));

    EXPECT_EQ(result.exitCode, 9) << result.err.constData();
}

// A write that fails half-way (here the file-size limit, as a full disk
// would) leaves no partial file behind.
TEST_F(UnrarFixture, AFailedWriteRemovesThePartialFile)
{
    const QJsonObject big{{u"name"_s, u"big.bin"_s}, {u"size"_s, 1 << 20}};
    const QString source =
        writeArchive(u"a.rar"_s, u"rar5"_s, {big, file(u"after.txt"_s, u"after\n"_s)});

    const auto result = extract(source, destination(), [] {
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
    });

    EXPECT_EQ(result.exitCode, 5) << result.err.constData();
    EXPECT_FALSE(QFileInfo::exists(inDestination(u"big.bin"_s)));
}

} // namespace
