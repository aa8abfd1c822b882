// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/MergeConversion.h>
#include <Quarvel/private/ZipPackage.h>
#include <Quarvel/RecordSource.h>
#include <Quarvel/TemplateMerger.h>

#include "TestSupport.h"
#include "ZipBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace {

// Records from a list; `beforeRecord` runs before each is given (numbered
// from 1), for the tests that change the world while a merge runs.
class ListSource : public RecordSource
{
public:
    // Takes the records by value; they are handed out in list order, one per readRecord call.
    explicit ListSource(QList<Record> records) : m_records(std::move(records)) {}

    // Called with the 1-based number of the record about to be given, before the bad check, so it
    // runs for bad records too; the tests use it to cancel or to move folders while a merge runs.
    std::function<void(qint64)> beforeRecord;
    // Keyed by 1-based record number. A listed record is still used up, because m_next has already
    // moved on, so the next call goes on to the following record.
    QHash<qint64, QString> bad; // records given as BadRecord, with the reason

    // m_next counts the records given so far. Pre-incrementing it makes the number 1-based, and
    // at(number - 1) maps it back: with 3 records the calls give 1, 2 and 3, and the fourth
    // returns EndOfData because m_next equals 3.
    ReadResult readRecord(Record *record) override
    {
        if (m_next == m_records.size())
            return EndOfData;
        const qint64 number = ++m_next;
        if (beforeRecord)
            beforeRecord(number);
        if (bad.contains(number)) {
            // The reason stays in m_error after later good records; nothing clears it.
            m_error = bad.value(number);
            return BadRecord;
        }
        *record = m_records.at(number - 1);
        return RecordRead;
    }
    QString errorString() const override { return m_error; }

private:
    QList<Record> m_records;
    qsizetype m_next = 0;
    QString m_error;
};

// The name field is keyed without brackets and the city with them; the tests expect both to fill
// "[CLIENT NAME]" and "[CITY]" in kLetter.
RecordSource::Record client(const QString &name, const QString &city = QString())
{
    RecordSource::Record record{{u"CLIENT NAME"_s, name}};
    // A null city leaves the field out, so the profile's "[CITY]" ("Paris") fills it. An empty but
    // non-null city would still be added.
    if (!city.isNull())
        record.append({u"[CITY]"_s, city});
    return record;
}

QStringList filesIn(const QString &folder)
{
    // Sorted by name, and hidden and system files are included so that no leftover file escapes a
    // comparison. Folders are not listed.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// "[UNKNOWN]" is given by no record and no profile, so it stays in every letter and is reported by
// unfilledPlaceholders().
const QByteArray kLetter = "Dear [CLIENT NAME] of [CITY],\nfrom [YOUR NAME] [UNKNOWN]\n";

const QByteArray kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)";

// A Word letter whose "[CLIENT NAME]" is split over two runs.
QByteArray wordLetter()
{
    return ZipBuilder()
        .add("[Content_Types].xml", kContentTypes)
        .add(
            "word/document.xml",
            R"(<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>Dear [CLIENT </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>NAME]</w:t></w:r></w:p><w:p><w:r><w:t>[CITY]</w:t></w:r></w:p></w:body></w:document>)")
        .add("word/media/image1.png", "picture bytes", false)
        .build();
}

// Returns an empty array when the package does not open, so the contains() checks fail instead of
// reading from a bad index.
QByteArray wordText(const QByteArray &package)
{
    ZipPackage zip;
    if (!zip.open(package))
        return QByteArray();
    return zip.read(zip.indexOf("word/document.xml"));
}

class TemplateMergerTest : public testing::Test
{
protected:
    // The folder does not exist at the start; the tests rely on run() making it.
    QString output() const { return m_folder.filePath(u"out"_s); }

    // A merger of kLetter (or `document`) into output(), the profile under.
    void setUp(TemplateMerger &merger, const QByteArray &document = kLetter,
               const QString &name = u"letter.txt"_s)
    {
        // ASSERT_TRUE returns only from this helper; the test that calls it goes on after a
        // failure.
        ASSERT_TRUE(merger.setTemplate(document, name)) << qPrintable(merger.errorString());
        // These are the profile's values: a record's own "[CITY]" overrides "Paris", and "[YOUR
        // NAME]" comes only from here.
        merger.setBaseReplacements({{u"[YOUR NAME]"_s, u"Ann"_s}, {u"[CITY]"_s, u"Paris"_s}});
        merger.setOutputFolder(output());
        // With two threads, records may finish out of order, so the tests compare sorted listings
        // and not write order.
        merger.setThreadCount(2);
    }

    // One "record: reason" line per failure, in the order failures() gives them; an empty string
    // when there are none.
    QString failuresText(const TemplateMerger &merger) const
    {
        QStringList lines;
        for (const TemplateMerger::Failure &failure : merger.failures())
            lines.append(u"%1: %2"_s.arg(failure.record).arg(failure.reason));
        return lines.join(u'\n');
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(TemplateMergerTest, NamesEachDocumentSafelyFromItsRecord)
{
    TemplateMerger merger;
    setUp(merger);
    merger.setNamePattern(u"[CLIENT NAME]"_s);
    // With the ".txt" extension taken from the template's name, "Acme" becomes Acme.txt and the
    // second "Acme" becomes Acme-2.txt, so record 9, "Acme-2", is numbered again as Acme-2-2.txt.
    // "../x" gives _x, "a/b" gives a_b, "-rf" loses its dash, and ".." and " " give nothing.
    ListSource source({client(u"Acme"_s, u"Lyon"_s), client(u"Acme"_s), client(u"../x"_s),
                       client(u".."_s), client(u"a/b"_s), client(u"-rf"_s),
                       client(u"\x01"
                              "bell\nring"_s),
                       client(QString(300, u'\u00e9')), client(u"Acme-2"_s), client(u" "_s)});
    ASSERT_TRUE(merger.run(&source)) << qPrintable(merger.errorString());
    // 98 two-byte characters are 196 bytes, plus 4 for ".txt", which makes 200.
    const QString longName = QString(98, u'\u00e9') + u".txt"_s; // 200 bytes of UTF-8 at most
    EXPECT_EQ(filesIn(output()),
              (QStringList{u"Acme-2-2.txt"_s, u"Acme-2.txt"_s, u"Acme.txt"_s, u"_bell_ring.txt"_s,
                           u"_x.txt"_s, u"a_b.txt"_s, u"rf.txt"_s, longName}));
    // Records 4 ("..") and 10 (" ") count in recordCount() (10) but not in writtenCount() (8).
    EXPECT_EQ(failuresText(merger), u"4: the name pattern gives an empty name\n"
                                    "10: the name pattern gives an empty name"_s);
    // The record's value wins over the profile's; the profile fills the rest.
    EXPECT_EQ(readAll(output() + u"/Acme.txt"_s), "Dear Acme of Lyon,\nfrom Ann [UNKNOWN]\n");
    EXPECT_EQ(readAll(output() + u"/Acme-2.txt"_s), "Dear Acme of Paris,\nfrom Ann [UNKNOWN]\n");
    EXPECT_EQ(permissionBits(output() + u"/Acme.txt"_s), 0600);
    EXPECT_EQ(merger.writtenCount(), 8);
    EXPECT_EQ(merger.recordCount(), 10);
    // The placeholders are listed in the order they first appear in kLetter.
    EXPECT_EQ(merger.templatePlaceholders(),
              (QStringList{u"[CLIENT NAME]"_s, u"[CITY]"_s, u"[YOUR NAME]"_s, u"[UNKNOWN]"_s}));
    EXPECT_EQ(merger.unfilledPlaceholders(), QStringList{u"[UNKNOWN]"_s});
    // Nothing went beside the folder.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"out"_s});
}

TEST_F(TemplateMergerTest, KeepsExistingFilesUnlessToldToReplaceThem)
{
    ASSERT_TRUE(QDir().mkpath(output()));
    ASSERT_TRUE(writeAll(output() + u"/letter-0001.txt"_s, "old one"));
    ASSERT_TRUE(writeAll(output() + u"/Acme-2.txt"_s, "old two"));
    // Keeping runs first, so the old contents are still there to check. Replacing then also
    // overwrites the files the keeping pass wrote, such as Acme.txt.
    for (bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "replacing" : "keeping");
        TemplateMerger merger;
        setUp(merger);
        merger.setOverwrite(overwrite);
        // With no name pattern, files are named letter-NNNN by record number: Acme gets
        // letter-0001 (already present) and Bob gets letter-0002.
        ListSource first({client(u"Acme"_s), client(u"Bob"_s)});
        ASSERT_TRUE(merger.run(&first));
        merger.setNamePattern(u"[CLIENT NAME].txt"_s);
        // The second "Acme" is numbered, and the number takes no file either.
        ListSource second({client(u"Acme"_s), client(u"Acme"_s)});
        ASSERT_TRUE(merger.run(&second));
        if (!overwrite) {
            EXPECT_EQ(readAll(output() + u"/letter-0001.txt"_s), "old one");
            EXPECT_EQ(readAll(output() + u"/Acme-2.txt"_s), "old two");
            // Only the latest run's failures are listed: the first run's refusal of
            // letter-0001.txt is gone.
            EXPECT_EQ(failuresText(merger), u"2: Acme-2.txt exists already, and is kept"_s);
        } else {
            EXPECT_TRUE(readAll(output() + u"/letter-0001.txt"_s).startsWith("Dear Acme"));
            EXPECT_TRUE(readAll(output() + u"/Acme-2.txt"_s).startsWith("Dear Acme"));
            EXPECT_EQ(failuresText(merger), QString());
        }
        EXPECT_TRUE(readAll(output() + u"/letter-0002.txt"_s).startsWith("Dear Bob"));
    }
}

TEST_F(TemplateMergerTest, ShardsTogetherMakeWhatOneRunMakes)
{
    QList<RecordSource::Record> records;
    for (int i = 1; i <= 7; ++i)
        records.append(client(i % 2 ? u"Same"_s : u"Client %1"_s.arg(i)));
    TemplateMerger whole;
    setUp(whole);
    whole.setNamePattern(u"[CLIENT NAME]-NN.txt"_s);
    whole.setOutputFolder(m_folder.filePath(u"whole"_s));
    ListSource all(records);
    ASSERT_TRUE(whole.run(&all));

    QStringList made;
    for (int shard = 1; shard <= 3; ++shard) {
        TemplateMerger part;
        setUp(part);
        part.setNamePattern(u"[CLIENT NAME]-NN.txt"_s);
        part.setShard(shard, 3);
        ListSource source(records);
        ASSERT_TRUE(part.run(&source));
        // The 7 records split 3, 2 and 2 over the shards; the names and contents match the whole
        // run's, so a shard numbers records by their place in the full source.
        EXPECT_EQ(part.writtenCount(), shard == 1 ? 3 : 2);
        made += filesIn(output());
        for (const QString &name : filesIn(output()))
            EXPECT_EQ(readAll(output() + u'/' + name),
                      readAll(m_folder.filePath(u"whole/"_s) + name));
        // Cleared between shards, so that each filesIn() lists only that shard's files.
        QDir(output()).removeRecursively();
    }
    made.sort();
    EXPECT_EQ(made, filesIn(m_folder.filePath(u"whole"_s)));
    EXPECT_EQ(made.size(), 7);
}

TEST_F(TemplateMergerTest, ARecordThatFailsIsReportedAndTheOthersGoOn)
{
    TemplateMerger merger;
    setUp(merger, "Dear [CLIENT NAME], caf\xe9\n"); // Latin-1
    // This pattern is replaced below before run(), so only "NNN.txt" is used and record 1 becomes
    // 001.txt.
    merger.setNamePattern(u"[CLIENT NAME] [MISSING].txt"_s);
    // The euro sign in record 2 cannot be written into a Latin-1 document, and record 3 is given
    // by the source as BadRecord.
    ListSource source({client(u"Ann"_s), client(u"\u20ac uro"_s), client(u"Bob"_s)});
    source.bad.insert(3, u"line 4 has 3 fields, and the header names 2"_s);
    QList<qint64> signalled;
    QObject::connect(&merger, &TemplateMerger::recordFailed,
                     [&](qint64 record, const QString &) { signalled.append(record); });
    merger.setNamePattern(u"NNN.txt"_s);
    ASSERT_TRUE(merger.run(&source));
    EXPECT_EQ(failuresText(merger),
              u"2: the document is Latin-1 text, which cannot hold \"\u20ac\" (U+20AC) of the "
              "values; save the template as UTF-8\n"
              "3: line 4 has 3 fields, and the header names 2"_s);
    // recordFailed is emitted once for each failure, the source's BadRecord included.
    EXPECT_EQ(signalled.size(), 2);
    EXPECT_EQ(filesIn(output()), QStringList{u"001.txt"_s});
    EXPECT_EQ(readAll(output() + u"/001.txt"_s), "Dear Ann, caf\xe9\n");

    merger.setNamePattern(u"[CLIENT NAME] [MISSING].txt"_s);
    ListSource again({client(u"Ann"_s)});
    ASSERT_TRUE(merger.run(&again));
    EXPECT_EQ(failuresText(merger),
              u"1: the name pattern uses [MISSING], which the record does not give"_s);
}

TEST_F(TemplateMergerTest, AFolderSwappedForALinkRedirectsNothing)
{
    const QString moved = m_folder.filePath(u"moved"_s);
    const QString elsewhere = m_folder.filePath(u"elsewhere"_s);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    TemplateMerger merger;
    setUp(merger);
    // One thread, so records 1 and 2 are written before the swap happens, in readRecord for record
    // 3.
    merger.setThreadCount(1);
    QList<RecordSource::Record> records;
    for (int i = 0; i < 6; ++i)
        records.append(client(u"C%1"_s.arg(i)));
    ListSource source(records);
    source.beforeRecord = [&](qint64 number) {
        if (number == 3) {
            ASSERT_TRUE(QDir().rename(output(), moved));
            ASSERT_TRUE(QFile::link(elsewhere, output()));
        }
    };
    ASSERT_TRUE(merger.run(&source));
    // All 6 letters land in the folder the merge began with, now at "moved"; none follow the link
    // to "elsewhere".
    EXPECT_EQ(filesIn(moved).size(), 6);
    EXPECT_TRUE(filesIn(elsewhere).isEmpty());
}

TEST_F(TemplateMergerTest, CancellingLeavesNoPartialFile)
{
    TemplateMerger merger;
    setUp(merger, wordLetter(), u"letter.docx"_s);
    QList<RecordSource::Record> records;
    for (int i = 0; i < 2000; ++i)
        records.append(client(u"Client %1"_s.arg(i)));
    ListSource source(records);
    source.beforeRecord = [&](qint64 number) {
        // cancel() is called from inside readRecord, so the merge stops while it is reading
        // records.
        if (number == 100)
            merger.cancel();
    };
    EXPECT_FALSE(merger.run(&source));
    EXPECT_TRUE(merger.isCancelled());
    EXPECT_EQ(merger.errorString(), u"the merge was cancelled"_s);
    const QStringList files = filesIn(output());
    // Records from 100 on are never written, so at most 100 files remain.
    EXPECT_LE(files.size(), 100);
    for (const QString &name : files) {
        // A name that does not start with "letter-" would be a file left half-written.
        ASSERT_TRUE(name.startsWith(u"letter-"_s)) << qPrintable(name); // no temporary file
        const QByteArray text = wordText(readAll(output() + u'/' + name));
        EXPECT_TRUE(text.contains("<w:t>Dear Client ")) << qPrintable(name);
    }
}

TEST_F(TemplateMergerTest, FillsWordLettersWithLargeValues)
{
    TemplateMerger merger;
    setUp(merger, wordLetter(), u"letter.docx"_s);
    EXPECT_EQ(merger.templateFormat(), TemplateFiller::Docx);
    const QString large(10 * 1000 * 1000, u'x');
    // Record 1 gives no city, so the profile's "Paris" fills "[CITY]"; record 2's
    // 10-million-character name tests values of that size.
    ListSource source({client(u"Acme & <Sons>"_s), client(large, u"Lyon"_s)});
    ASSERT_TRUE(merger.run(&source)) << qPrintable(merger.errorString());
    EXPECT_EQ(filesIn(output()), (QStringList{u"letter-0001.docx"_s, u"letter-0002.docx"_s}));
    const QByteArray first = readAll(output() + u"/letter-0001.docx"_s);
    // The split placeholder's value goes into the first run's text, with &, < and > escaped for
    // XML.
    EXPECT_TRUE(wordText(first).contains("<w:t>Dear Acme &amp; &lt;Sons&gt;</w:t>"));
    EXPECT_TRUE(wordText(first).contains("<w:t>Paris</w:t>"));
    const QByteArray second = wordText(readAll(output() + u"/letter-0002.docx"_s));
    // The value is all 'x', so its Latin-1 bytes are also its UTF-8 bytes.
    EXPECT_TRUE(second.contains(large.toLatin1()));
    EXPECT_TRUE(second.contains("<w:t>Lyon</w:t>"));
    // The picture is copied as it was.
    ZipPackage zip;
    ASSERT_TRUE(zip.open(first));
    EXPECT_EQ(zip.read(zip.indexOf("word/media/image1.png")), "picture bytes");
}

namespace {

// Upper-cases text documents into ".up" files, three at a time, and fails
// on documents that say "fail"; records each batch.
class UpperCase : public MergeConversion
{
public:
    QString extension() const override { return u"up"_s; }
    int batchSize() const override { return 3; }
    // Returns one entry per input, in order: an empty string for success, or a reason.
    QStringList convert(const QStringList &inputs, const QString &outputFolder) override
    {
        batches.append(inputs.size());
        QStringList errors;
        for (const QString &input : inputs) {
            const QByteArray text = readAll(input);
            // The output name is the file name up to its first dot plus ".up", so
            // "letter-0001.txt" becomes "letter-0001.up".
            const QString name = input.section(u'/', -1).section(u'.', 0, 0) + u".up"_s;
            if (text.contains("fail"))
                errors.append(u"it says fail"_s);
            else
                errors.append(writeAll(outputFolder + u'/' + name, text.toUpper())
                                  ? QString()
                                  : u"cannot write"_s);
        }
        return errors;
    }
    QList<qsizetype> batches;
};

} // namespace

TEST_F(TemplateMergerTest, ConvertsTheFilledDocumentsByBatches)
{
    TemplateMerger merger;
    setUp(merger);
    UpperCase conversion;
    merger.setConversion(&conversion);
    QList<RecordSource::Record> records;
    for (const QString &name : {u"a"_s, u"b"_s, u"fail"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s})
        records.append(client(name));
    ListSource source(records);
    ASSERT_TRUE(merger.run(&source)) << qPrintable(merger.errorString());
    // The conversion's error for the third input is reported against record 3.
    EXPECT_EQ(failuresText(merger), u"3: it says fail"_s);
    QStringList expected;
    for (int record : {1, 2, 4, 5, 6, 7})
        expected.append(u"letter-%1.up"_s.arg(record, 4, 10, QChar(u'0')));
    // Converted documents only: the filled ones and their folder are gone.
    EXPECT_EQ(QDir(output()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                       QDir::Name),
              expected);
    EXPECT_EQ(readAll(output() + u"/letter-0001.up"_s), "DEAR A OF PARIS,\nFROM ANN [UNKNOWN]\n");
    // Sorted because the batches may come in any order; 7 documents in batches of 3 give 3, 3 and
    // 1.
    std::sort(conversion.batches.begin(), conversion.batches.end());
    EXPECT_EQ(conversion.batches, (QList<qsizetype>{1, 3, 3}));
}

TEST(TemplateMerger, RefusesWhatItCannotStart)
{
    TemplateMerger merger;
    EXPECT_FALSE(merger.setTemplate("\x01\x02 binary", u"x.bin"_s));
    EXPECT_EQ(merger.errorString(), u"the template's format is not one the filler knows"_s);
    ListSource source({});
    // The rejected setTemplate() left no template, so run() fails for that reason before it looks
    // at anything else.
    EXPECT_FALSE(merger.run(&source));
    EXPECT_EQ(merger.errorString(), u"no template was given"_s);

    ASSERT_TRUE(merger.setTemplate("[A]", u"a.txt"_s));
    merger.setOutputFolder(u"/nonexistent/folder/out"_s);
    EXPECT_FALSE(merger.run(&source));
    EXPECT_EQ(merger.errorString(),
              u"cannot make the folder /nonexistent/folder/out: no such file or directory"_s);
}
