// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
//
// Exit statuses and what is left on disk when extraction cannot be done.
#include "UnrarFixture.h"

#include <QtEndian>

#include <sys/resource.h>
#include <sys/stat.h>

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

// Only a regular file is read: a fifo (or a device) would block the
// extractor for ever, and whoever started it with it.
TEST_F(UnrarFixture, AnArchiveThatIsNotAFileIsRefused)
{
    const QByteArray fifo = QFile::encodeName(path(u"archive.rar"_s));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const auto result = extract(path(u"archive.rar"_s), destination(), [] {
        // An extractor that blocks is stopped rather than hang the test.
        ::alarm(20);
    });

    EXPECT_EQ(result.exitCode, 6) << result.err.constData();
    EXPECT_TRUE(result.err.contains("not a regular file")) << result.err.constData();
    EXPECT_FALSE(QFileInfo::exists(destination()));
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

// The extractor reads the headers through a window of some 64 KiB: the
// members far in, and those whose header crosses the window's edge, are
// still checked against their own checksum.
TEST_P(DamageTest, ChecksEveryMemberOfAManySmallMemberArchive)
{
    constexpr int kDamaged[] = {150, 399};
    QJsonArray members;
    for (int i = 0; i < 400; ++i) {
        const QString name = u"d%1/member-%2.txt"_s.arg(i % 7).arg(i, 3, 10, QLatin1Char('0'));
        // Sizes that vary, so that headers fall at every place of the window.
        QJsonObject member =
            data(file(name, u"%1:"_s.arg(i) + QString(100 + (i * 37) % 500, QLatin1Char('x'))));
        if (std::ranges::count(kDamaged, i) > 0)
            member = with(member, u"badCrc"_s, true);
        members.append(member);
    }
    const QString source = writeArchive(u"archive"_s, format(), members);
    ASSERT_GT(QFileInfo(source).size(), 2 * 64 * 1024);

    const auto result = extract(source, destination());

    EXPECT_EQ(result.exitCode, 3) << result.err.constData();
    // libarchive gives up on a compressed stream after a checksum error.
    const int checked = GetParam().compressed ? kDamaged[0] + 1 : int(members.size());
    for (int i = 0; i < checked; ++i) {
        const QString name = members[i][u"name"_s].toString();
        if (std::ranges::count(kDamaged, i) > 0) {
            EXPECT_TRUE(result.err.contains(("unrar: " + name + ": ").toUtf8()))
                << result.err.constData();
            EXPECT_FALSE(QFileInfo::exists(inDestination(name))) << name.toStdString();
        } else {
            EXPECT_EQ(TestSupport::readAll(inDestination(name)),
                      members[i][u"text"_s].toString().toUtf8())
                << name.toStdString();
        }
    }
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

// What an archive unpacks to is compared with the room there is before
// anything is written; a member that unpacks to more than it says stops the
// extraction as a full disk does.
TEST_F(UnrarFixture, ArchivesThatDoNotFitAreRefusedBeforeWriting)
{
    // A header that states a petabyte, without the data.
    const QJsonObject huge{{u"name"_s, u"huge.bin"_s}, {u"declaredSize"_s, double(1LL << 50)}};
    const QString source =
        writeArchive(u"huge.tar"_s, u"tar"_s, {file(u"first.txt"_s, u"first\n"_s), huge});

    const auto result = extract(source, destination());

    EXPECT_EQ(result.exitCode, 5) << result.err.constData();
    EXPECT_TRUE(result.err.contains("not enough free space")) << result.err.constData();
    EXPECT_FALSE(QFileInfo::exists(destination()));
}

TEST_F(UnrarFixture, AMemberThatUnpacksToMoreThanItDeclaresIsRemoved)
{
    const QJsonObject bomb{{u"name"_s, u"bomb.bin"_s},
                           {u"text"_s, u"0"_s.repeated(1 << 20)},
                           {u"declaredSize"_s, 1000}};
    const QString source = writeArchive(
        u"bomb.zip"_s, u"zip"_s,
        {file(u"first.txt"_s, u"first\n"_s), bomb, file(u"after.txt"_s, u"after\n"_s)});

    const auto result = extract(source, destination());

    EXPECT_EQ(result.exitCode, 5) << result.err.constData();
    EXPECT_TRUE(result.err.contains("unrar: bomb.bin: ")) << result.err.constData();
    EXPECT_EQ(destinationContent(), QStringList{u"first.txt"_s});
}

// Headers whose data size wraps the 64-bit offset round to the same header:
// a walk that trusts them never ends. 48 bytes each.
QByteArray rar4WrappingHeader()
{
    QByteArray bytes("Rar!\x1a\x07\x00", 7);
    QByteArray header(41, '\0');
    header[2] = '\x74';                                  // a file header
    qToLittleEndian<quint16>(0x8100, header.data() + 3); // data follows; 64-bit sizes
    qToLittleEndian<quint16>(41, header.data() + 5);
    // Data size 2^64 - 41: the header's end plus the data is this header again.
    qToLittleEndian<quint32>(quint32(-41), header.data() + 7);
    qToLittleEndian<quint16>(1, header.data() + 26); // the name's length
    qToLittleEndian<quint32>(0xFFFFFFFF, header.data() + 32);
    header[40] = 'a';
    return bytes + header;
}

QByteArray rar5WrappingHeader()
{
    // After the signature: CRC-32 (which the walk does not check), the
    // header's size, then the header: type 2 (file), flags 2 (data follows),
    // the data size as ten bytes, file flags, size, attributes, compression,
    // host, and a name of one byte.
    const QByteArray tail("\x00\x00\x00\x00\x00\x01"
                          "a",
                          7);
    const int headerSize = 2 + 10 + int(tail.size());
    const int headerAt = 8 + 4 + 1;
    quint64 dataSize = 0 - quint64(headerAt + headerSize - 8);
    QByteArray header("\x02\x02", 2);
    for (int i = 0; i < 10; ++i, dataSize >>= 7)
        header += char((dataSize & 0x7F) | (i < 9 ? 0x80 : 0));
    header += tail;
    QByteArray bytes("Rar!\x1a\x07\x01\x00", 8);
    bytes += QByteArray(4, '\0') + char(headerSize) + header;
    return bytes + QByteArray(48 - bytes.size(), '\0');
}

TEST_F(UnrarFixture, HeadersThatLeadBackwardsEndTheWalk)
{
    for (const auto &[name, bytes] : {std::pair{u"wrap4.rar"_s, rar4WrappingHeader()},
                                      std::pair{u"wrap5.rar"_s, rar5WrappingHeader()}}) {
        ASSERT_TRUE(TestSupport::writeAll(path(name), bytes));
        const auto result = extract(path(name), destination(), [] {
            // A walk that never ends is stopped rather than hang the test.
            const rlimit limit{10, 10};
            ::setrlimit(RLIMIT_CPU, &limit);
        });
        EXPECT_GT(result.exitCode, 1) << qPrintable(name) << result.err.constData();
        EXPECT_TRUE(result.err.startsWith("unrar: ")) << qPrintable(name);
    }
}

// When the reader gives no reason, the message still says what went wrong
// (never the text of error number 0).
TEST_F(UnrarFixture, ArchivesCutShortSayWhatWentWrong)
{
    for (const QString format : {u"rar4"_s, u"rar5"_s, u"zip"_s, u"tar"_s}) {
        const QString source = writeArchive(u"whole."_s + format, format,
                                            {file(u"a.txt"_s, u"some text\n"_s.repeated(50))});
        const QByteArray whole = TestSupport::readAll(source);
        const qsizetype inTheData = whole.indexOf("some text") + 100;
        ASSERT_GT(inTheData, 100) << qPrintable(format);
        for (const qsizetype length : {qsizetype(8), qsizetype(20), inTheData}) {
            const QString cut = path(u"cut.%1."_s.arg(length) + format);
            ASSERT_TRUE(TestSupport::writeAll(cut, whole.left(length)));
            const auto result = extract(cut, destination());
            const QString where = format + u' ' + QString::number(length);
            EXPECT_GT(result.exitCode, 1) << qPrintable(where);
            EXPECT_TRUE(result.err.startsWith("unrar: ")) << qPrintable(where);
            EXPECT_FALSE(result.err.contains(": Success\n")) << qPrintable(where) << "\n"
                                                             << result.err.constData();
        }
    }
}

} // namespace
