// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// The record read without the payload (dtranslate() without a destination,
// readRecord()) against the whole-file reads, on the same bytes.

#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include "EnvelopeReadings.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace EnvelopeReadings;
using namespace TestSupport;

namespace {

// Tests that reading only an envelope's metadata record, by path, by descriptor or through
// dtranslate() without a destination, ends the same way as reading the whole file from the same
// bytes. Each test writes its bytes into the fixture's temporary folder. It then either compares
// both readings through expectSameReadings or checks readRecord() directly against a record or an
// error string. The string constants are the exact failure reasons the readings must report after
// "fails: ". Other tests cover a file cut short while it is read, how many bytes the kernel counts
// as read from a sparse 4 GiB envelope, and descriptors that are not readable regular files.
const QString kPassphrase = u"record passphrase"_s;
const QString kNotOpened = u"wrong passphrase, or not a document envelope"_s;
const QString kDamaged = u"not a document envelope (damaged or truncated)"_s;
const QString kPastTheEnd = u"the document envelope is damaged: its document runs past its end"_s;
const QString kNoRecord = u"the document envelope has no metadata record"_s;

// Fills every field this file sets, including keywords with non-ASCII characters, and serializes
// it with saveToData(); the metadata case of the read-count test expects the file name
// "Budget.ods" back from this record.
QByteArray sampleRecord()
{
    QVContainer container;
    container.setType(7);
    container.setFileExtension(u"ods"_s);
    container.setDocumentFileName(u"Budget.ods"_s);
    container.setKeyWords(u"budget, soci\u00e9t\u00e9"_s);
    container.setDocumentCategory(u"Finance"_s);
    return container.saveToData();
}

// Takes the plaintext by value and encrypts that copy in place. A failed encryption is reported as
// a test failure, but the bytes are returned all the same, so the case then runs on whatever
// light_etranslate left.
QByteArray encrypted(QByteArray plain, const QString &passphrase = kPassphrase)
{
    EXPECT_TRUE(Translator::light_etranslate(plain, passphrase));
    return plain;
}

// XOR with the nonzero mask 0x5a always changes the byte, so exactly one byte differs from the
// input; `at` must lie inside the array, as size() - 40 and 4096 do for the 1 MiB envelope.
QByteArray flipped(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes.at(at) ^ 0x5a);
    return bytes;
}

// Bytes read by this thread so far, as the kernel counts them.
qint64 bytesReadByThisThread()
{
    // Reading this file is itself a read by this thread, so it adds to the count it reports; the
    // read-count test's allowance covers that.
    QFile io(u"/proc/thread-self/io"_s);
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        // The value follows the 6-character "rchar:" prefix and its padding, so "rchar:   4096"
        // gives 4096; -1 means the count is unavailable, and the read-count test then skips.
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// Each test gets a fresh QTemporaryDir, which is removed with the fixture, so files from one test
// never reach another.
class RecordRead : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_folder.filePath(name); }

    // Both ways of reading agree on `file`; the record-only metadata read
    // gives `metadataOutcome` ("opens" or a failure's reason).
    void expectSameReadings(const QString &file, const QString &passphrase,
                            const QString &metadataOutcome)
    {
        // The whole-file reading needs somewhere to put the payload, so it is given a scratch path
        // in the same folder.
        const QList<Comparison> comparisons = readBothWays(file, passphrase, path(u"payload"_s));
        for (const Comparison &comparison : comparisons) {
            SCOPED_TRACE(comparison.what);
            EXPECT_EQ(comparison.blockByBlock.toStdString(), comparison.whole.toStdString());
        }
        // The first comparison is taken to be the metadata reading, and first() requires
        // readBothWays to return at least one.
        const QString metadata = comparisons.first().blockByBlock;
        // For kNoRecord the reading must start with "fails: the document envelope has no metadata
        // record;". The trailing ';' stops a reason that is only a prefix of the reported one from
        // matching.
        const QString expected =
            metadataOutcome == u"opens"_s ? metadataOutcome : u"fails: "_s + metadataOutcome;
        EXPECT_TRUE(metadata.startsWith(expected + u';')) << metadata.toStdString();
    }

    // Valid only while the fixture lives; every path() points inside it.
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(RecordRead, AgreesWithTheWholeFileOnEveryKindOfEnvelope)
{
    const QByteArray record = sampleRecord();
    // 1 MiB + 5 bytes, so the payload spans many blocks and does not end on a round size.
    const QByteArray bigPayload = patternBytes(1024 * 1024 + 5, 9);
    const QByteArray withBigPayload =
        encrypted(plainEnvelope(bigPayload.size(), bigPayload, record));
    // Small envelope with a 5-byte payload, the base for the cut, damaged and passphrase cases.
    const QByteArray small = encrypted(plainEnvelope(5, "12345", record));
    // 12 bytes given with an explicit length so the embedded zero bytes are kept, followed by 16
    // zero bytes: a record of 28 bytes.
    QByteArray version3("\x03\x00\x00\x00\x05\x00\x00\x00\x2a\x00\x00\x00", 12);
    version3 += QByteArray(16, '\0');
    // The sample record followed by 256 KiB of pattern bytes, so the record read must cope with a
    // record much longer than its fields.
    QByteArray afterTheFields = record + patternBytes(256 * 1024, 4);

    // Only the last four cases override the passphrase; all others use kPassphrase.
    struct Case
    {
        const char *name;
        QByteArray file;
        QString outcome; // of the metadata read
        QString passphrase = kPassphrase;
    };
    // A flipped byte inside the payload or the record still lets the metadata read open. A flipped
    // first block, flipped padding or a missing last block gives kNotOpened. Cutting 3 bytes gives
    // kDamaged rather than kNotOpened. The last case pairs a non-ASCII passphrase with a cut size
    // and expects kDamaged, so the size check must come before the passphrase check.
    const Case cases[] = {
        {"version 2 record", small, u"opens"_s},
        {"version 1 record",
         encrypted(plainEnvelope(1, "x", QByteArray("\x01\0\0\0\x05\0\0\0\x03\0\0\0xls", 15))),
         u"opens"_s},
        {"version 3 record", encrypted(plainEnvelope(1, "x", version3)), u"opens"_s},
        {"record starting on a block boundary", encrypted(plainEnvelope(3, "abc", record)),
         u"opens"_s},
        {"record of one byte", encrypted(plainEnvelope(3, "abc", "\x02")), u"opens"_s},
        {"record cut short", encrypted(plainEnvelope(5, "12345", record.left(30))), u"opens"_s},
        {"record of an unknown version",
         encrypted(plainEnvelope(5, "12345", "\x07\0\0\0\x01\0\0\0")), u"opens"_s},
        {"record of 256 KiB", encrypted(plainEnvelope(2, "ab", afterTheFields)), u"opens"_s},
        {"payload of 1 MiB", withBigPayload, u"opens"_s},
        {"payload block damaged", flipped(withBigPayload, 4096), u"opens"_s},
        {"record block damaged", flipped(withBigPayload, withBigPayload.size() - 40), u"opens"_s},
        {"no record", encrypted(plainEnvelope(5, "12345")), kNoRecord},
        {"16-byte envelope", encrypted(plainEnvelope(0, "")), kNoRecord},
        {"16-byte envelope with a record of two bytes", encrypted(plainEnvelope(0, "", "\x02\0")),
         u"opens"_s},
        {"record in a block before a whole padding block", encrypted(plainEnvelope(0, "", "abc")),
         u"opens"_s},
        {"payload one byte past the end", encrypted(plainEnvelope(6, "12345")), kPastTheEnd},
        {"payload past the record",
         encrypted(plainEnvelope(5 + record.size() + 1, "12345", record)), kPastTheEnd},
        {"payload length 4 GiB - 1", encrypted(plainEnvelope(0xffffffff, "12345", record)),
         kPastTheEnd},
        {"shorter than the header", encrypted(QByteArray("QVDHEADER\x01\0", 11)), kNotOpened},
        {"magic only", encrypted("QVDHEADER"), kNotOpened},
        {"wrong magic", encrypted(QByteArray("QVDHEADEX\0\0\0\0", 13) + record), kNotOpened},
        {"empty file", QByteArray(""), kDamaged},
        {"three bytes cut off", small.chopped(3), kDamaged},
        {"last block missing", small.chopped(8), kNotOpened},
        {"padding damaged", flipped(small, small.size() - 1), kNotOpened},
        {"first block damaged", flipped(small, 2), kNotOpened},
        {"nothing but a padding block", encrypted(QByteArray(8, '\x08')).left(8), kNotOpened},
        {"not an envelope", patternBytes(4096, 5), kNotOpened},
        {"wrong passphrase", small, kNotOpened, u"not the passphrase"_s},
        {"empty passphrase", small, kNotOpened, u""_s},
        {"passphrase outside ASCII", small, u"the passphrase must be made of ASCII characters"_s,
         u"soci\u00e9t\u00e9"_s},
        {"passphrase outside ASCII and a damaged size", small.chopped(1), kDamaged,
         u"soci\u00e9t\u00e9"_s},
    };
    // Every case is written to the same file name in turn, so each case's readings see only that
    // case's bytes.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(u"envelope"_s);
        ASSERT_TRUE(writeAll(file, c.file));
        expectSameReadings(file, c.passphrase, c.outcome);
    }
}

TEST_F(RecordRead, FilesThatAreNotEnvelopesFailAsTheWholeFileReadDoes)
{
    // A FIFO with no writer: a blocking open for reading would wait forever, so the expected
    // reason shows the readers refuse it by its type before reading.
    const QString fifo = path(u"fifo"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(u"folder"_s));
    const QString unreadable = path(u"unreadable"_s);
    ASSERT_TRUE(writeAll(unreadable, encrypted(plainEnvelope(1, "x", sampleRecord()))));
    // Mode 0 denies reading to everyone except root, which bypasses permission checks; hence the
    // geteuid() branch for this case.
    ASSERT_EQ(::chmod(QFile::encodeName(unreadable).constData(), 0), 0);

    struct Case
    {
        const char *name;
        QString file;
        QString outcome;
    };
    // /dev/zero never reaches an end, so it has to be refused by its type rather than by its
    // contents.
    const Case cases[] = {
        {"missing", path(u"missing"_s), u"no such file or directory"_s},
        {"a folder", path(u"folder"_s), u"it is a folder"_s},
        {"a FIFO nobody writes to", fifo, u"it is not a regular file"_s},
        {"a character device", u"/dev/zero"_s, u"it is not a regular file"_s},
        {"unreadable", unreadable, ::geteuid() == 0 ? u"opens"_s : u"permission denied"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectSameReadings(c.file, kPassphrase, c.outcome);
    }
}

// A file whose size says more than it holds, as a file that shrank between
// the size check and the reads would be: files of the kernel's attribute
// file system report 4096 bytes and hold a few.
TEST_F(RecordRead, FileShorterThanItsSizeIsATruncatedEnvelope)
{
    QString attribute;
    for (const QString &candidate :
         {u"/sys/devices/system/cpu/online"_s, u"/sys/kernel/mm/transparent_hugepage/enabled"_s,
          u"/sys/power/state"_s}) {
        const QFileInfo info(candidate);
        // A candidate qualifies only if it is a regular file that reports exactly 4096 bytes while
        // a full read returns fewer, for example 5.
        if (info.isFile() && info.size() == 4096 && readAll(candidate).size() < 4096) {
            attribute = candidate;
            break;
        }
    }
    // Which attribute files exist depends on the kernel and on the sandbox, so without one the
    // test is skipped, not failed.
    if (attribute.isEmpty())
        GTEST_SKIP() << "no attribute file of the kernel is readable here";
    // Finding fewer bytes than the size promised must read as a truncated envelope, not as a wrong
    // passphrase.
    expectSameReadings(attribute, kPassphrase, kDamaged);
}

// A file cut short while it is read: each reading gives the whole record (or
// payload) or fails, never a wrong one and never a read past the end. The
// file is put back whole between readings, while nothing reads it: a writer
// that extends a file while it is read can show a reader bytes that were never
// the file's, which no reader without a lock can tell apart.
TEST_F(RecordRead, FileShrinkingWhileItIsReadNeverGivesAWrongRecord)
{
    const QByteArray record = sampleRecord();
    const QByteArray payload = patternBytes(1000, 2);
    const QByteArray sealed = encrypted(plainEnvelope(payload.size(), payload, record));
    const QString file = path(u"shrinking"_s);
    ASSERT_TRUE(writeAll(file, sealed));
    // Writes and truncation go through their own descriptor with positioned calls, so the reader
    // descriptor's offset is never moved by them.
    const int writer = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const int reader = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const QString whole = describeRecord(record);

    // round % 2 picks the cut and round % 3 picks the reader, so every 6 rounds pair each cut with
    // each reader. (round / 6) % 64 gives the 6 rounds of a group one shared delay from 0 to 63,
    // for example round 390 gives 1, so the truncation lands at different moments of the reading.
    for (int round = 0; round < 3000; ++round) {
        // The file is restored in full while no reader is running, before the shrinker thread is
        // started.
        ASSERT_EQ(::pwrite(writer, sealed.constData(), size_t(sealed.size()), 0), sealed.size());
        // Cut inside the first block or inside the last one, a little sooner
        // or later in each round, while one of the three readings runs.
        const qsizetype cut = round % 2 == 0 ? 5 : sealed.size() - 3;
        // The shrinker spins until this flag is set just before the reading starts, so the
        // truncation follows the reading's start closely.
        std::atomic<bool> go = false;
        std::thread shrinker([&, cut, delay = (round / 6) % 64] {
            while (!go) {
            }
            // volatile keeps the delay loop from being optimized away; with delay 63 it spins 3150
            // times.
            for (volatile int spin = 0; spin < delay * 50; spin = spin + 1) {
            }
            ::ftruncate(writer, cut);
        });
        go = true;
        switch (round % 3) {
        case 0: {
            const QString byPath = describeRecord(Translator::readRecord(file, kPassphrase));
            // A reading must give exactly the whole record or fail; any other record means bytes
            // from beyond the cut were used.
            EXPECT_TRUE(byPath == whole || byPath.startsWith(u"fails: "_s)) << qPrintable(byPath);
            break;
        }
        case 1: {
            const QString byDescriptor =
                describeRecord(Translator::readRecord(reader, kPassphrase));
            EXPECT_TRUE(byDescriptor == whole || byDescriptor.startsWith(u"fails: "_s))
                << qPrintable(byDescriptor);
            break;
        }
        default: {
            const QByteArray opened = Translator::dtranslateData(file, kPassphrase, nullptr);
            // On failure dtranslateData() gives a null array, which is not the same as an empty
            // payload.
            EXPECT_TRUE(opened == payload || opened.isNull());
        }
        }
        // Joining before the next round's pwrite keeps the restore from overlapping this round's
        // truncation.
        shrinker.join();
    }
    ::close(reader);
    ::close(writer);
}

// The payload is neither read nor decrypted: on an envelope of 4 GiB, only
// a few blocks are read, and the kernel counts what this thread read.
TEST_F(RecordRead, ReadsOnlyTheHeaderTheLastBlockAndTheRecord)
{
    const QByteArray record = sampleRecord();
    const QString file = path(u"large"_s);
    if (!writeSparseEnvelope(file, kPassphrase, 0xfffffff3, record))
        GTEST_SKIP() << "the file system here cannot hold a sparse file of 4 GiB";
    // Without the kernel's per-thread I/O count nothing can be measured, so the test is skipped.
    if (bytesReadByThisThread() < 0)
        GTEST_SKIP() << "/proc/thread-self/io cannot be read here";
    // The two first blocks, the last one and the record's, and what reading
    // the count itself adds to it.
    const qint64 enough = 16 + 8 + record.size() + 8 + 1024;

    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Starting at a nonzero offset lets the final check show that the reads left the descriptor's
    // offset alone.
    ASSERT_EQ(::lseek(fd, 5, SEEK_SET), 5);
    struct Case
    {
        const char *name;
        std::function<QString()> read;
        QString outcome;
    };
    const Case cases[] = {
        {"record by path",
         [&] { return describeRecord(Translator::readRecord(file, kPassphrase)); },
         describeRecord(record)},
        {"record by descriptor",
         [&] { return describeRecord(Translator::readRecord(fd, kPassphrase)); },
         describeRecord(record)},
        {"metadata",
         [&] {
             QVContainer container;
             QVContainer *reference = &container;
             // An empty destination with a pointer to the container's pointer asks for the
             // metadata only.
             const bool opened = Translator::dtranslate(file, QString(), kPassphrase, &reference);
             return outcome(opened, container.documentFileName());
         },
         u"Budget.ods"_s},
        {"passphrase check",
         [&] {
             // With neither a destination nor a container, the call only reports whether the
             // passphrase opens the envelope.
             return outcome(Translator::dtranslate(file, QString(), kPassphrase, nullptr),
                            u"opens"_s);
         },
         u"opens"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The count is taken around each reading alone, so one case's reads are never charged to
        // the next.
        const qint64 before = bytesReadByThisThread();
        EXPECT_EQ(c.read().toStdString(), c.outcome.toStdString());
        EXPECT_LE(bytesReadByThisThread() - before, enough);
    }
    // Positioned reads: the descriptor's offset is where it was.
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 5);
    ::close(fd);
}

TEST_F(RecordRead, DescriptorStaysOnTheFileItWasOpenedOn)
{
    const QString file = path(u"envelope"_s);
    ASSERT_TRUE(writeAll(file, encrypted(plainEnvelope(5, "12345", sampleRecord()))));
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // A link to another envelope put in the file's place redirects paths,
    // not the descriptor.
    const QString other = path(u"other"_s);
    ASSERT_TRUE(writeAll(other, encrypted(plainEnvelope(1, "x", "\x02"))));
    // The descriptor still refers to the removed file, which stays readable while it is open.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::link(other, file));
    // The descriptor still gives the first envelope's record, while the path now leads to the
    // other envelope's one-byte record.
    EXPECT_EQ(Translator::readRecord(fd, kPassphrase), sampleRecord());
    EXPECT_EQ(Translator::readRecord(file, kPassphrase), QByteArray("\x02"));
    // The descriptor is left open.
    EXPECT_EQ(Translator::readRecord(fd, kPassphrase), sampleRecord());
    ::close(fd);
}

TEST_F(RecordRead, DescriptorsOfAnythingButARegularFileAreRefused)
{
    int pipeEnds[2];
    // Each refused kind comes from a real call: a pipe, a socket pair, an open folder and an open
    // device.
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    int socketEnds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, socketEnds), 0);
    const int folder =
        ::open(QFile::encodeName(m_folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int device = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    const QString file = path(u"envelope"_s);
    ASSERT_TRUE(writeAll(file, encrypted(plainEnvelope(5, "12345", sampleRecord()))));
    // O_PATH gives a descriptor that cannot be read, so reads through it fail with a bad
    // descriptor.
    const int pathOnly = ::open(QFile::encodeName(file).constData(), O_PATH | O_CLOEXEC);
    const int writeOnly = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CLOEXEC);
    // Duplicating and then closing gives a descriptor number that is closed when the case uses it.
    const int closed = ::dup(device);
    ::close(closed);

    struct Case
    {
        const char *name;
        int fd;
        QString reason;
    };
    const Case cases[] = {
        {"pipe", pipeEnds[0], u"it is not a regular file"_s},
        {"socket", socketEnds[0], u"it is not a regular file"_s},
        {"folder", folder, u"it is a folder"_s},
        {"device", device, u"it is not a regular file"_s},
        {"opened without reading", pathOnly, u"bad file descriptor"_s},
        {"opened for writing only", writeOnly, u"bad file descriptor"_s},
        {"closed", closed, u"bad file descriptor"_s},
        {"no descriptor", -1, u"bad file descriptor"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Refusal is a null array, with the reason left in errorString(), which must match the
        // case's text exactly.
        EXPECT_TRUE(Translator::readRecord(c.fd, kPassphrase).isNull());
        EXPECT_EQ(Translator::errorString().toStdString(), c.reason.toStdString());
    }
    // closed and -1 are left out, since neither is an open descriptor.
    for (const int fd : {pipeEnds[0], pipeEnds[1], socketEnds[0], socketEnds[1], folder, device,
                         pathOnly, writeOnly})
        ::close(fd);
}
