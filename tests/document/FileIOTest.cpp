// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/FileIO.h>

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

class FileIO : public ::testing::Test
{
protected:
    // readFile and writeFile take C paths, so the folder path is converted to the file system's
    // encoding.
    QByteArray path(const char *name) const
    {
        return QFile::encodeName(m_folder.filePath(QString::fromUtf8(name)));
    }

    QTemporaryDir m_folder;
};

// Calls readFile with out-arguments that hold garbage first.
struct ReadResult
{
    int status = -1;
    QByteArray bytes;
    bool pointerWasNull = false;
    // Starts as garbage, so the test shows that readFile itself writes the length, even on
    // failure.
    uint32_t length = 0xdeadbeef;
};

ReadResult readWhole(const char *path)
{
    ReadResult result;
    // Starts non-null, so a null pointer afterwards proves that readFile cleared it.
    void *buffer = reinterpret_cast<void *>(0x1);
    result.status = readFile(path, &buffer, &result.length);
    result.pointerWasNull = buffer == nullptr;
    if (buffer != nullptr) {
        result.bytes = QByteArray(static_cast<const char *>(buffer), qsizetype(result.length));
        // The caller owns the buffer readFile returns and releases it with std::free.
        std::free(buffer);
    }
    return result;
}

} // namespace

TEST_F(FileIO, WritesAndReadsBack)
{
    // The lengths include empty, one byte, one 4 KiB page, and more than 5 MiB.
    for (const qsizetype length :
         {qsizetype(0), qsizetype(1), qsizetype(4096), qsizetype(5 * 1024 * 1024 + 7)}) {
        SCOPED_TRACE(length);
        const QByteArray bytes = patternBytes(length);
        ASSERT_EQ(writeFile(path("file"), bytes.constData(), uint32_t(bytes.size())), 1);
        EXPECT_EQ(readAll(QString::fromUtf8(path("file"))), bytes);

        const ReadResult read = readWhole(path("file"));
        EXPECT_EQ(read.status, 1);
        EXPECT_FALSE(read.pointerWasNull);
        EXPECT_EQ(read.length, uint32_t(length));
        EXPECT_EQ(read.bytes, bytes);
    }
}

TEST_F(FileIO, OverwritingLeavesNoTail)
{
    // Writing a shorter file must truncate, not overwrite only the start of the old contents.
    ASSERT_EQ(writeFile(path("f"), "a long old content", 18), 1);
    ASSERT_EQ(writeFile(path("f"), "new", 3), 1);
    EXPECT_EQ(readAll(QString::fromUtf8(path("f"))), QByteArray("new"));
    // A null pointer with length 0 is accepted and leaves an empty file.
    ASSERT_EQ(writeFile(path("f"), nullptr, 0), 1);
    EXPECT_EQ(QFileInfo(QString::fromUtf8(path("f"))).size(), 0);
}

TEST_F(FileIO, NewFilesAreOwnerOnly)
{
    // With umask at 0, the resulting mode shows what writeFile asks for itself rather than what
    // the process mask removes.
    const mode_t saved = umask(0);
    const int status = writeFile(path("private"), "x", 1);
    umask(saved);
    ASSERT_EQ(status, 1);
    EXPECT_EQ(permissionBits(QString::fromUtf8(path("private"))), 0600);
}

TEST_F(FileIO, WriteFailures)
{
    EXPECT_EQ(writeFile(path("no-such-folder/file"), "x", 1), 0);
    EXPECT_EQ(writeFile(QFile::encodeName(m_folder.path()).constData(), "x", 1), 0);
    // A null path is refused with 0 rather than crashing.
    EXPECT_EQ(writeFile(nullptr, "x", 1), 0);

    const QByteArray readOnlyFolder = path("read-only");
    ASSERT_EQ(::mkdir(readOnlyFolder.constData(), 0500), 0);
    if (::geteuid() != 0) // root writes anywhere
        EXPECT_EQ(writeFile((readOnlyFolder + "/file").constData(), "x", 1), 0);
}

TEST_F(FileIO, ReadFailuresLeaveNullAndZero)
{
    const QByteArray paths[] = {path("missing"), QFile::encodeName(m_folder.path()),
                                QByteArray("/dev/null")};
    for (const QByteArray &p : paths) {
        SCOPED_TRACE(p.constData());
        const ReadResult read = readWhole(p.constData());
        EXPECT_EQ(read.status, 0);
        EXPECT_TRUE(read.pointerWasNull);
        EXPECT_EQ(read.length, 0u);
    }
}

TEST_F(FileIO, FilesOfFourGiBOrMoreAreRefused)
{
    // Sparse files: no disk space and nothing read, the size alone decides.
    for (const off_t size : {off_t(1) << 32, (off_t(1) << 32) + 5}) {
        const int fd = ::open(path("huge").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
        const ReadResult read = readWhole(path("huge"));
        // The length is a uint32_t, so both 2^32 and 2^32+5 would wrap to 0 or 5. They must be
        // refused, not read in truncated.
        EXPECT_EQ(read.status, 0) << size;
        EXPECT_TRUE(read.pointerWasNull);
        EXPECT_EQ(read.length, 0u);
    }
}
