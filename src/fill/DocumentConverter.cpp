// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "DocumentConverter.h"

#include <Quarvel/private/FillLogging.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds kDefaultTimeout = 60s;
// How often a running LibreOffice is looked at: for its progress, a cancel
// and its time limit. Its end is noticed at once.
constexpr int kPollMilliseconds = 50;
// How far past the document LibreOffice is known to be on its PDFs are looked
// for: documents it cannot open leave none.
constexpr qsizetype kLookAhead = 8;
// What is kept of LibreOffice's standard error, for reasons, and of a line of
// its standard output.
constexpr qsizetype kKeptStandardError = 16 * 1024;
// Text documents larger than this are handed to LibreOffice as they are.
constexpr qint64 kLargestText = 64 * 1024 * 1024;
// How long the processes of a killed LibreOffice are given to go.
constexpr std::chrono::milliseconds kKillGrace = 5s;

// LibreOffice opens HTML pages for printing only with this import filter, and
// takes an import filter for every document of a run.
const QString kHtmlImport = u"--infilter=HTML (StarWriter)"_s;

// C library errors in the library's style: lower case, no full stop.
QString systemErrorText(int error)
{
    QString text = QString::fromLocal8Bit(std::strerror(error));
    if (text.size() > 1 && !text.at(1).isUpper())
        text[0] = text.at(0).toLower();
    return text;
}

// The extension LibreOffice recognises a document by, in lower case; none
// when the input's is not a plain short word.
QString extensionOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return QString();
    const QString extension = name.mid(dot + 1).toLower();
    if (extension.isEmpty() || extension.size() > 10)
        return QString();
    for (const QChar c : extension)
        if (!(c >= u'a' && c <= u'z') && !(c >= u'0' && c <= u'9'))
            return QString();
    return extension;
}

bool isHtml(const QString &extension)
{
    return extension == u"html"_s || extension == u"htm"_s || extension == u"xhtml"_s;
}

bool isSpreadsheet(const QString &extension)
{
    static const QStringList spreadsheets{u"xlsx"_s, u"xltx"_s, u"xlsm"_s, u"xls"_s,
                                          u"ods"_s,  u"ots"_s,  u"fods"_s, u"csv"_s};
    return spreadsheets.contains(extension);
}

// The Debian packages that bring LibreOffice's Writer and Calc without a
// desktop, and those with one.
QString packagesFor(bool text, bool spreadsheets)
{
    if (text && spreadsheets)
        return u"libreoffice-writer-nogui and libreoffice-calc-nogui (or libreoffice-writer "
               "and libreoffice-calc)"_s;
    if (spreadsheets)
        return u"libreoffice-calc-nogui (or libreoffice-calc)"_s;
    return u"libreoffice-writer-nogui (or libreoffice-writer)"_s;
}

// Copies what remains to be read of `from` to `to`.
bool copyContents(int from, int to)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(to, buffer + written, size_t(got - written));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            written += put;
        }
    }
}

// Copies the regular file at `source` into a new file `target` (mode 0600).
// The source is opened without waiting and checked once open: a FIFO or a
// device swapped in for it would make the copy, or LibreOffice, wait or read
// for ever.
bool copyRegularFile(const QString &source, const QString &target, QString *reason)
{
    const int from =
        ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (from < 0) {
        *reason = u"cannot read it: "_s + systemErrorText(errno);
        return false;
    }
    struct stat status
    {
    };
    if (::fstat(from, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(from);
        *reason = u"it is not a regular file"_s;
        return false;
    }
    const int to = ::open(QFile::encodeName(target).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (to < 0) {
        *reason = u"cannot copy it for LibreOffice: "_s + systemErrorText(errno);
        ::close(from);
        return false;
    }
    const bool copied = copyContents(from, to);
    const int error = errno;
    ::close(from);
    if (::close(to) != 0 || !copied) {
        *reason = u"cannot copy it for LibreOffice: "_s + systemErrorText(copied ? errno : error);
        return false;
    }
    return true;
}

// LibreOffice reads a text file without a byte-order mark as UTF-8: one in
// Latin-1 (a Latin-1 template comes out of the filler in Latin-1) is handed
// to it in UTF-8, written over the private copy at `path`.
bool handTextAsUtf8(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    if (file.size() > kLargestText)
        return true; // left as it is: no template is that large
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"))
        return true;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes); // decoded on being made a text
    if (!utf8.hasError())
        return true;
    const QByteArray converted = QString::fromLatin1(bytes).toUtf8();
    return file.seek(0) && file.write(converted) == converted.size();
}

// Whether LibreOffice finished writing the PDF at `path`: it starts as a PDF
// and ends with the end-of-file marker.
bool isCompletePdf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16 || file.read(5) != "%PDF-")
        return false;
    const qint64 tail = std::min<qint64>(file.size(), 1024);
    return file.seek(file.size() - tail) && file.read(tail).contains("%%EOF");
}

// Renames `from` to `to`; unless `replace`, only where nothing is there yet.
bool moveInto(const QByteArray &from, const QByteArray &to, bool replace)
{
    if (replace)
        return ::rename(from.constData(), to.constData()) == 0;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system without that kind of rename: a new link fails the same way.
    if ((errno != EINVAL && errno != ENOSYS) || ::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

QString cannotPlace(int error)
{
    return error == EEXIST ? u"a file is already where its PDF would go"_s
                           : u"cannot write its PDF: "_s + systemErrorText(error);
}

// Moves the finished `pdf` to `output` in one step: a rename, or, across file
// systems, a copy into a temporary file beside `output` renamed over it.
bool placeFile(const QString &pdf, const QString &output, bool replace, QString *reason)
{
    const QByteArray from = QFile::encodeName(pdf);
    const QByteArray to = QFile::encodeName(output);
    if (::chmod(from.constData(), 0600) == 0 && moveInto(from, to, replace))
        return true;
    if (errno != EXDEV) {
        *reason = cannotPlace(errno);
        return false;
    }
    QByteArray temporary =
        QFile::encodeName(QFileInfo(output).absolutePath() + u"/.quarvel-pdf-XXXXXX"_s);
    const int into = ::mkostemp(temporary.data(), O_CLOEXEC); // mode 0600
    const int source = into < 0 ? -1 : ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    bool placed = source >= 0 && copyContents(source, into) && ::fsync(into) == 0;
    int error = errno;
    if (source >= 0)
        ::close(source);
    if (into >= 0)
        placed = ::close(into) == 0 && placed;
    if (placed && moveInto(temporary, to, replace))
        return true;
    *reason = cannotPlace(placed ? errno : error);
    if (into >= 0)
        ::unlink(temporary.constData());
    return false;
}

// Waits a moment for the members of the process group `group`, killed, to
// go: LibreOffice's profile is not removed or used again under them.
void waitForGroup(qint64 group)
{
    const QDeadlineTimer deadline(kKillGrace);
    while (::kill(-pid_t(group), 0) == 0 && !deadline.hasExpired())
        QThread::msleep(10);
}

// The last line of LibreOffice's standard error that says something: Java's
// absence is not news.
QString lastMessage(const QByteArray &standardError)
{
    const QList<QByteArray> lines = standardError.split('\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QString text = QString::fromLocal8Bit(line->trimmed());
        if (!text.isEmpty() && !text.contains(u"javaldx"_s))
            return text.left(200);
    }
    return QString();
}

} // namespace

class DocumentConverter::Private
{
public:
    // One document of a batch on its way through LibreOffice.
    struct Document
    {
        qsizetype index = 0; // in the batch and its results
        QString extension;
        QString privateInput; // in/<index>.<extension>, LibreOffice's input
        QString privatePdf;   // out/<index>.pdf, where LibreOffice writes
    };

    // How a run of LibreOffice ended.
    enum class End
    {
        Finished,  // it exited by itself
        TimedOut,  // killed: a document took longer than the limit
        Cancelled, // killed: cancel()
        NotStarted,
    };

    struct Run
    {
        End end = End::Finished;
        bool crashed = false; // it ended on a signal
        int exitCode = 0;
        QString startError;
        QByteArray standardError;
        qsizetype current = 0; // the first document not known to be done with
    };

    QString program;
    std::chrono::milliseconds timeout = kDefaultTimeout;
    bool replaceExisting = true;
    ProgressCallback progress;
    std::atomic<bool> cancelled{false};
    // The converter's own folder: LibreOffice's profile, and each batch's
    // private copies and PDFs. Made on first use.
    std::unique_ptr<QTemporaryDir> workspace;
    QList<Result> results;
    QString errorString;

    // The state of the batch being converted.
    qsizetype batchSize = 0;
    qsizetype finished = 0; // documents done with, for the progress
    qsizetype reported = -1;
    bool anyConverted = false;
    QString programDirectory; // the real LibreOffice's, for what it lacks
    QString inFolder;
    QString outFolder;

    // The program to run; none, with the reason naming the packages that
    // bring what text documents or spreadsheets need, when it is missing.
    QString resolveProgram(bool text, bool spreadsheets, QString *reason) const;
    // The documents of `batch` whose output can be written, the others
    // failed; whether they hold text documents and spreadsheets.
    QList<Document> admit(const QList<Conversion> &batch, bool *text, bool *spreadsheets);
    // Copies the documents into the private folder for LibreOffice: the HTML
    // pages into `pages`, the others returned.
    QList<Document> stage(const QList<Conversion> &batch, QList<Document> documents,
                          QList<Document> *pages);
    void convertAll(const QString &executable, QList<Document> documents, bool html);
    Run runOnce(const QString &executable, const QList<Document> &documents, bool html);
    qsizetype advance(const QList<Document> &documents, qsizetype current,
                      const QByteArray &output) const;
    void settle(const QList<Document> &documents, const Run &run, QList<Document> *retry);
    QString cannotOpen(const Document &document) const;
    void fail(qsizetype index, const QString &reason);
    void place(const Document &document);
    void reportProgress(qsizetype done);
    QString summary() const;
};

DocumentConverter::DocumentConverter() : d(std::make_unique<Private>()) {}

DocumentConverter::DocumentConverter(DocumentConverter &&other) noexcept = default;
DocumentConverter &DocumentConverter::operator=(DocumentConverter &&other) noexcept = default;
DocumentConverter::~DocumentConverter() = default;

QString DocumentConverter::findProgram()
{
    for (const QString &name : {u"soffice"_s, u"libreoffice"_s})
        if (const QString found = QStandardPaths::findExecutable(name); !found.isEmpty())
            return found;
    return QString();
}

void DocumentConverter::setProgram(const QString &program)
{
    d->program = program;
}

QString DocumentConverter::program() const
{
    return d->program;
}

void DocumentConverter::setTimeout(std::chrono::milliseconds perDocument)
{
    d->timeout = std::max(perDocument, std::chrono::milliseconds(1));
}

std::chrono::milliseconds DocumentConverter::timeout() const
{
    return d->timeout;
}

void DocumentConverter::setReplaceExisting(bool replace)
{
    d->replaceExisting = replace;
}

bool DocumentConverter::replaceExisting() const
{
    return d->replaceExisting;
}

void DocumentConverter::setProgressCallback(ProgressCallback callback)
{
    d->progress = std::move(callback);
}

QList<DocumentConverter::Conversion> DocumentConverter::conversionsInto(const QStringList &inputs,
                                                                        const QString &outputFolder)
{
    QList<Conversion> batch;
    batch.reserve(inputs.size());
    for (const QString &input : inputs)
        batch.append(
            {input, QDir(outputFolder).filePath(QFileInfo(input).completeBaseName() + u".pdf"_s)});
    return batch;
}

QString DocumentConverter::unavailableReason(const QStringList &fileNames) const
{
    bool text = fileNames.isEmpty();
    bool spreadsheets = fileNames.isEmpty();
    for (const QString &name : fileNames)
        (isSpreadsheet(extensionOf(name)) ? spreadsheets : text) = true;
    QString reason;
    d->resolveProgram(text, spreadsheets, &reason);
    return reason;
}

void DocumentConverter::cancel()
{
    d->cancelled = true;
}

QList<DocumentConverter::Result> DocumentConverter::results() const
{
    return d->results;
}

QString DocumentConverter::errorString() const
{
    return d->errorString;
}

bool DocumentConverter::convert(const QStringList &inputs, const QString &outputFolder)
{
    return convert(conversionsInto(inputs, outputFolder));
}

bool DocumentConverter::convert(const QList<Conversion> &batch)
{
    d->results.clear();
    d->errorString.clear();
    d->batchSize = batch.size();
    d->finished = 0;
    d->reported = -1;
    d->anyConverted = false;
    for (const Conversion &conversion : batch)
        d->results.append({conversion.input, conversion.output, false, QString()});

    bool text = false;
    bool spreadsheets = false;
    QList<Private::Document> documents = d->admit(batch, &text, &spreadsheets);
    QString reason;
    const QString executable =
        documents.isEmpty() ? QString() : d->resolveProgram(text, spreadsheets, &reason);
    if (!documents.isEmpty() && executable.isEmpty()) {
        for (const Private::Document &document : std::as_const(documents))
            d->fail(document.index, reason);
        d->errorString = reason;
        d->cancelled = false;
        return false;
    }
    if (!documents.isEmpty() && !d->workspace) {
        d->workspace =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/quarvel-convert-XXXXXX"_s);
        if (!d->workspace->isValid()) {
            d->workspace.reset();
            for (const Private::Document &document : std::as_const(documents))
                d->fail(document.index, u"cannot make a temporary folder for LibreOffice"_s);
            documents.clear();
        }
    }
    if (!documents.isEmpty()) {
        // Each batch in folders of its own, beside the profile.
        const QTemporaryDir batchFolder(d->workspace->filePath(u"batch-XXXXXX"_s));
        d->inFolder = batchFolder.filePath(u"in"_s);
        d->outFolder = batchFolder.filePath(u"out"_s);
        d->programDirectory = QFileInfo(QFileInfo(executable).canonicalFilePath()).absolutePath();
        if (batchFolder.isValid() && QDir().mkdir(d->inFolder) && QDir().mkdir(d->outFolder)) {
            QList<Private::Document> pages;
            const QList<Private::Document> others = d->stage(batch, documents, &pages);
            d->convertAll(executable, others, false);
            d->convertAll(executable, pages, true);
        } else {
            for (const Private::Document &document : std::as_const(documents))
                d->fail(document.index, u"cannot make a temporary folder for LibreOffice"_s);
        }
    }

    const bool wasCancelled = d->cancelled.exchange(false);
    d->reportProgress(d->batchSize);
    const bool converted = std::all_of(d->results.cbegin(), d->results.cend(),
                                       [](const Result &result) { return result.converted; });
    if (!converted)
        d->errorString = wasCancelled ? u"the conversion was cancelled"_s : d->summary();
    return converted;
}

QList<DocumentConverter::Private::Document>
DocumentConverter::Private::admit(const QList<Conversion> &batch, bool *text, bool *spreadsheets)
{
    QList<Document> documents;
    QSet<QString> outputs;
    for (qsizetype index = 0; index < batch.size(); ++index) {
        const Conversion &conversion = batch.at(index);
        const QFileInfo output(conversion.output);
        const QString folder = output.absolutePath();
        const QString target = QDir::cleanPath(output.absoluteFilePath());
        if (conversion.input.isEmpty()) {
            fail(index, u"no document was given"_s);
        } else if (conversion.output.isEmpty()) {
            fail(index, u"no place for its PDF was given"_s);
        } else if (!QFileInfo(folder).isDir()) {
            fail(index, u"the folder of its PDF, %1, does not exist"_s.arg(folder));
        } else if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
            fail(index, u"the folder of its PDF, %1, cannot be written"_s.arg(folder));
        } else if (output.isDir()) {
            fail(index, u"a folder is where its PDF would go"_s);
        } else if (!replaceExisting && (output.exists() || output.isSymLink())) {
            fail(index, u"a file is already where its PDF would go"_s);
        } else if (outputs.contains(target)) {
            fail(index, u"an earlier document of the batch is converted to the same PDF"_s);
        } else {
            outputs.insert(target);
            Document document;
            document.index = index;
            document.extension = extensionOf(conversion.input);
            (isSpreadsheet(document.extension) ? *spreadsheets : *text) = true;
            documents.append(document);
        }
    }
    return documents;
}

QList<DocumentConverter::Private::Document>
DocumentConverter::Private::stage(const QList<Conversion> &batch, QList<Document> documents,
                                  QList<Document> *pages)
{
    QList<Document> others;
    for (Document &document : documents) {
        if (cancelled) {
            fail(document.index, u"the conversion was cancelled"_s);
            continue;
        }
        // Named by its place in the batch, so that two documents of one
        // name do not meet; the extension tells LibreOffice what it is.
        const QString name = document.extension.isEmpty()
                                 ? QString::number(document.index)
                                 : u"%1.%2"_s.arg(document.index).arg(document.extension);
        document.privateInput = QDir(inFolder).filePath(name);
        document.privatePdf = QDir(outFolder).filePath(u"%1.pdf"_s.arg(document.index));
        QString reason;
        if (!copyRegularFile(batch.at(document.index).input, document.privateInput, &reason))
            fail(document.index, reason);
        else if (document.extension == u"txt"_s && !handTextAsUtf8(document.privateInput))
            fail(document.index, u"cannot copy it for LibreOffice"_s);
        else
            (isHtml(document.extension) ? *pages : others).append(document);
    }
    return others;
}

QString DocumentConverter::Private::resolveProgram(bool text, bool spreadsheets,
                                                   QString *reason) const
{
    QString found;
    if (program.isEmpty()) {
        found = DocumentConverter::findProgram();
        if (found.isEmpty())
            *reason = u"LibreOffice is not installed (neither soffice nor libreoffice is on "
                      "PATH)"_s;
    } else {
        found = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
        const QFileInfo info(found);
        found = info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
        if (found.isEmpty())
            *reason = u"LibreOffice is not installed (%1 is not a program)"_s.arg(program);
    }
    if (found.isEmpty())
        *reason += u": install "_s + packagesFor(text, spreadsheets);
    return found;
}

void DocumentConverter::Private::convertAll(const QString &executable, QList<Document> documents,
                                            bool html)
{
    while (!documents.isEmpty()) {
        if (cancelled) {
            for (const Document &document : std::as_const(documents))
                fail(document.index, u"the conversion was cancelled"_s);
            return;
        }
        const Run run = runOnce(executable, documents, html);
        QList<Document> retry;
        settle(documents, run, &retry);
        documents = retry;
    }
}

DocumentConverter::Private::Run
DocumentConverter::Private::runOnce(const QString &executable, const QList<Document> &documents,
                                    bool html)
{
    Run run;
    const QString profile = workspace->filePath(u"profile"_s);
    // A LibreOffice killed earlier leaves its lock behind; the profile is
    // ours alone.
    QFile::remove(profile + u"/.lock"_s);
    QStringList arguments{u"-env:UserInstallation="_s +
                              QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
                          u"--headless"_s,
                          u"--invisible"_s,
                          u"--nologo"_s,
                          u"--nodefault"_s,
                          u"--norestore"_s,
                          u"--nolockcheck"_s};
    if (html)
        arguments.append(kHtmlImport);
    arguments << u"--convert-to"_s << u"pdf"_s << u"--outdir"_s << outFolder;
    for (const Document &document : documents)
        arguments.append(document.privateInput); // absolute: never read as an option

    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    // A process group of its own, so that a time limit or a cancel kills all
    // LibreOffice started (its launcher starts the office in a child); and
    // the launcher goes with this process.
    process.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    qCDebug(lcFill) << "converting" << documents.size() << "documents with" << executable
                    << arguments;
    process.start(executable, arguments);
    if (!process.waitForStarted(-1)) {
        run.end = End::NotStarted;
        run.startError = process.errorString();
        return run;
    }
    const qint64 group = process.processId();
    const qsizetype finishedBefore = finished;
    QDeadlineTimer deadline(timeout);
    QByteArray pendingOutput;
    while (!process.waitForFinished(kPollMilliseconds) && process.state() != QProcess::NotRunning) {
        pendingOutput += process.readAllStandardOutput();
        run.standardError =
            (run.standardError + process.readAllStandardError()).right(kKeptStandardError);
        // Only whole lines name a document.
        const qsizetype lineEnd = pendingOutput.lastIndexOf('\n');
        const qsizetype current = advance(documents, run.current,
                                          lineEnd < 0 ? QByteArray() : pendingOutput.left(lineEnd));
        pendingOutput.remove(0, lineEnd + 1);
        if (pendingOutput.size() > kKeptStandardError)
            pendingOutput.clear(); // no line of LibreOffice's is that long
        if (current != run.current) {
            run.current = current;
            deadline.setRemainingTime(timeout);
            reportProgress(finishedBefore + current);
        }
        if (cancelled || deadline.hasExpired()) {
            run.end = cancelled ? End::Cancelled : End::TimedOut;
            // The launcher is collected first: until then it is still a
            // member of its group.
            ::kill(-pid_t(group), SIGKILL);
            process.waitForFinished(-1);
            waitForGroup(group);
            break;
        }
    }
    run.standardError =
        (run.standardError + process.readAllStandardError()).right(kKeptStandardError);
    run.current = advance(documents, run.current, pendingOutput + process.readAllStandardOutput());
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    qCDebug(lcFill) << "LibreOffice ended:" << int(run.end) << run.exitCode << run.standardError;
    return run;
}

// Where LibreOffice is in `documents`, past `current`: it converts them in
// order, says "convert <input> -> <pdf>" once it has opened one, and then
// writes its PDF under its name.
qsizetype DocumentConverter::Private::advance(const QList<Document> &documents, qsizetype current,
                                              const QByteArray &output) const
{
    const QByteArray marker = QFile::encodeName(inFolder) + '/';
    for (const QByteArray &line : output.split('\n')) {
        const qsizetype at = line.indexOf(marker);
        if (!line.startsWith("convert ") || at < 0)
            continue;
        qsizetype digits = at + marker.size();
        qsizetype index = 0;
        while (digits < line.size() && line.at(digits) >= '0' && line.at(digits) <= '9')
            index = index * 10 + (line.at(digits++) - '0');
        // LibreOffice opened the document of that index: those before are done.
        for (qsizetype position = current; position < documents.size(); ++position) {
            if (documents.at(position).index == index) {
                current = position;
                break;
            }
        }
    }
    const qsizetype end = std::min(documents.size(), current + kLookAhead);
    for (qsizetype position = end - 1; position >= current; --position)
        if (isCompletePdf(documents.at(position).privatePdf))
            return position + 1;
    return current;
}

// Puts the finished PDFs of a run in place and tells why the others failed;
// what a run that ended early did not get to goes to `retry`.
void DocumentConverter::Private::settle(const QList<Document> &documents, const Run &run,
                                        QList<Document> *retry)
{
    qsizetype current = run.current;
    for (qsizetype position = documents.size() - 1; position >= current; --position)
        if (isCompletePdf(documents.at(position).privatePdf)) {
            current = position + 1;
            break;
        }

    QString stopped; // why the document LibreOffice was on failed, when it ended early
    QString rest;    // why those after it failed, when they are not retried
    const QString seconds =
        u"%1 second%2"_s.arg(timeout.count() / 1000.0).arg(timeout == 1s ? QString() : u"s"_s);
    const QString message = lastMessage(run.standardError);
    switch (run.end) {
    case End::NotStarted:
        stopped = rest = u"cannot start LibreOffice: %1"_s.arg(run.startError);
        current = 0;
        break;
    case End::TimedOut:
        stopped = u"LibreOffice did not finish converting it within %1"_s.arg(seconds);
        rest = u"LibreOffice did not get to it: it ran out of time on an earlier document"_s;
        break;
    case End::Cancelled:
        stopped = rest = u"the conversion was cancelled"_s;
        break;
    case End::Finished:
        if (run.crashed || run.exitCode != 0) {
            stopped =
                (run.crashed ? u"LibreOffice stopped while converting it"_s
                             : u"LibreOffice stopped while converting it (exit status %1)"_s.arg(
                                   run.exitCode)) +
                (message.isEmpty() ? QString() : u": "_s + message);
            rest = u"LibreOffice did not get to it: it stopped on an earlier document"_s;
        } else {
            current = documents.size(); // it went through them all
        }
        break;
    }

    for (qsizetype position = 0; position < std::min(current, documents.size()); ++position) {
        const Document &document = documents.at(position);
        if (isCompletePdf(document.privatePdf))
            place(document);
        else
            fail(document.index, cannotOpen(document));
    }
    if (current >= documents.size())
        return;
    fail(documents.at(current).index, stopped);
    // A run that stopped early is no reason to give up on the rest, once
    // LibreOffice has shown that it converts documents at all.
    const bool again = anyConverted && run.end != End::Cancelled && run.end != End::NotStarted;
    for (qsizetype position = current + 1; position < documents.size(); ++position) {
        if (again)
            retry->append(documents.at(position));
        else
            fail(documents.at(position).index, rest);
    }
}

QString DocumentConverter::Private::cannotOpen(const Document &document) const
{
    // What a package of LibreOffice lacks: its program folder has the
    // office's core library, and the library of Writer or Calc only when
    // that is installed.
    const bool spreadsheet = isSpreadsheet(document.extension);
    const QString library = spreadsheet ? u"libsclo.so"_s : u"libswlo.so"_s;
    const QDir folder(programDirectory);
    if (folder.exists(u"libmergedlo.so"_s) && !folder.exists(library))
        return u"LibreOffice cannot open it without %1: install %2"_s.arg(
            spreadsheet ? u"Calc"_s : u"Writer"_s, packagesFor(!spreadsheet, spreadsheet));
    return u"LibreOffice could not open it"_s;
}

void DocumentConverter::Private::fail(qsizetype index, const QString &reason)
{
    results[index].converted = false;
    results[index].errorString = reason;
    ++finished;
}

void DocumentConverter::Private::place(const Document &document)
{
    Result &result = results[document.index];
    QString reason;
    result.converted = placeFile(document.privatePdf, result.output, replaceExisting, &reason);
    result.errorString = reason;
    anyConverted = anyConverted || result.converted;
    ++finished;
}

void DocumentConverter::Private::reportProgress(qsizetype done)
{
    done = std::min(done, batchSize);
    if (progress && done > reported) {
        reported = done;
        progress(done, batchSize);
    }
}

QString DocumentConverter::Private::summary() const
{
    qsizetype failed = 0;
    const Result *first = nullptr;
    for (const Result &result : results) {
        if (!result.converted) {
            ++failed;
            first = first ? first : &result;
        }
    }
    if (!first)
        return QString();
    if (results.size() == 1)
        return first->errorString;
    return u"%1 of %2 documents were not converted; the first, %3: %4"_s.arg(failed)
        .arg(results.size())
        .arg(first->input, first->errorString);
}
