// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/FileIO.h>
#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include "EnvelopeReadings.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

using namespace TestSupport;
using EnvelopeReadings::plainEnvelope;

namespace {

// The right passphrase, used for every envelope these tests seal.
const QString kPassphrase = u"envelope passphrase"_s;
// A different passphrase, which must fail to open envelopes sealed with kPassphrase.
const QString kWrongPassphrase = u"not the passphrase"_s;

// Builds a record with a type and four strings set, so that a round trip can compare each field
// and a cut record can show which strings arrived.
QVContainer sampleContainer()
{
    QVContainer container;
    container.setType(7);
    container.setFileExtension(u"rtf"_s);
    container.setDocumentFileName(u"Offer.rtf"_s);
    container.setKeyWords(u"offer, sales"_s);
    container.setDocumentCategory(u"Sales"_s);
    return container;
}

// The default version of 2 is what a record reports after being read back from an envelope this
// library wrote. A container built in memory reports 3, so pass 3 to check an object the envelope
// code left untouched.
void expectSameRecord(const QVContainer &actual, const QVContainer &expected, qint32 version = 2)
{
    EXPECT_EQ(actual.getVersion(), version);
    EXPECT_EQ(actual.type(), expected.type());
    EXPECT_EQ(actual.fileExtension(), expected.fileExtension());
    EXPECT_EQ(actual.documentFileName(), expected.documentFileName());
    EXPECT_EQ(actual.keyWords(), expected.keyWords());
    EXPECT_EQ(actual.documentCategory(), expected.documentCategory());
}

class Envelope : public ::testing::Test
{
protected:
    // Every file lives in a fresh temporary folder, so the tests never see each other's files.
    QString path(const QString &name) const { return m_folder.filePath(name); }

    // Encrypts hand-made plain bytes into a file, as a writer of the format would.
    QString sealedFile(const QString &name, QByteArray plain) const
    {
        // Uses EXPECT rather than ASSERT, so the path is returned even if sealing fails and the
        // calling test goes on to report its own failures. `plain` is taken by value because
        // light_etranslate encrypts it in place, which leaves the caller's bytes as they were.
        EXPECT_TRUE(Translator::light_etranslate(plain, kPassphrase));
        EXPECT_TRUE(writeAll(path(name), plain));
        return path(name);
    }

    QTemporaryDir m_folder;
};

} // namespace

// Runs the same round trip once for each payload length listed in INSTANTIATE_TEST_SUITE_P.
class EnvelopeRoundTrip : public Envelope, public ::testing::WithParamInterface<qsizetype>
{
};

TEST_P(EnvelopeRoundTrip, ThroughFilesAndMemoryWithAndWithoutARecord)
{
    const qsizetype length = GetParam();
    const QByteArray payload = patternBytes(length, 3);
    const QVContainer record = sampleContainer();
    const qsizetype recordLength = record.saveToData().size();

    // Each pass rewrites the same files, so a pass without a record is checked against fresh
    // output and not against leftovers from the other pass.
    for (const bool withRecord : {false, true}) {
        SCOPED_TRACE(withRecord ? "with a record" : "without a record");
        const QString source = path(u"source"_s);
        const QString envelope = path(u"envelope"_s);
        ASSERT_TRUE(writeAll(source, payload));
        ASSERT_TRUE(
            Translator::etranslate(source, envelope, kPassphrase, withRecord ? &record : nullptr));
        // The plain text is a 13-byte header (9 magic bytes and a 4-byte length), then the
        // payload, then the record if there is one. The cipher rounds this up to the next multiple
        // of 8 and adds a whole 8-byte block when the length is already a multiple of 8. For
        // example, length 3 with no record gives 16 plain bytes, so the file is (16/8+1)*8 = 24
        // bytes; length 0 gives 13, so the file is 16 bytes.
        const qsizetype plainLength = 13 + length + (withRecord ? recordLength : 0);
        EXPECT_EQ(QFileInfo(envelope).size(), (plainLength / 8 + 1) * 8);

        // The same bytes sealed from memory give the same file (ECB, no salt).
        const QString fromData = path(u"from-data"_s);
        ASSERT_TRUE(Translator::etranslateData(payload, fromData, kPassphrase,
                                               withRecord ? &record : nullptr));
        EXPECT_EQ(readAll(fromData), readAll(envelope));

        QVContainer loaded;
        QVContainer *reference = &loaded;
        // The reference is a pointer to a pointer. On success it is kept when the envelope holds a
        // record and set to nullptr when it holds none.
        const QByteArray opened = Translator::dtranslateData(envelope, kPassphrase, &reference);
        ASSERT_FALSE(opened.isNull());
        EXPECT_EQ(opened, payload);
        if (withRecord) {
            EXPECT_EQ(reference, &loaded);
            expectSameRecord(loaded, record);
        } else {
            EXPECT_EQ(reference, nullptr);
        }

        const QString output = path(u"output"_s);
        QVContainer fromFile;
        QVContainer *fileReference = &fromFile;
        // With a reference given, writing to a file returns true only when a record was found. The
        // payload is written in both cases.
        EXPECT_EQ(Translator::dtranslate(envelope, output, kPassphrase, &fileReference),
                  withRecord);
        EXPECT_EQ(readAll(output), payload);
        if (withRecord)
            expectSameRecord(fromFile, record);
    }
}

// The lengths sit on either side of the 8-byte block size, and a few large sizes are added.
INSTANTIATE_TEST_SUITE_P(Lengths, EnvelopeRoundTrip,
                         ::testing::Values(0, 1, 2, 3, 7, 8, 9, 16, 1000, 65536,
                                           3 * 1024 * 1024 + 1));

TEST_F(Envelope, SmallestEnvelope)
{
    const QString source = path(u"empty"_s);
    const QString envelope = path(u"empty.qvd"_s);
    ASSERT_TRUE(writeAll(source, QByteArray()));
    ASSERT_TRUE(Translator::etranslate(source, envelope, kPassphrase, nullptr));
    // The 13 header bytes round up to two blocks.
    EXPECT_EQ(QFileInfo(envelope).size(), 16);

    const QByteArray payload = Translator::dtranslateData(envelope, kPassphrase, nullptr);
    EXPECT_FALSE(payload.isNull());
    // A null result means failure, so an empty payload must come back as empty but not null.
    EXPECT_TRUE(payload.isEmpty());

    const QString output = path(u"out"_s);
    EXPECT_TRUE(Translator::dtranslate(envelope, output, kPassphrase, nullptr));
    EXPECT_TRUE(QFileInfo(output).isFile());
    EXPECT_EQ(QFileInfo(output).size(), 0);
}

TEST_F(Envelope, RawDecryptionShowsHeaderLengthAndRecord)
{
    const QByteArray payload = patternBytes(1000);
    const QVContainer record = sampleContainer();
    const QString envelope = path(u"e.qvd"_s);
    ASSERT_TRUE(Translator::etranslateData(payload, envelope, kPassphrase, &record));

    // With only two arguments, dtranslate returns the whole decrypted plain text, so the header,
    // payload and record layout can be checked byte by byte.
    const QByteArray plain = Translator::dtranslate(envelope, kPassphrase);
    EXPECT_EQ(plain.left(13).toHex(' '),
              QByteArray("51 56 44 48 45 41 44 45 52 e8 03 00 00")); // "QVDHEADER", 1000
    EXPECT_EQ(plain.mid(13, 1000), payload);
    // The record follows the payload directly, serialized exactly as saveToData produces it.
    EXPECT_EQ(plain.mid(1013), record.saveToData());
    EXPECT_TRUE(Translator::dtranslate(envelope, kWrongPassphrase).isNull());
}

TEST_F(Envelope, FilesAreOwnerOnly)
{
    const QString source = path(u"s"_s);
    ASSERT_TRUE(writeAll(source, QByteArray("secret document")));
    ASSERT_TRUE(Translator::etranslate(source, path(u"e"_s), kPassphrase, nullptr));
    // The mode bits are checked on both the sealed file and the opened file.
    EXPECT_EQ(permissionBits(path(u"e"_s)), 0600);
    ASSERT_TRUE(Translator::dtranslate(path(u"e"_s), path(u"p"_s), kPassphrase, nullptr));
    EXPECT_EQ(permissionBits(path(u"p"_s)), 0600);
}

TEST_F(Envelope, SourceAndDestinationMayBeTheSameFile)
{
    const QString file = path(u"in-place"_s);
    const QByteArray payload = patternBytes(5000);
    ASSERT_TRUE(writeAll(file, payload));
    // Sealing in place must replace the contents, so the file no longer holds the plain payload.
    ASSERT_TRUE(Translator::etranslate(file, file, kPassphrase, nullptr));
    EXPECT_NE(readAll(file), payload);
    ASSERT_TRUE(Translator::dtranslate(file, file, kPassphrase, nullptr));
    EXPECT_EQ(readAll(file), payload);
}

TEST_F(Envelope, WrongPassphraseWritesNothing)
{
    const QString envelope = path(u"e"_s);
    ASSERT_TRUE(Translator::etranslateData(patternBytes(300), envelope, kPassphrase, nullptr));
    const QString output = path(u"never"_s);
    // The wrong passphrases are a different phrase, an empty one, a prefix of the right one, and a
    // non-ASCII one.
    for (const QString &wrong : {kWrongPassphrase, u""_s, u"envelope"_s, u"caf\u00e9"_s}) {
        QVContainer container;
        QVContainer *reference = &container;
        EXPECT_FALSE(Translator::dtranslate(envelope, output, wrong, &reference));
        EXPECT_TRUE(Translator::dtranslateData(envelope, wrong, &reference).isNull());
        // A failed open leaves the caller's pointer as it was.
        EXPECT_EQ(reference, &container);
        // An empty destination asks only for the metadata. Passing nullptr as the reference here
        // must still fail.
        EXPECT_FALSE(Translator::dtranslate(envelope, QString(), wrong, nullptr));
        // This check runs after every wrong passphrase, so no failed decryption may create the
        // output file, not even an empty one.
        EXPECT_FALSE(QFile::exists(output));
    }
}

TEST_F(Envelope, WritingFailures)
{
    const QString missing = path(u"missing"_s);
    const QString target = path(u"target"_s);
    EXPECT_FALSE(Translator::etranslate(missing, target, kPassphrase, nullptr));
    // A folder cannot be sealed as a source.
    EXPECT_FALSE(Translator::etranslate(m_folder.path(), target, kPassphrase, nullptr));
    EXPECT_FALSE(QFile::exists(target));

    // A non-ASCII passphrase is refused before anything is written.
    EXPECT_FALSE(Translator::etranslateData(QByteArray("x"), target, u"p\u00e4ss"_s, nullptr));
    EXPECT_FALSE(QFile::exists(target));

    EXPECT_FALSE(Translator::etranslateData(QByteArray("x"), path(u"no-such-folder/e"_s),
                                            kPassphrase, nullptr));
    // Neither a destination in a folder that does not exist nor a folder itself can be written to.
    EXPECT_FALSE(
        Translator::etranslateData(QByteArray("x"), m_folder.path(), kPassphrase, nullptr));
}

TEST_F(Envelope, ReadingFailures)
{
    const QString envelope = path(u"e"_s);
    ASSERT_TRUE(Translator::etranslateData(patternBytes(40), envelope, kPassphrase, nullptr));
    // The cases below are built by cutting down a valid envelope.
    const QByteArray sealed = readAll(envelope);

    struct Case
    {
        const char *name;
        QByteArray file;
    };
    const Case cases[] = {
        {"empty file", QByteArray("")},
        {"length not a multiple of 8", sealed.left(sealed.size() - 3)},
        {"truncated by a block", sealed.left(sealed.size() - 8)},
        {"not an envelope",
         [] {
             QByteArray bytes("just some other text, encrypted");
             Translator::light_etranslate(bytes, kPassphrase);
             return bytes;
         }()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(u"bad"_s);
        ASSERT_TRUE(writeAll(file, c.file));
        EXPECT_FALSE(Translator::dtranslate(file, path(u"out"_s), kPassphrase, nullptr));
        EXPECT_TRUE(Translator::dtranslateData(file, kPassphrase, nullptr).isNull());
        EXPECT_FALSE(QFile::exists(path(u"out"_s)));
    }
    // A missing file fails in metadata-only mode too.
    EXPECT_FALSE(Translator::dtranslate(path(u"missing"_s), QString(), kPassphrase, nullptr));
    EXPECT_TRUE(Translator::dtranslate(path(u"missing"_s), kPassphrase).isNull());
    EXPECT_TRUE(Translator::dtranslate(m_folder.path(), kPassphrase).isNull());
}

TEST_F(Envelope, MalformedHeadersAreRejectedLikeAWrongMagic)
{
    struct Case
    {
        const char *name;
        QByteArray plain;
    };
    const Case cases[] = {
        {"shorter than the header", QByteArray("QVDHEADER\x01\x00", 11)},
        {"magic only", QByteArray("QVDHEADER")},
        {"length one past the end", plainEnvelope(6, "12345")},
        {"length far past the end", plainEnvelope(0xffffffff, "12345")},
        {"wrong magic", QByteArray("QVDHEADEX\x00\x00\x00\x00", 13)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is encrypted correctly, so the failure comes from the header check and not
        // from the cipher.
        const QString file = sealedFile(u"bad"_s, c.plain);
        QVContainer container;
        QVContainer *reference = &container;
        EXPECT_FALSE(Translator::dtranslate(file, path(u"out"_s), kPassphrase, &reference));
        EXPECT_TRUE(Translator::dtranslateData(file, kPassphrase, &reference).isNull());
        EXPECT_EQ(reference, &container);
        EXPECT_FALSE(QFile::exists(path(u"out"_s)));
        // Raw decryption checks nothing.
        EXPECT_EQ(Translator::dtranslate(file, kPassphrase), c.plain);
    }
}

TEST_F(Envelope, PayloadLengthExactlyToTheEndMeansNoRecord)
{
    // The declared length of 5 uses up every byte after the header, so no bytes are left for a
    // record.
    const QString file = sealedFile(u"e"_s, plainEnvelope(5, "12345"));
    QVContainer container = sampleContainer();
    QVContainer *reference = &container;
    // The record object passed in already holds data, but because the envelope has no record, only
    // the pointer is cleared.
    EXPECT_EQ(Translator::dtranslateData(file, kPassphrase, &reference), QByteArray("12345"));
    EXPECT_EQ(reference, nullptr);
}

TEST_F(Envelope, EnvelopeWithoutARecordReadWithAContainerReference)
{
    const QString envelope = path(u"e"_s);
    ASSERT_TRUE(Translator::etranslateData(QByteArray("payload"), envelope, kPassphrase, nullptr));

    QVContainer container = sampleContainer();
    QVContainer *reference = &container;
    EXPECT_EQ(Translator::dtranslateData(envelope, kPassphrase, &reference), QByteArray("payload"));
    EXPECT_EQ(reference, nullptr);
    // The container still reports version 3, the value of a record built in memory, which shows
    // that nothing was loaded into it.
    expectSameRecord(container, sampleContainer(), 3); // the object itself is untouched

    // Reading to a file still writes the payload, but reports the missing record.
    reference = &container;
    const QString output = path(u"payload"_s);
    EXPECT_FALSE(Translator::dtranslate(envelope, output, kPassphrase, &reference));
    EXPECT_EQ(readAll(output), QByteArray("payload"));
    // Metadata only: no record, so false.
    EXPECT_FALSE(Translator::dtranslate(envelope, QString(), kPassphrase, &reference));
}

TEST_F(Envelope, MetadataOnlyAndCheckOnly)
{
    const QString envelope = path(u"e"_s);
    const QVContainer record = sampleContainer();
    ASSERT_TRUE(Translator::etranslateData(QByteArray("p"), envelope, kPassphrase, &record));

    QVContainer container;
    QVContainer *reference = &container;
    EXPECT_TRUE(Translator::dtranslate(envelope, QString(), kPassphrase, &reference));
    expectSameRecord(container, record);
    EXPECT_TRUE(Translator::dtranslate(envelope, QString(), kPassphrase, nullptr));
    // Metadata-only and check-only calls leave no output file in the folder.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{u"e"_s});
}

TEST_F(Envelope, DamagedRecordStillOpensWithAPartlyFilledContainer)
{
    // A record cut inside its third string: type and first two strings arrive.
    QByteArray record = sampleContainer().saveToData();
    // The record is cut after 42 bytes. Version and type take 8 bytes; "rtf" takes a 4-byte length
    // plus 6 UTF-16 bytes; "Offer.rtf" takes 4 plus 18; the last 6 bytes are the keyword string's
    // length and its first character.
    const qsizetype cut = 8 + (4 + 6) + (4 + 18) + 6;
    const QString file = sealedFile(u"e"_s, plainEnvelope(3, "abc", record.left(cut)));

    QVContainer container;
    QVContainer *reference = &container;
    EXPECT_EQ(Translator::dtranslateData(file, kPassphrase, &reference), QByteArray("abc"));
    // A damaged record is not a failure: the reference is kept and the strings read before the cut
    // are filled in.
    EXPECT_EQ(reference, &container);
    EXPECT_EQ(container.type(), 7);
    EXPECT_EQ(container.fileExtension(), u"rtf"_s);
    EXPECT_EQ(container.documentFileName(), u"Offer.rtf"_s);
    EXPECT_EQ(container.keyWords(), QString());

    QVContainer other;
    reference = &other;
    // The cut record still counts as a record for the metadata-only call, which returns true.
    EXPECT_TRUE(Translator::dtranslate(file, QString(), kPassphrase, &reference));
    EXPECT_EQ(other.documentFileName(), u"Offer.rtf"_s);
}

TEST_F(Envelope, VersionOneAndThreeRecordsInsideAnEnvelope)
{
    // A version 1 record holds version, type 5, and a length of 3 followed by three single-byte
    // characters, 15 bytes in all.
    QByteArray v1("\x01\x00\x00\x00\x05\x00\x00\x00\x03\x00\x00\x00xls", 15);
    // A version 3 record holds version, type 5 and an ID of 42, followed here by four empty
    // strings, each a zero 4-byte length.
    QByteArray v3("\x03\x00\x00\x00\x05\x00\x00\x00\x2a\x00\x00\x00", 12);
    v3 += QByteArray(16, '\0');
    // The version 1 record has no ID, which reads as 0. The version 3 record has an empty
    // extension.
    for (const auto &[record, id, extension] :
         {std::tuple{v1, 0u, u"xls"_s}, std::tuple{v3, 42u, QString()}}) {
        const QString file = sealedFile(u"e"_s, plainEnvelope(1, "x", record));
        QVContainer container;
        QVContainer *reference = &container;
        EXPECT_EQ(Translator::dtranslateData(file, kPassphrase, &reference), QByteArray("x"));
        EXPECT_EQ(container.type(), 5);
        EXPECT_EQ(container.documentID(), id);
        EXPECT_EQ(container.fileExtension(), extension);
    }
}

TEST_F(Envelope, NullVariableBehindAReferenceIsLeftAlone)
{
    const QString envelope = path(u"e"_s);
    const QVContainer record = sampleContainer();
    ASSERT_TRUE(Translator::etranslateData(QByteArray("p"), envelope, kPassphrase, &record));
    // A reference to a null pointer means the caller wants no record. The calls still succeed, and
    // nothing is written through the null pointer.
    QVContainer *reference = nullptr;
    EXPECT_EQ(Translator::dtranslateData(envelope, kPassphrase, &reference), QByteArray("p"));
    EXPECT_TRUE(Translator::dtranslate(envelope, QString(), kPassphrase, &reference));
    EXPECT_EQ(reference, nullptr);
}

// An application tells the user why an envelope did not open or seal.
TEST_F(Envelope, ErrorStringSaysWhyTheLastOperationFailed)
{
    const QString envelope = path(u"e"_s);
    ASSERT_TRUE(Translator::etranslateData("letter", envelope, kPassphrase, nullptr));
    // The next lines prepare one file for each reason a read can fail: a valid envelope, encrypted
    // bytes that are not an envelope, a header declaring more bytes than it holds, and a size that
    // is not whole blocks.
    const QString notEnvelope = sealedFile(u"other"_s, "just some other text, encrypted");
    const QString pastItsEnd = sealedFile(u"past"_s, plainEnvelope(6, "12345"));
    const QString oddSize = path(u"odd"_s);
    ASSERT_TRUE(writeAll(oddSize, readAll(envelope).chopped(3)));
    // Nobody ever writes to it: opening it must not wait for a writer.
    const QString fifo = path(u"fifo"_s);
    // Creates a real FIFO node in the temporary folder.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Case
    {
        const char *name;
        std::function<bool()> call; // true when the call failed
        QString reason;
    };
    // Captures the file and passphrase by value, so each case keeps its own copies after the loop
    // variables change.
    const auto opens = [](const QString &file, const QString &passphrase) {
        return [=] { return Translator::dtranslateData(file, passphrase, nullptr).isNull(); };
    };
    const Case cases[] = {
        {"missing file", opens(path(u"missing"_s), kPassphrase), u"no such file or directory"_s},
        {"a folder", opens(m_folder.path(), kPassphrase), u"it is a folder"_s},
        {"a FIFO", opens(fifo, kPassphrase), u"it is not a regular file"_s},
        {"wrong passphrase", opens(envelope, kWrongPassphrase),
         u"wrong passphrase, or not a document envelope"_s},
        {"not an envelope", opens(notEnvelope, kPassphrase),
         u"wrong passphrase, or not a document envelope"_s},
        {"size not whole blocks", opens(oddSize, kPassphrase),
         u"not a document envelope (damaged or truncated)"_s},
        {"non-ASCII passphrase", opens(envelope, u"p\u00e4ss"_s),
         u"the passphrase must be made of ASCII characters"_s},
        {"document past the end", opens(pastItsEnd, kPassphrase),
         u"the document envelope is damaged: its document runs past its end"_s},
        {"no record asked for",
         [&] {
             QVContainer container;
             QVContainer *reference = &container;
             return !Translator::dtranslate(envelope, QString(), kPassphrase, &reference);
         },
         u"the document envelope has no metadata record"_s},
        {"unwritable destination",
         [&] {
             return !Translator::etranslateData("x", path(u"no-such-folder/e"_s), kPassphrase,
                                                nullptr);
         },
         u"the envelope cannot be written: no such file or directory"_s},
        {"seal an unreadable source",
         [&] {
             return !Translator::etranslate(path(u"missing"_s), path(u"out"_s), kPassphrase,
                                            nullptr);
         },
         u"no such file or directory"_s},
    };
    // Each case must fail first, and then errorString must hold that failure's reason, not one
    // left over from an earlier case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.call());
        EXPECT_EQ(Translator::errorString(), c.reason);
    }

    // A success leaves the reason alone, and other threads have their own.
    ASSERT_FALSE(Translator::dtranslateData(envelope, kPassphrase, nullptr).isNull());
    // The successful call above leaves the reason of the last failed case in place.
    EXPECT_EQ(Translator::errorString(), cases[std::size(cases) - 1].reason);
    // The reason is kept per thread. A new thread starts with an empty reason, and its own failure
    // does not change what the main thread reads afterwards.
    std::thread([&] {
        EXPECT_EQ(Translator::errorString(), QString());
        EXPECT_TRUE(opens(envelope, kWrongPassphrase)());
    }).join();
    EXPECT_EQ(Translator::errorString(), cases[std::size(cases) - 1].reason);
}
