// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
//
// Filled documents to PDF with LibreOffice, read back with pdftotext. What
// LibreOffice cannot be made to do on demand (hang, stop halfway, be slow
// enough to cancel) is done by a small stand-in program given as the
// converter's program; it works as LibreOffice does: one PDF per input,
// named after the input, in --outdir, in the order given.

#include "OfficeReplacements.h"
#include "QtPrinters.h"
#include "ScopedEnvironment.h"
#include "TestSupport.h"

#include <Quarvel/DocumentConverter.h>
#include <Quarvel/TemplateFiller.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace TestSupport;

namespace {

QString pdfText(const QString &path)
{
    const ProcessResult result = run(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    return QString::fromUtf8(result.out);
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

QString reasonOf(const DocumentConverter &converter, qsizetype index)
{
    return converter.results().at(index).errorString;
}

// The stand-in for LibreOffice. It logs each start, then goes through its
// inputs: one holding HANG leaves a partial PDF and waits for ever in a
// child of its own (whose id it writes down), one holding STOP ends the
// program with status 3, one holding BROKEN cannot be opened; any other
// becomes a PDF holding its text, and one starting with "MAKE <path>" makes
// a file at that path too.
const QByteArray kStandIn = R"(#!/bin/sh
echo "$*" >> "$(dirname "$0")/starts.log"
outdir=
previous=
for argument; do
    [ "$previous" = --outdir ] && outdir=$argument
    previous=$argument
done
for argument; do
    [ -f "$argument" ] || continue
    name=$(basename "$argument")
    pdf="$outdir/${name%.*}.pdf"
    if grep -q HANG "$argument"; then
        printf '%%PDF-1.4 partial' > "$pdf"
        sleep 600 &
        echo $! > "$(dirname "$0")/hung.pid"
        wait
    elif grep -q STOP "$argument"; then
        exit 3
    elif grep -q BROKEN "$argument"; then
        echo "Error: source file could not be loaded" >&2
    else
        made=$(sed -n 's/^MAKE //p' "$argument")
        [ -z "$made" ] || printf 'made meanwhile' > "$made"
        echo "convert $argument -> $pdf using filter : writer_pdf_Export"
        { printf '%%PDF-1.4\n'; cat "$argument"; printf '\n%%%%EOF\n'; } > "$pdf"
    fi
done
)";

class DocumentConverterStandIn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(writeFile(program(), kStandIn));
        ASSERT_EQ(::chmod(QFile::encodeName(program()).constData(), 0700), 0);
        ASSERT_TRUE(QDir().mkpath(path(u"out"_s)));
        m_converter.setProgram(program());
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }
    QString program() const { return path(u"bin/soffice"_s); }
    QString input(const QString &name, const QByteArray &content) const
    {
        EXPECT_TRUE(writeFile(path(name), content));
        return path(name);
    }
    QString output(const QString &name) const { return path(u"out/"_s + name); }
    qsizetype starts() const { return readAll(path(u"bin/starts.log"_s)).count('\n'); }

    QTemporaryDir m_folder;
    DocumentConverter m_converter;
};

} // namespace

// Everything that can be told before LibreOffice starts fails on its own;
// the rest goes through one process, whatever their names.
TEST_F(DocumentConverterStandIn, ABatchGoesThroughOneProcess)
{
    ASSERT_TRUE(QDir().mkpath(path(u"bin/fifo-folder"_s)));
    const QString fifo = path(u"letter.fifo"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A link where a PDF goes is replaced, never written through.
    ASSERT_TRUE(writeAll(path(u"victim"_s), "keep me"));
    ASSERT_TRUE(QFile::link(path(u"victim"_s), output(u"linked.pdf"_s)));
    const struct Row
    {
        const char *name;
        QString input;
        QString output;
        const char *reason; // nullptr: converted
    } rows[] = {
        {"first of two letters", input(u"a/letter.txt"_s, "first letter"), output(u"first.pdf"_s)},
        {"second of two letters", input(u"b/letter.txt"_s, "second letter"),
         output(u"second.pdf"_s)},
        {"no extension", input(u"memo"_s, "a memo"), output(u"memo.pdf"_s)},
        {"output is a link", input(u"linked.txt"_s, "linked"), output(u"linked.pdf"_s)},
        {"cannot be opened", input(u"broken.docx"_s, "BROKEN"), output(u"broken.pdf"_s),
         "LibreOffice could not open it"},
        {"same output", path(u"memo"_s), output(u"first.pdf"_s),
         "an earlier document of the batch is converted to the same PDF"},
        {"missing", path(u"missing.docx"_s), output(u"missing.pdf"_s),
         "cannot read it: no such file or directory"},
        {"FIFO", fifo, output(u"fifo.pdf"_s), "it is not a regular file"},
        {"folder", path(u"bin/fifo-folder"_s), output(u"folder.pdf"_s), "it is not a regular file"},
        {"output folder missing", path(u"memo"_s), path(u"nowhere/memo.pdf"_s),
         "the folder of its PDF"},
        {"output is a folder", path(u"memo"_s), path(u"bin"_s), "a folder is where its PDF"},
    };
    QList<DocumentConverter::Conversion> batch;
    for (const Row &row : rows)
        batch.append({row.input, row.output});
    QList<qsizetype> progress;
    m_converter.setProgressCallback([&](qsizetype finished, qsizetype total) {
        EXPECT_EQ(total, batch.size());
        progress.append(finished);
    });

    EXPECT_FALSE(m_converter.convert(batch));
    EXPECT_EQ(starts(), 1);
    ASSERT_EQ(m_converter.results().size(), batch.size());
    for (qsizetype i = 0; i < batch.size(); ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(row.name);
        const DocumentConverter::Result result = m_converter.results().at(i);
        EXPECT_EQ(result.input, row.input);
        EXPECT_EQ(result.output, row.output);
        EXPECT_EQ(result.converted, row.reason == nullptr);
        if (row.reason) {
            EXPECT_TRUE(result.errorString.contains(QLatin1String(row.reason)))
                << result.errorString.toStdString();
        } else {
            EXPECT_EQ(result.errorString, QString());
            EXPECT_EQ(permissionBits(row.output), 0600);
        }
    }
    // Each PDF holds its own document, the two letters included.
    EXPECT_TRUE(readAll(output(u"first.pdf"_s)).contains("first letter"));
    EXPECT_TRUE(readAll(output(u"second.pdf"_s)).contains("second letter"));
    EXPECT_TRUE(readAll(output(u"memo.pdf"_s)).contains("a memo"));
    EXPECT_FALSE(QFileInfo(output(u"linked.pdf"_s)).isSymLink());
    EXPECT_TRUE(readAll(output(u"linked.pdf"_s)).contains("linked"));
    EXPECT_EQ(readAll(path(u"victim"_s)), "keep me");
    EXPECT_EQ(filesIn(path(u"out"_s)),
              (QStringList{u"first.pdf"_s, u"linked.pdf"_s, u"memo.pdf"_s, u"second.pdf"_s}));
    EXPECT_EQ(m_converter.errorString(),
              u"7 of 11 documents were not converted; the first, %1: LibreOffice could not open "
              "it"_s.arg(rows[4].input));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(std::is_sorted(progress.cbegin(), progress.cend()));
    EXPECT_EQ(progress.last(), batch.size());

    // An empty batch needs no LibreOffice; a second batch brings a new one.
    m_converter.setProgressCallback({});
    EXPECT_TRUE(m_converter.convert(QList<DocumentConverter::Conversion>{}));
    EXPECT_EQ(starts(), 1);
    EXPECT_TRUE(m_converter.convert({path(u"memo"_s)}, path(u"out"_s)));
    EXPECT_EQ(m_converter.errorString(), QString());
    EXPECT_EQ(starts(), 2);
}

// LibreOffice's folder and the PDF's on different file systems: the PDF is
// copied beside its destination, then renamed over it.
TEST_F(DocumentConverterStandIn, PdfsCrossFileSystems)
{
    struct stat shared
    {
    };
    struct stat here
    {
    };
    if (::stat("/dev/shm", &shared) != 0 ||
        ::stat(QFile::encodeName(m_folder.path()).constData(), &here) != 0 ||
        shared.st_dev == here.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "/dev/shm is not another writable file system";
    QTemporaryDir temporary(u"/dev/shm/quarvel-test-XXXXXX"_s);
    ScopedEnvironment environment;
    environment.set("TMPDIR", temporary.path());
    ASSERT_TRUE(writeAll(output(u"letter.pdf"_s), "an older PDF"));
    EXPECT_TRUE(m_converter.convert({input(u"letter.txt"_s, "the letter")}, path(u"out"_s)));
    EXPECT_TRUE(readAll(output(u"letter.pdf"_s)).contains("the letter"));
    EXPECT_EQ(permissionBits(output(u"letter.pdf"_s)), 0600);
    EXPECT_EQ(filesIn(path(u"out"_s)), QStringList{u"letter.pdf"_s});
}

// Told not to replace, the converter leaves a file already there as it is,
// found before LibreOffice starts or made while it works.
TEST_F(DocumentConverterStandIn, AnExistingFileIsKeptWhenToldTo)
{
    m_converter.setReplaceExisting(false);
    ASSERT_TRUE(writeAll(output(u"before.pdf"_s), "there before"));
    const QStringList inputs{input(u"before.txt"_s, "before"),
                             input(u"during.txt"_s, "MAKE " + output(u"during.pdf"_s).toUtf8()),
                             input(u"new.txt"_s, "new")};
    EXPECT_FALSE(m_converter.convert(inputs, path(u"out"_s)));
    EXPECT_EQ(reasonOf(m_converter, 0), u"a file is already where its PDF would go"_s);
    EXPECT_EQ(reasonOf(m_converter, 1), u"a file is already where its PDF would go"_s);
    EXPECT_TRUE(m_converter.results().at(2).converted);
    EXPECT_EQ(readAll(output(u"before.pdf"_s)), "there before");
    EXPECT_EQ(readAll(output(u"during.pdf"_s)), "made meanwhile");
    EXPECT_TRUE(readAll(output(u"new.pdf"_s)).contains("new"));
}

// LibreOffice stopped on a document (over its time limit, or ended): that
// document fails, leaving no partial PDF, and the rest of the batch goes on
// in a new process. For the time limit, the program hangs as a LibreOffice
// stuck on a document would, in a child of its own that must be killed too.
TEST_F(DocumentConverterStandIn, ADocumentThatStopsLibreOfficeFailsAndTheRestGoOn)
{
    m_converter.setTimeout(1s);
    const struct
    {
        const char *name;
        QByteArray content;
        const char *reason;
    } rows[] = {
        {"over its time limit", "HANG", "LibreOffice did not finish converting it within 1 second"},
        {"LibreOffice ends", "STOP", "LibreOffice stopped while converting it (exit status 3)"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(path(u"bin/starts.log"_s));
        const QStringList inputs{input(u"one.txt"_s, "one"), input(u"two.txt"_s, row.content),
                                 input(u"three.txt"_s, "three")};
        EXPECT_FALSE(m_converter.convert(inputs, path(u"out"_s)));
        EXPECT_TRUE(m_converter.results().at(0).converted);
        EXPECT_EQ(reasonOf(m_converter, 1), QLatin1String(row.reason));
        EXPECT_TRUE(m_converter.results().at(2).converted);
        EXPECT_EQ(filesIn(path(u"out"_s)), (QStringList{u"one.pdf"_s, u"three.pdf"_s}));
        EXPECT_EQ(starts(), 2);
        QFile::remove(output(u"one.pdf"_s));
        QFile::remove(output(u"three.pdf"_s));
    }
    const pid_t hung = readAll(path(u"bin/hung.pid"_s)).trimmed().toInt();
    ASSERT_GT(hung, 0);
    EXPECT_TRUE(waitUntil([&] { return ::kill(hung, 0) != 0; }, 10s))
        << "the child of the hung program lives on";
}

// When the first document stops LibreOffice, nothing shows that it converts
// anything at all: the batch ends there, each document saying why.
TEST_F(DocumentConverterStandIn, ABatchThatNeverStartsConvertingEnds)
{
    m_converter.setTimeout(500ms);
    const QStringList inputs{input(u"hangs.txt"_s, "HANG"), input(u"next.txt"_s, "next")};
    EXPECT_FALSE(m_converter.convert(inputs, path(u"out"_s)));
    EXPECT_EQ(reasonOf(m_converter, 0),
              u"LibreOffice did not finish converting it within 0.5 seconds"_s);
    EXPECT_EQ(reasonOf(m_converter, 1),
              u"LibreOffice did not get to it: it ran out of time on an earlier document"_s);
    EXPECT_EQ(starts(), 1);
    EXPECT_EQ(filesIn(path(u"out"_s)), QStringList());
}

// A cancel from another thread stops LibreOffice at once: the PDFs finished
// before are in place, the others are not written at all.
TEST_F(DocumentConverterStandIn, CancelKeepsTheFinishedPdfsOnly)
{
    m_converter.setTimeout(10min);
    const QStringList inputs{input(u"one.txt"_s, "one"), input(u"two.txt"_s, "HANG"),
                             input(u"three.txt"_s, "three")};
    std::jthread canceller([&] {
        if (waitUntil([&] { return QFileInfo::exists(path(u"bin/hung.pid"_s)); }, 60s))
            m_converter.cancel();
    });
    EXPECT_FALSE(m_converter.convert(inputs, path(u"out"_s)));
    EXPECT_EQ(m_converter.errorString(), u"the conversion was cancelled"_s);
    EXPECT_TRUE(m_converter.results().at(0).converted);
    EXPECT_EQ(reasonOf(m_converter, 1), u"the conversion was cancelled"_s);
    EXPECT_EQ(reasonOf(m_converter, 2), u"the conversion was cancelled"_s);
    EXPECT_EQ(filesIn(path(u"out"_s)), QStringList{u"one.pdf"_s});

    // The cancel ended with that batch.
    EXPECT_TRUE(m_converter.convert({path(u"one.txt"_s)}, path(u"out"_s)));
}

// Without LibreOffice, the reason names the package that brings what the
// batch needs.
TEST(DocumentConverter, WithoutLibreOfficeTheReasonNamesThePackage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(writeAll(folder.filePath(u"letter.docx"_s), "letter"));
    ASSERT_TRUE(writeAll(folder.filePath(u"sheet.ods"_s), "sheet"));
    ScopedEnvironment environment;
    environment.set("PATH", folder.filePath(u"empty"_s));
    const struct
    {
        const char *name;
        QString program;
        QStringList inputs;
        const char *reason;
    } rows[] = {
        {"text, not on PATH",
         QString(),
         {u"letter.docx"_s},
         "LibreOffice is not installed (neither soffice nor libreoffice is on PATH): install "
         "libreoffice-writer-nogui (or libreoffice-writer)"},
        {"spreadsheet, not on PATH",
         QString(),
         {u"sheet.ods"_s},
         "LibreOffice is not installed (neither soffice nor libreoffice is on PATH): install "
         "libreoffice-calc-nogui (or libreoffice-calc)"},
        {"both, a program that is not there",
         u"/nonexistent/soffice"_s,
         {u"letter.docx"_s, u"sheet.ods"_s},
         "LibreOffice is not installed (/nonexistent/soffice is not a program): install "
         "libreoffice-writer-nogui and libreoffice-calc-nogui (or libreoffice-writer and "
         "libreoffice-calc)"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        DocumentConverter converter;
        converter.setProgram(row.program);
        QStringList inputs;
        for (const QString &name : row.inputs)
            inputs.append(folder.filePath(name));
        // Known before any work, and given by convert().
        EXPECT_EQ(converter.unavailableReason(inputs), QLatin1String(row.reason));
        EXPECT_FALSE(converter.convert(inputs, folder.path()));
        EXPECT_EQ(converter.errorString(), QLatin1String(row.reason));
        for (const DocumentConverter::Result &result : converter.results())
            EXPECT_EQ(result.errorString, QLatin1String(row.reason));
    }
    EXPECT_EQ(filesIn(folder.path()), (QStringList{u"letter.docx"_s, u"sheet.ods"_s}));
    DocumentConverter present;
    present.setProgram(u"/bin/sh"_s);
    EXPECT_EQ(present.unavailableReason(), QString());
}

// LibreOffice itself on the filled office documents, two letters of one
// name, an HTML page, a Latin-1 text and a document it cannot open, in one
// batch: the values are in the PDFs, the placeholders are not. It runs with
// a profile of its own, gone with the converter, and never looks at the
// user's.
TEST(DocumentConverterLibreOffice, ConvertsFilledDocuments)
{
    if (DocumentConverter::findProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (tools/install-dependencies --tests)";
    QTemporaryDir folder;
    ScopedEnvironment environment;
    environment.set("TMPDIR", folder.filePath(u"tmp"_s));
    environment.set("HOME", folder.filePath(u"home"_s));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(u"tmp"_s)));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(u"home"_s)));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(u"out"_s)));
    const ProcessResult written =
        run(QStringLiteral(QUARVEL_TEST_OFFICE_PYTHON),
            {QStringLiteral(QUARVEL_TEST_OFFICE_SCRIPT), u"write"_s, folder.path()});
    ASSERT_EQ(written.exitCode, 0) << written.err.constData();
    ASSERT_TRUE(writeFile(folder.filePath(u"a/notice.rtf"_s),
                          "{\\rtf1\\ansi First notice to [YOUR NAME]}"));
    ASSERT_TRUE(writeFile(folder.filePath(u"b/notice.rtf"_s),
                          "{\\rtf1\\ansi Second notice, [VOTRE VILLE]}"));
    // The filler keeps a Latin-1 text in Latin-1; LibreOffice reads UTF-8.
    ASSERT_TRUE(writeAll(folder.filePath(u"latin1.txt"_s), "Caf\xe9 of [YOUR NAME]"));
    ASSERT_TRUE(writeAll(folder.filePath(u"page.html"_s),
                         "<html><body><p>Page of [YOUR NAME]</p></body></html>"));

    const struct
    {
        const char *template_;
        const char *output;
        QStringList texts;
    } rows[] = {
        {"letter.docx", "letter-docx.pdf", {u"Jane Doe"_s, u"Lyon & <Villeurbanne>"_s}},
        {"sheet.xlsx", "sheet-xlsx.pdf", {u"Jane Doe"_s, u"Springfield"_s}},
        {"letter.odt", "letter-odt.pdf", {u"Jane Doe"_s, u"Springfield"_s}},
        {"sheet.ods", "sheet-ods.pdf", {u"Jane Doe"_s, u"Springfield"_s}},
        {"a/notice.rtf", "notice-a.pdf", {u"First notice to Jane Doe"_s}},
        {"b/notice.rtf", "notice-b.pdf", {u"Second notice, Lyon & <Villeurbanne>"_s}},
        {"page.html", "page.pdf", {u"Page of Jane Doe"_s}},
        {"latin1.txt", "latin1.pdf", {u"Caf\u00e9 of Jane Doe"_s}},
    };
    QList<DocumentConverter::Conversion> batch;
    for (const auto &row : rows) {
        // Filled in place: the letters keep their names.
        const QString path = folder.filePath(QLatin1String(row.template_));
        TemplateFiller filler(OfficeReplacements);
        ASSERT_TRUE(filler.fill(readAll(path), TemplateFiller::detectFormat(readAll(path), path)))
            << filler.errorString().toStdString();
        ASSERT_TRUE(writeAll(path, filler.filledDocument()));
        batch.append({path, folder.filePath(u"out/"_s + QLatin1String(row.output))});
    }
    ASSERT_TRUE(writeAll(folder.filePath(u"broken.docx"_s), "PK\x03\x04 not a package"));
    batch.append({folder.filePath(u"broken.docx"_s), folder.filePath(u"out/broken.pdf"_s)});

    {
        DocumentConverter converter;
        EXPECT_FALSE(converter.convert(batch));
        for (qsizetype i = 0; i < std::size(rows); ++i) {
            SCOPED_TRACE(rows[i].output);
            ASSERT_TRUE(converter.results().at(i).converted)
                << converter.results().at(i).errorString.toStdString();
            const QString text = pdfText(batch.at(i).output);
            for (const QString &expected : rows[i].texts)
                EXPECT_TRUE(text.contains(expected)) << text.toStdString();
            EXPECT_FALSE(text.contains(u"[YOUR"_s)) << text.toStdString();
            EXPECT_FALSE(text.contains(u"[VOTRE"_s)) << text.toStdString();
        }
        EXPECT_EQ(converter.results().last().errorString, u"LibreOffice could not open it"_s);
        EXPECT_FALSE(QFileInfo::exists(batch.last().output));
        EXPECT_FALSE(filesIn(folder.filePath(u"tmp"_s)).isEmpty());
    }
    EXPECT_EQ(filesIn(folder.filePath(u"tmp"_s)), QStringList());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"home/.config/libreoffice"_s)));
}
