// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/PManager.h>
#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include "CliFixture.h"

#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

using namespace TestSupport;

namespace {

// Four English placeholders and one French one, [VOTRE VILLE]. An English fill replaces the four
// and leaves the French one. A French fill does the reverse. The À line puts one of each language
// on the same line, so both directions are checked on that line.
const QByteArray kTemplate =
    "[YOUR NAME]\n[YOUR COMPLETE ADDRESS]\n\u00c0 [VOTRE VILLE], [YOUR CITY] [YOUR ADDRESS 2]\n";

} // namespace

// Each test starts from a saved profile, a plain-text template at letter.txt and a passphrase
// file. The tool sees these only through the store paths and files named on its command line.
class FillCommand : public Cli
{
protected:
    void SetUp() override
    {
        // The profile is written to the same user and system stores that stores() hands to the
        // tool. No second address line is set, so [YOUR ADDRESS 2] fills from an empty value and
        // draws a warning.
        PManager prefs(userStore(), systemStore());
        prefs.setFirstName(u"Sample"_s);
        prefs.setLastName(u"Person"_s);
        prefs.setAddress1(u"1 Main St"_s);
        prefs.setCity(u"Montr\u00e9al"_s);
        prefs.setProvince(u"Quebec"_s);
        prefs.setZipCode(u"H2X"_s);
        prefs.setCountry(u"Canada"_s);
        // An ASSERT in SetUp stops the test before its body runs, so no test goes on with a
        // profile that was not saved.
        ASSERT_TRUE(prefs.save());
        ASSERT_TRUE(writeAll(path(u"letter.txt"_s), kTemplate));
        // The trailing newline is part of the file, but envelopes are sealed with "letter
        // passphrase" without it. The envelope tests only pass if the tool drops the line end when
        // it reads the file.
        ASSERT_TRUE(writeAll(path(u"passphrase"_s), "letter passphrase\n"));
    }

    // Passphrase options to add to a command line. Only envelope inputs need them.
    QStringList passphrase() const { return {u"--passphrase-file"_s, path(u"passphrase"_s)}; }
};

TEST_F(FillCommand, FillsATextTemplateInEnglishOrFrench)
{
    const QString output = path(u"filled.txt"_s);
    ProcessResult result =
        quarvel(QStringList{u"fill"_s, path(u"letter.txt"_s), output} + stores());
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    // Four, not five. The empty [YOUR ADDRESS 2] still counts as filled, and [VOTRE VILLE] is not
    // counted.
    EXPECT_TRUE(result.out.contains("4 placeholders filled")) << result.out.constData();
    // The complete address is joined with ", " from address, city, province, postal code and
    // country. The empty second address line leaves the trailing space after "Montréal".
    EXPECT_EQ(readAll(output), QByteArray("Sample Person\n"
                                          "1 Main St, Montr\u00e9al, Quebec, H2X, Canada\n"
                                          "\u00c0 [VOTRE VILLE], Montr\u00e9al \n"));
    // The filled document is created readable and writable by its owner only, whatever the umask.
    EXPECT_EQ(permissionBits(output), 0600);
    // The output is what was asked for; the empty value and the placeholder
    // left in the document are named.
    EXPECT_EQ(result.err, "quarvel: fill: warning: filled from empty profile values: "
                          "[YOUR ADDRESS 2]\n"
                          "quarvel: fill: warning: placeholders left unfilled: [VOTRE VILLE]\n");

    // Writes to the same output as the English run, so this also shows that fill replaces an
    // existing OUTPUT.
    result = quarvel(
        QStringList{u"fill"_s, path(u"letter.txt"_s), output, u"--language"_s, u"french"_s} +
            stores(),
        u"fr"_s);
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    // In French, all four English placeholders are reported, in template order. There is no
    // empty-values warning, because the only French placeholder has a value.
    EXPECT_EQ(result.err, "quarvel: fill: warning: placeholders left unfilled: [YOUR NAME], "
                          "[YOUR COMPLETE ADDRESS], [YOUR CITY], [YOUR ADDRESS 2]\n");
    EXPECT_EQ(readAll(output), QByteArray("[YOUR NAME]\n[YOUR COMPLETE ADDRESS]\n"
                                          "\u00c0 Montr\u00e9al, [YOUR CITY] [YOUR ADDRESS 2]\n"));
}

TEST_F(FillCommand, AnEnvelopeComesOutAsAnEnvelopeWithTheSameRecord)
{
    // The record's fields must come back unchanged in the filled envelope. Type 4 is only a value
    // to compare.
    QVContainer record;
    record.setType(4);
    record.setDocumentFileName(u"letter.txt"_s);
    record.setDocumentCategory(u"Letters"_s);
    const QString envelope = path(u"letter.qvd"_s);
    // Seals kTemplate with the same passphrase that the fixture's passphrase file holds, less its
    // newline.
    ASSERT_TRUE(Translator::etranslateData(kTemplate, envelope, u"letter passphrase"_s, &record));
    const QString output = path(u"filled.qvd"_s);
    const ProcessResult result =
        quarvel(QStringList{u"fill"_s, envelope, output} + stores() + passphrase());
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();

    QVContainer back;
    // dtranslateData takes a pointer to a pointer. The next check requires it to still point at
    // back afterwards, so the fields tested below are the ones read into back.
    QVContainer *reference = &back;
    const QByteArray payload =
        Translator::dtranslateData(output, u"letter passphrase"_s, &reference);
    ASSERT_EQ(reference, &back);
    // Only the start is compared, which is enough to show that the profile values were filled
    // inside the envelope.
    EXPECT_TRUE(payload.startsWith("Sample Person\n1 Main St, Montr\u00e9al"))
        << payload.constData();
    EXPECT_EQ(back.type(), 4);
    EXPECT_EQ(back.documentFileName(), u"letter.txt"_s);
    EXPECT_EQ(back.documentCategory(), u"Letters"_s);
}

TEST_F(FillCommand, FailuresLeaveNoOutput)
{
    const QString envelope = path(u"letter.qvd"_s);
    // Sealed with a passphrase other than the one in the passphrase file, so opening it must fail.
    ASSERT_TRUE(Translator::etranslateData(kTemplate, envelope, u"another one"_s, nullptr));
    // Control bytes before a placeholder keep the file from being taken as text, even though it
    // contains one.
    ASSERT_TRUE(writeAll(path(u"binary"_s), "\x01\x02\x03[YOUR NAME]"));
    // The RTF group opened by "{" is never closed, which the RTF filler must report as an error.
    ASSERT_TRUE(writeAll(path(u"broken.rtf"_s), "{\\rtf1 [YOUR NAME]"));
    // An envelope that holds neither text nor any other template.
    ASSERT_TRUE(Translator::etranslateData(QByteArray("\0\x01image", 7), path(u"image.qvd"_s),
                                           u"letter passphrase"_s, nullptr));
    const QString output = path(u"out"_s);
    struct Case
    {
        QStringList arguments;
        int exitCode;
        const char *message;
    };
    // Exit code 1 is for a failure while working and 2 for a usage error: an unknown --language
    // value or a missing OUTPUT. The message is a substring of stderr.
    const Case cases[] = {
        {QStringList{u"fill"_s, envelope, output} + stores() + passphrase(), 1, "wrong passphrase"},
        {QStringList{u"fill"_s, path(u"binary"_s), output} + stores(), 1,
         "binary: neither a template (DOCX, XLSX, ODT, ODS, RTF, HTML or text) nor a document "
         "envelope"},
        {QStringList{u"fill"_s, path(u"broken.rtf"_s), output} + stores(), 1,
         "broken.rtf: cannot fill this RTF template: the RTF document ends inside a group"},
        {QStringList{u"fill"_s, path(u"image.qvd"_s), output} + stores() + passphrase(), 1,
         "image.qvd: the document in the envelope is not a template"},
        {QStringList{u"fill"_s, path(u"missing.txt"_s), output} + stores(), 1, "no such file"},
        {QStringList{u"fill"_s, path(u"letter.txt"_s), output, u"--language"_s, u"Spanish"_s} +
             stores(),
         2, "takes English or French"},
        {QStringList{u"fill"_s, path(u"letter.txt"_s)}, 2, "expected TEMPLATE OUTPUT"},
    };
    // The cases share one output path. Since no case may create it, each check stands on its own
    // and does not depend on the earlier cases.
    for (const Case &c : cases) {
        const ProcessResult result = quarvel(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message;
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.constData();
        EXPECT_FALSE(QFileInfo::exists(output)) << c.message;
    }
    // Asking for help is not a usage error.
    EXPECT_EQ(quarvel({u"fill"_s, u"--help"_s}).exitCode, 0);
}

TEST_F(FillCommand, AStoreGivenThatDoesNotExistIsAnError)
{
    const QString output = path(u"out.txt"_s);
    // OUTPUT exists beforehand, to show that a store error stops the tool before it writes
    // anything.
    ASSERT_TRUE(writeAll(output, "keep me"));
    // The folder "mistyped" is never created, so the store cannot exist.
    const QString missing = path(u"mistyped/path.plist"_s);
    // Each row gives one real store and one missing store, to show that each option is checked on
    // its own.
    const QStringList cases[] = {
        {u"--user-store"_s, missing, u"--system-store"_s, systemStore()},
        {u"--user-store"_s, userStore(), u"--system-store"_s, missing},
    };
    for (const QStringList &storeOptions : cases) {
        SCOPED_TRACE(storeOptions.join(u' ').toStdString());
        const ProcessResult result =
            quarvel(QStringList{u"fill"_s, path(u"letter.txt"_s), output} + storeOptions);
        EXPECT_EQ(result.exitCode, 1);
        // storeOptions.at(1) is the --user-store value. It equals missing only in the first row,
        // which makes the expected option "user" there and "system" in the second row.
        EXPECT_EQ(result.err,
                  "quarvel: fill: " + missing.toUtf8() + ": no such store (given with --" +
                      (storeOptions.at(1) == missing ? "user" : "system") + "-store)\n");
        EXPECT_EQ(readAll(output), "keep me");
    }
}

// Whoever owns the template's folder may swap the template for a link to a
// FIFO while the tool runs, after it looked at the file: the tool refuses what
// it opened rather than wait for a writer for ever. The swap is raced over
// many runs; each ends, filled or refused.
TEST_F(FillCommand, ATemplateSwappedForAFifoIsRefusedNotWaitedFor)
{
    // The POSIX calls below take byte paths, so the paths are encoded once.
    const QByteArray letter = QFile::encodeName(path(u"letter.txt"_s));
    const QByteArray fifo = QFile::encodeName(path(u"fifo"_s));
    const QByteArray swapped = QFile::encodeName(path(u"swapped.txt"_s));
    const QByteArray toLetter = QFile::encodeName(path(u"to-letter"_s));
    const QByteArray toFifo = QFile::encodeName(path(u"to-fifo"_s));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // "swapped.txt" starts as a link to the letter, so the first run can never find the path
    // missing.
    ASSERT_EQ(::symlink(letter.constData(), swapped.constData()), 0);
    // Stopped and joined however the test ends.
    const std::jthread swapper([&](const std::stop_token &stop) {
        // Each new link is made under a temporary name and renamed over swapped.txt. rename
        // replaces the link in one step, so the tool always finds either the letter or the FIFO,
        // never nothing. Return values are ignored because the loop only needs to keep flipping
        // the link.
        while (!stop.stop_requested()) {
            ::symlink(fifo.constData(), toFifo.constData());
            ::rename(toFifo.constData(), swapped.constData());
            ::symlink(letter.constData(), toLetter.constData());
            ::rename(toLetter.constData(), swapped.constData());
        }
    });
    // Thirty runs give the swap many chances to land between the tool's look at the file and its
    // open.
    for (int run = 0; run < 30; ++run) {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start(QStringLiteral(QUARVEL_TOOL),
                   QStringList{u"fill"_s, QFile::decodeName(swapped), path(u"out.txt"_s)} +
                       stores());
        // A tool blocked opening the FIFO would never finish. The 20 s limit turns that into a
        // failure instead of a hung test.
        const bool finished = tool.waitForFinished(20000);
        // Kill and reap the tool before the ASSERT returns, so a stuck run leaves no process
        // behind.
        if (!finished) {
            tool.kill();
            tool.waitForFinished();
        }
        ASSERT_TRUE(finished) << "run " << run << " waits on the FIFO";
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
        // 0 means the run read the letter, and 1 means it refused the FIFO. Any other code, or a
        // crash, fails the test.
        EXPECT_TRUE(tool.exitCode() == 0 || tool.exitCode() == 1)
            << tool.readAllStandardError().constData();
    }
}

// Each format through the tool: the values written in the format's own terms,
// and the report of what was filled.
TEST_F(FillCommand, FillsRtfHtmlAndTextInTheirOwnTerms)
{
    {
        // Adds a company whose "&" needs escaping in HTML but not in RTF or text. The other
        // profile values come from SetUp.
        PManager prefs(userStore(), systemStore());
        prefs.setCompany(u"Smith & Sons"_s);
        ASSERT_TRUE(prefs.save());
    }
    // Each row is a template, written as given and filled through the tool, and the exact bytes
    // expected back.
    const struct
    {
        const char *name;
        QByteArray document;
        QByteArray expected;
    } cases[] = {
        {"letter.rtf", "{\\rtf1\\ansi [YOUR {\\b NAME}], [YOUR COMPANY NAME], [YOUR CITY]}",
         "{\\rtf1\\ansi Sample Person{\\b }, Smith & Sons, Montr\\u233\\'e9al}"},
        {"letter.html", "<p>[YOUR <i>NAME</i>], [YOUR COMPANY NAME]</p>",
         "<p>Sample Person<i></i>, Smith &amp; Sons</p>"},
        // Latin-1, which is not UTF-8, stays Latin-1.
        {"latin1.txt", "caf\xe9 [YOUR CITY], [YOUR COMPANY NAME]",
         "caf\xe9 Montr\xe9"
         "al, Smith & Sons"},
        {"utf16.txt", QByteArray("\xff\xfe[\0A\0]\0 \0[\0Y\0O\0U\0R\0 \0C\0I\0T\0Y\0]\0", 32),
         QByteArray("\xff\xfe[\0A\0]\0 \0M\0o\0n\0t\0r\0\xe9\0a\0l\0", 26)},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString input = path(QLatin1String(row.name));
        // A separate output per row keeps each row's template and result apart.
        const QString output = path(u"filled-"_s + QLatin1String(row.name));
        ASSERT_TRUE(writeAll(input, row.document));
        const ProcessResult result = quarvel(QStringList{u"fill"_s, input, output} + stores());
        ASSERT_EQ(result.exitCode, 0) << result.err.constData();
        EXPECT_EQ(readAll(output), row.expected);
        EXPECT_EQ(permissionBits(output), 0600);
    }

    // The report: the total and format, then each placeholder found.
    const ProcessResult result =
        quarvel(QStringList{u"fill"_s, path(u"letter.rtf"_s), path(u"again.rtf"_s)} + stores());
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    // The header gives the total and the detected format, plus a note because the profile is not
    // complete. Then one line per placeholder follows: its count and the placeholder, in template
    // order.
    EXPECT_EQ(result.out, path(u"again.rtf"_s).toUtf8() +
                              ": 3 placeholders filled (RTF) (the profile is not complete: see "
                              "quarvel profile ready)\n"
                              "    1  [YOUR NAME]\n"
                              "    1  [YOUR COMPANY NAME]\n"
                              "    1  [YOUR CITY]\n");
}

TEST_F(FillCommand, AnEnvelopesRecordNamesItsTemplatesFormat)
{
    // Without a marker, the content reads as text: the record's extension
    // makes it HTML (a page that does not say its encoding gets references).
    QVContainer record;
    // The payload has no marker of its own, so the html extension in the record is what makes it
    // an HTML template.
    record.setFileExtension(u"html"_s);
    record.setDocumentFileName(u"letter.html"_s);
    const QString envelope = path(u"letter.qvd"_s);
    ASSERT_TRUE(Translator::etranslateData("<b>[YOUR NAME]</b>\n[YOUR COMPLETE ADDRESS]", envelope,
                                           u"letter passphrase"_s, &record));
    const QString output = path(u"filled.qvd"_s);
    const ProcessResult result =
        quarvel(QStringList{u"fill"_s, envelope, output} + stores() + passphrase());
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    // Reports HTML, which shows the format came from the record and not from the content.
    EXPECT_TRUE(result.out.contains("2 placeholders filled (HTML)")) << result.out.constData();

    QVContainer back;
    QVContainer *reference = &back;
    // The page does not declare an encoding, so é is written as the reference "&#233;".
    EXPECT_EQ(Translator::dtranslateData(output, u"letter passphrase"_s, &reference),
              QByteArray("<b>Sample Person</b>\n1 Main St, Montr&#233;al, Quebec, H2X, Canada"));
    // The record's extension and name survive the refill.
    EXPECT_EQ(back.fileExtension(), u"html"_s);
    EXPECT_EQ(back.documentFileName(), u"letter.html"_s);
}

// Opening a document never loads the filler: the tool does not link it,
// and fill's module does.
TEST(FillModule, TheToolLoadsTheFillerOnlyToFill)
{
    // ldd lists the shared libraries the tool links. The core library must be there, but the
    // template library and libdeflate must not, because they belong to fill's module.
    const ProcessResult tool = run(u"ldd"_s, {QStringLiteral(QUARVEL_TOOL)});
    ASSERT_EQ(tool.exitCode, 0) << tool.err.constData();
    EXPECT_TRUE(tool.out.contains("libQuarvelCore")) << tool.out.constData();
    EXPECT_FALSE(tool.out.contains("libQuarvelTemplates")) << tool.out.constData();
    EXPECT_FALSE(tool.out.contains("libdeflate")) << tool.out.constData();
}

// --format pdf, or an OUTPUT ending in .pdf: LibreOffice converts the filled
// document, and pdftotext finds the values in the PDF.
TEST_F(FillCommand, WritesPdfThroughLibreOffice)
{
    // The test is skipped, not failed, when no soffice is on PATH.
    if (QStandardPaths::findExecutable(u"soffice"_s).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (tools/install-dependencies --tests)";
    // The .pdf ending alone asks for PDF output; no --format is given.
    const QString output = path(u"letter.pdf"_s);
    const ProcessResult result =
        quarvel(QStringList{u"fill"_s, path(u"letter.txt"_s), output} + stores());
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_TRUE(result.out.contains("4 placeholders filled")) << result.out.constData();
    EXPECT_EQ(permissionBits(output), 0600);
    // The "-" argument makes pdftotext write the text to stdout.
    const ProcessResult text = run(u"pdftotext"_s, {output, u"-"_s});
    ASSERT_EQ(text.exitCode, 0) << text.err.constData();
    EXPECT_TRUE(text.out.contains("Sample Person\n1 Main St, Montr\u00e9al, Quebec, H2X, Canada"))
        << text.out.constData();
    // No placeholder may survive into the PDF.
    EXPECT_FALSE(text.out.contains("[YOUR")) << text.out.constData();
    // LibreOffice ran with a profile of its own.
    EXPECT_FALSE(QFileInfo::exists(home() + u"/.config/libreoffice"_s));
}

TEST_F(FillCommand, PdfFailuresSayWhyAndLeaveNoOutput)
{
    QProcessEnvironment withoutLibreOffice = environment();
    // PATH points at a folder that holds no programs, so neither soffice nor libreoffice can be
    // found.
    withoutLibreOffice.insert(u"PATH"_s, path(u"no-programs"_s));
    // An envelope's template is of no known kind before the passphrase,
    // which is not asked for.
    ASSERT_TRUE(Translator::etranslateData(kTemplate, path(u"letter.qvd"_s), u"letter passphrase"_s,
                                           nullptr));
    const struct
    {
        const char *name;
        QStringList arguments;
        int exitCode;
        QByteArray message;
    } rows[] = {
        {"named .pdf",
         {path(u"letter.txt"_s), path(u"out.pdf"_s)},
         1,
         "quarvel: fill: cannot make " + path(u"out.pdf"_s).toUtf8() +
             ": LibreOffice is not installed (neither soffice nor libreoffice is on PATH): "
             "install libreoffice-writer-nogui (or libreoffice-writer)\n"},
        {"--format pdf",
         {path(u"letter.txt"_s), path(u"out.txt"_s), u"--format"_s, u"PDF"_s},
         1,
         ": install libreoffice-writer-nogui (or libreoffice-writer)\n"},
        {"envelope",
         {path(u"letter.qvd"_s), path(u"out.pdf"_s)},
         1,
         ": install libreoffice-writer-nogui and libreoffice-calc-nogui (or libreoffice-writer "
         "and libreoffice-calc)\n"},
        {"another format",
         {path(u"letter.txt"_s), path(u"out.txt"_s), u"--format"_s, u"docx"_s},
         2,
         "quarvel: fill: --format takes pdf, not \"docx\" (without it, the template's own "
         "format)\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Runs the tool directly with the restricted environment rather than through quarvel().
        const ProcessResult result =
            run(QStringLiteral(QUARVEL_TOOL), QStringList{u"fill"_s} + row.arguments + stores(), {},
                withoutLibreOffice);
        EXPECT_EQ(result.exitCode, row.exitCode);
        EXPECT_TRUE(result.err.endsWith(row.message)) << result.err.constData();
        // Each failure is a single line on stderr.
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.constData();
        // arguments.at(1) is OUTPUT in every row, and it must not exist afterwards.
        EXPECT_FALSE(QFileInfo::exists(row.arguments.at(1)));
    }
}

// Ctrl-C while LibreOffice converts stops it and leaves nothing behind: no
// PDF, no temporary folder. The program on PATH stands in for a LibreOffice
// that hangs on the document, in a child of its own.
TEST_F(FillCommand, CtrlCDuringTheConversionLeavesNothing)
{
    // The fake soffice starts a 600 s sleep in the background, writes its pid next to itself and
    // waits on it. The sleep is the grandchild whose death is checked at the end.
    ASSERT_TRUE(
        writeFile(path(u"bin/soffice"_s),
                  "#!/bin/sh\nsleep 600 &\necho $! > \"$(dirname \"$0\")/hung.pid\"\nwait\n"));
    // Without the execute bit, PATH lookup would skip the script.
    ASSERT_EQ(::chmod(QFile::encodeName(path(u"bin/soffice"_s)).constData(), 0700), 0);
    // TMPDIR points here so the tool's temporary folder can be listed afterwards.
    ASSERT_TRUE(QDir().mkpath(path(u"tmp"_s)));
    QProcessEnvironment standIn = environment();
    // Put first on PATH so the fake script is found before any real LibreOffice.
    standIn.insert(u"PATH"_s, path(u"bin:"_s) + standIn.value(u"PATH"_s));
    standIn.insert(u"TMPDIR"_s, path(u"tmp"_s));
    QProcess tool;
    tool.setProcessEnvironment(standIn);
    tool.start(QStringLiteral(QUARVEL_TOOL),
               QStringList{u"fill"_s, path(u"letter.txt"_s), path(u"out.pdf"_s)} + stores());
    // The pid file appears only once the conversion has started. Up to 60 s are allowed for the
    // tool to reach that point.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(path(u"bin/hung.pid"_s)); }, 60s));
    ::kill(pid_t(tool.processId()), SIGINT);
    ASSERT_TRUE(tool.waitForFinished(30000));
    // A normal exit with code 1 means the tool handled the signal rather than being killed by it.
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(tool.readAllStandardError().contains(": the conversion was cancelled"));
    EXPECT_FALSE(QFileInfo::exists(path(u"out.pdf"_s)));
    // Hidden entries are listed too, so no temporary file or folder can escape the check.
    EXPECT_EQ(
        QDir(path(u"tmp"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
    const pid_t hung = readAll(path(u"bin/hung.pid"_s)).trimmed().toInt();
    ASSERT_GT(hung, 0);
    // kill with signal 0 only tests whether the pid exists. The check waits up to 10 s for the
    // sleep the tool had to stop.
    EXPECT_TRUE(waitUntil([&] { return ::kill(hung, 0) != 0; }, 10s));
}
