// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/PManager.h>

#include "CliFixture.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace {

// [CLIENT NAME] and [CITY] come from the data. [YOUR NAME] comes from the profile.
const QByteArray kLetter = "Dear [CLIENT NAME] of [CITY],\n[YOUR NAME]\n";

} // namespace

class MergeCommand : public Cli
{
protected:
    void SetUp() override
    {
        // Only the name is set, which is enough for [YOUR NAME].
        PManager prefs(userStore(), systemStore());
        prefs.setFirstName(u"Sample"_s);
        prefs.setLastName(u"Person"_s);
        ASSERT_TRUE(prefs.save());
        ASSERT_TRUE(writeAll(path(u"letter.txt"_s), kLetter));
    }

    // OUTDIR for merge. No test creates it beforehand.
    QString out() const { return path(u"out"_s); }
    QStringList files() const
    {
        // Hidden and system files are listed too, so a leftover temporary file would show up. The
        // list is sorted by name so it can be compared as a whole.
        return QDir(out()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

TEST_F(MergeCommand, FillsOneDocumentPerRecordAndSummarizes)
{
    // The header uses ";" and names one column with brackets and one without, and both match. The
    // records are: Acme;Lyon; a quoted name with a line break and an empty city; an empty name
    // with city x; and a row with three fields.
    ASSERT_TRUE(writeAll(path(u"clients.csv"_s),
                         "CLIENT NAME;[CITY]\nAcme;Lyon\n\"Zed\nCo\";\n;x\nAcme;Paris;extra\n"));
    const ProcessResult result =
        quarvel(QStringList{u"merge"_s, path(u"letter.txt"_s), path(u"clients.csv"_s), out(),
                            u"--name"_s, u"to-[CLIENT NAME]"_s} +
                stores());
    // One failed record makes the exit code 1 even though the others were written.
    EXPECT_EQ(result.exitCode, 1);
    // The name's line break becomes "_" in the file name. The empty name gives "to-.txt". ".txt"
    // comes from the template.
    EXPECT_EQ(files(), (QStringList{u"to-.txt"_s, u"to-Acme.txt"_s, u"to-Zed_Co.txt"_s}));
    EXPECT_EQ(readAll(out() + u"/to-Acme.txt"_s), "Dear Acme of Lyon,\nSample Person\n");
    // Inside the document, the line break in the value is kept.
    EXPECT_EQ(readAll(out() + u"/to-Zed_Co.txt"_s), "Dear Zed\nCo of ,\nSample Person\n");
    // The bad record is the 4th record but on the 6th line: header 1, Acme 2, the quoted name 3–4,
    // ";x" 5, and the three-field row 6.
    EXPECT_EQ(result.err, "quarvel: merge: record 4: line 6 has 3 fields, and the header names "
                          "2\n");
    EXPECT_TRUE(result.out.startsWith(out().toUtf8() + ": 3 documents written, 1 record failed"))
        << result.out.constData();

    // Kept unless --force; values from --set and the profile under the data's.
    const QStringList again = {u"merge"_s,
                               path(u"letter.txt"_s),
                               path(u"clients.csv"_s),
                               out(),
                               u"--name"_s,
                               u"to-[CLIENT NAME]"_s,
                               u"--set"_s,
                               u"CITY=Rome"_s,
                               u"--no-profile"_s,
                               u"--jobs"_s,
                               u"1"_s};
    // Without --force, existing documents are kept and counted as failures.
    ProcessResult kept = quarvel(again);
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_TRUE(kept.err.contains("record 1: to-Acme.txt exists already, and is kept"))
        << kept.err.constData();
    EXPECT_EQ(readAll(out() + u"/to-Acme.txt"_s), "Dear Acme of Lyon,\nSample Person\n");
    // With --force, the documents are rewritten. Record 4 still has three fields.
    ProcessResult replaced = quarvel(again + QStringList{u"--force"_s});
    EXPECT_EQ(replaced.exitCode, 1); // record 4 still fails
    // Lyon wins over --set CITY=Rome because the data comes first. --no-profile leaves [YOUR NAME]
    // as it is.
    EXPECT_EQ(readAll(out() + u"/to-Acme.txt"_s), "Dear Acme of Lyon,\n[YOUR NAME]\n");
    // Record 3 has its own city, x, so --set does not change it either.
    EXPECT_EQ(readAll(out() + u"/to-.txt"_s), "Dear  of x,\n[YOUR NAME]\n");
    EXPECT_TRUE(replaced.err.contains("warning: placeholders left unfilled: [YOUR NAME]"))
        << replaced.err.constData();
}

TEST_F(MergeCommand, ReadsASheetOfAWorkbookAndShards)
{
    // Builds a workbook whose first sheet is not the data, so --sheet must pick "Clients". It has
    // 7 clients, and their city cells use the number format '#,##0.00'.
    const ProcessResult written =
        run(QStringLiteral(QUARVEL_TEST_OFFICE_PYTHON),
            {u"-c"_s,
             u"import openpyxl, sys\n"
             "book = openpyxl.Workbook()\n"
             "book.active.title = 'Other'\n"
             "sheet = book.create_sheet('Clients')\n"
             "sheet.append(['CLIENT NAME', 'CITY'])\n"
             "for i in range(1, 8): sheet.append(['Client %d' % i, i * 1000.5])\n"
             "for row in sheet.iter_rows(min_row=2): row[1].number_format = '#,##0.00'\n"
             "book.save(sys.argv[1])\n"_s,
             path(u"clients.xlsx"_s)});
    ASSERT_EQ(written.exitCode, 0) << written.err.constData();
    QStringList made;
    // The three shards together must cover all 7 records, with none missing and none repeated.
    for (const QString &shard : {u"1/3"_s, u"2/3"_s, u"3/3"_s}) {
        const ProcessResult result =
            quarvel(QStringList{u"merge"_s, path(u"letter.txt"_s), path(u"clients.xlsx"_s), out(),
                                u"--sheet"_s, u"Clients"_s, u"--shard"_s, shard} +
                    stores());
        EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    }
    EXPECT_EQ(files().size(), 7);
    // Default names are the template's base name plus a four-digit record number. Client 2's value
    // 2 × 1000.5 = 2001 is written as the cell displays it, "2,001.00".
    EXPECT_EQ(readAll(out() + u"/letter-0002.txt"_s),
              "Dear Client 2 of 2,001.00,\nSample Person\n");
}

TEST_F(MergeCommand, RefusesWhatItCannotDo)
{
    ASSERT_TRUE(writeAll(path(u"clients.csv"_s), "CLIENT NAME\nAcme\n"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(u"fifo"_s)).constData(), 0600), 0);
    const QString letter = path(u"letter.txt"_s);
    const QString data = path(u"clients.csv"_s);
    struct Case
    {
        const char *name;
        QStringList arguments;
        int exitCode;
        QByteArray message;
    };
    // Usage errors exit 2: a format a text template cannot take, shard 4/3, 0 jobs, or --set
    // without "=". The rest are runtime errors with exit 1. A FIFO is refused as template or as
    // data, and OUTDIR's parent folder is not created.
    const Case cases[] = {
        {"another format",
         {letter, data, out(), u"--format"_s, u"docx"_s},
         2,
         "quarvel: merge: the template is plain text, and documents are written in their "
         "template's format (or pdf), not docx\n"},
        {"a FIFO template", {path(u"fifo"_s), data, out()}, 1, "fifo"},
        {"a FIFO of data",
         {letter, path(u"fifo"_s), out()},
         1,
         "quarvel: merge: " + QFile::encodeName(path(u"fifo"_s)) + ": not a regular file\n"},
        {"a shard past its count",
         {letter, data, out(), u"--shard"_s, u"4/3"_s},
         2,
         "quarvel: merge: --shard takes K/N with 1 <= K <= N, not \"4/3\"\n"},
        {"no threads",
         {letter, data, out(), u"--jobs"_s, u"0"_s},
         2,
         "quarvel: merge: --jobs takes a number of threads, not \"0\"\n"},
        {"a set without a value",
         {letter, data, out(), u"--set"_s, u"[X]"_s},
         2,
         "quarvel: merge: --set takes PLACEHOLDER=VALUE, not \"[X]\"\n"},
        {"OUTDIR in a missing folder",
         {letter, data, path(u"missing/out"_s)},
         1,
         "cannot make the folder"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const ProcessResult result =
            quarvel(QStringList{u"merge"_s} + test.arguments + stores() + QStringList{});
        EXPECT_EQ(result.exitCode, test.exitCode) << result.err.constData();
        EXPECT_TRUE(result.err.contains(test.message)) << result.err.constData();
        // No case may create OUTDIR.
        EXPECT_FALSE(QFileInfo::exists(out()));
    }
}

// Ctrl-C stops the merge after the documents being written: every file in
// OUTDIR is whole, and no temporary file is left.
TEST_F(MergeCommand, AnInterruptLeavesNoPartialFile)
{
    QByteArray data = "CLIENT NAME,CITY\n";
    // 3000 records of about 40 KB each keep the merge busy long enough to interrupt it partway.
    const QByteArray city(40000, 'c'); // each document takes a moment to write
    for (int i = 0; i < 3000; ++i)
        data += "Client " + QByteArray::number(i) + ',' + city + '\n';
    ASSERT_TRUE(writeAll(path(u"clients.csv"_s), data));
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(QStringLiteral(QUARVEL_TOOL),
               QStringList{u"merge"_s, path(u"letter.txt"_s), path(u"clients.csv"_s), out()} +
                   stores());
    ASSERT_TRUE(tool.waitForStarted());
    // Waiting for more than 20 files makes sure documents are being written when the signal
    // arrives.
    ASSERT_TRUE(waitUntil([&] { return files().size() > 20; }, std::chrono::seconds(60)));
    ::kill(pid_t(tool.processId()), SIGINT);
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 1);
    // The summary on stdout says the run was interrupted.
    EXPECT_TRUE(tool.readAllStandardOutput().contains("(interrupted)"));
    const QStringList made = files();
    EXPECT_LT(made.size(), 3000);
    // Every file, hidden ones included, must be a finished document. A temporary name fails the
    // prefix check, and a cut-off document fails the ending check.
    for (const QString &name : made) {
        ASSERT_TRUE(name.startsWith(u"letter-"_s)) << qPrintable(name);
        EXPECT_TRUE(readAll(out() + u'/' + name).endsWith(city + ",\nSample Person\n"))
            << qPrintable(name);
    }
}

TEST_F(MergeCommand, FillTakesValuesFromTheCommandLineAndAFile)
{
    ASSERT_TRUE(writeAll(path(u"one.json"_s), R"({"CLIENT NAME": "Json Co", "CITY": "Oslo"})"));
    ASSERT_TRUE(writeAll(path(u"one.csv"_s), "[CLIENT NAME],CITY\nCsv Co,Bern\n"));
    ASSERT_TRUE(writeAll(path(u"two.csv"_s), "CITY\nA\nB\n"));
    const QString letter = path(u"letter.txt"_s);
    const QString output = path(u"filled.txt"_s);
    struct Case
    {
        const char *name;
        QStringList options;
        int exitCode;
        QByteArray filled; // or the message
    };
    // "=" splits only once, so the value is "Acme=Ltd". In "CITY = Lyon" the key's space is
    // dropped but the value keeps its leading space, which gives "of  Lyon". --set also replaces
    // the profile's [YOUR NAME]. In fill, --set is applied over a --values record.
    const Case cases[] = {
        {"--set over the profile",
         {u"--set"_s, u"[CLIENT NAME]=Acme=Ltd"_s, u"--set"_s, u"CITY = Lyon"_s, u"--set"_s,
          u"[YOUR NAME]=Me"_s},
         0,
         "Dear Acme=Ltd of  Lyon,\nMe\n"},
        {"a JSON object",
         {u"--values"_s, path(u"one.json"_s)},
         0,
         "Dear Json Co of Oslo,\nSample Person\n"},
        {"--set over a CSV record",
         {u"--values"_s, path(u"one.csv"_s), u"--set"_s, u"CITY=Rome"_s},
         0,
         "Dear Csv Co of Rome,\nSample Person\n"},
        {"no profile",
         {u"--no-profile"_s, u"--values"_s, path(u"one.csv"_s)},
         0,
         "Dear Csv Co of Bern,\n[YOUR NAME]\n"},
        {"two records",
         {u"--values"_s, path(u"two.csv"_s)},
         1,
         "quarvel: fill: " + QFile::encodeName(path(u"two.csv"_s)) +
             " holds more than one record; quarvel merge makes a document for each\n"},
        {"a missing file", {u"--values"_s, path(u"none.json"_s)}, 1, "No such file"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Each case starts with no output, so a success cannot be passing on a file left by the
        // previous case.
        QFile::remove(output);
        const ProcessResult result =
            quarvel(QStringList{u"fill"_s, letter, output} + test.options + stores());
        EXPECT_EQ(result.exitCode, test.exitCode) << result.err.constData();
        // On failure, the filled field holds a piece of stderr instead.
        if (test.exitCode == 0)
            EXPECT_EQ(readAll(output), test.filled);
        else
            EXPECT_TRUE(result.err.contains(test.filled)) << result.err.constData();
    }
}

// --format pdf: the filled documents go through one LibreOffice process and
// come out as PDF, named as the others; pdftotext finds each record's values.
TEST_F(MergeCommand, WritesPdfDocumentsThroughLibreOffice)
{
    if (QStandardPaths::findExecutable(u"soffice"_s).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (tools/install-dependencies --tests)";
    ASSERT_TRUE(writeAll(path(u"clients.csv"_s), "CLIENT NAME,CITY\nAcme,Lyon\nZed Co,Oslo\n"));
    const ProcessResult result =
        quarvel(QStringList{u"merge"_s, path(u"letter.txt"_s), path(u"clients.csv"_s), out(),
                            u"--format"_s, u"pdf"_s, u"--name"_s, u"to-[CLIENT NAME]"_s} +
                stores());
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    // PDFs keep the --name pattern. The space in "Zed Co" stays in the file name.
    EXPECT_EQ(files(), (QStringList{u"to-Acme.pdf"_s, u"to-Zed Co.pdf"_s}));
    const ProcessResult text = run(u"pdftotext"_s, {out() + u"/to-Zed Co.pdf"_s, u"-"_s});
    ASSERT_EQ(text.exitCode, 0) << text.err.constData();
    EXPECT_TRUE(text.out.contains("Dear Zed Co of Oslo,\nSample Person")) << text.out.constData();
    EXPECT_FALSE(text.out.contains("[")) << text.out.constData();
    // LibreOffice ran with its own profile, not one under the test home.
    EXPECT_FALSE(QFileInfo::exists(home() + u"/.config/libreoffice"_s));

    // Without LibreOffice, the error names the package, and nothing is made.
    QProcessEnvironment withoutLibreOffice = environment();
    // A PATH without LibreOffice.
    withoutLibreOffice.insert(u"PATH"_s, path(u"no-programs"_s));
    const ProcessResult missing =
        run(QStringLiteral(QUARVEL_TOOL),
            QStringList{u"merge"_s, path(u"letter.txt"_s), path(u"clients.csv"_s),
                        path(u"elsewhere"_s), u"--format"_s, u"pdf"_s} +
                stores(),
            QByteArray(), withoutLibreOffice);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("install libreoffice-writer-nogui"))
        << missing.err.constData();
    // The missing converter is found before OUTDIR is made.
    EXPECT_FALSE(QFileInfo::exists(path(u"elsewhere"_s)));
}
