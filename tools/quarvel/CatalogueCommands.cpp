// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CommandLine.h"
#include "ModuleCommands.h"
#include "Passphrase.h"

#include <Quarvel/QVCatalogue.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace CommandLine;

namespace {

// One line on stderr, redrawn in place: files seen while the folders are
// walked, then a bar of the files read, with the rate.
class FileProgress
{
public:
    // Starts the clock at construction, so the rate is measured from here; when `enabled` is
    // false, update() returns at once and finish() has nothing to clear.
    explicit FileProgress(bool enabled) : m_enabled(enabled) { m_clock.start(); }

    // A `total` of 0 means the folders are still being walked and `done` counts the files seen;
    // any other `total` means `done` of `total` files have been read.
    void update(qint64 done, qint64 total)
    {
        if (!m_enabled)
            return;
        // The first update with a known total marks when reading began, so the rate leaves out the
        // time spent walking the folders.
        if (total > 0 && m_total == 0)
            m_readingStarted = m_clock.elapsed();
        m_total = total;
        const qint64 elapsed = m_clock.elapsed();
        // Redraws at most every 100 ms, but always draws the last state (`done == total`), so the
        // line never stops short of the end.
        if (done != total && elapsed - m_lastDraw < 100)
            return;
        m_lastDraw = elapsed;
        QString line;
        if (total == 0) {
            line = u"looking for templates: %1 files"_s.arg(done);
        } else {
            // At least 1 ms, so the rate never divides by zero. For example, 50 of 200 files after
            // 2000 ms of reading gives 25%, int(0.25 × 24) = 6 '#' and 18 spaces, and 25 files/s.
            const qint64 reading = std::max<qint64>(1, elapsed - m_readingStarted);
            const double fraction = double(done) / double(total);
            const int width = 24;
            const int filled = int(fraction * width);
            // The percentage is padded to three characters, so the bar does not move as it grows
            // from 9% to 10% to 100%.
            line = u"%1% [%2%3] %4 of %5 files  %6 files/s"_s.arg(int(fraction * 100.0), 3)
                       .arg(QString(filled, u'#'), QString(width - filled, u' '))
                       .arg(done)
                       .arg(total)
                       .arg(qint64(double(done) * 1000.0 / double(reading)));
        }
        // '\r' goes back to the start of the line and "\033[K" erases what is left of it, so a
        // shorter line leaves no characters of the longer one before it.
        std::fprintf(stderr, "\r%s\033[K", line.toLocal8Bit().constData());
        std::fflush(stderr);
        m_drawn = true;
    }

    // Clears the progress line, if one was drawn, so what is printed next starts on an empty line.
    void finish()
    {
        if (!m_drawn)
            return;
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }

private:
    bool m_enabled;
    bool m_drawn = false;
    qint64 m_total = 0;
    // Far enough in the past that the first update is drawn at once, before 100 ms have passed.
    qint64 m_lastDraw = -1000;
    qint64 m_readingStarted = 0;
    QElapsedTimer m_clock;
};

// Shared by the three sub-commands; no default value is set, so parser.value() is empty when
// --index is not given, and that is what QVCatalogue receives.
QCommandLineOption indexOption()
{
    return QCommandLineOption(u"index"_s,
                              u"The catalogue's index (default: $XDG_CACHE_HOME/quarvel/"
                              "catalogue.sqlite)."_s,
                              u"PATH"_s);
}

// The arguments of a sub-command as the parser takes them: the program, the
// sub-command, its arguments.
QStringList subArguments(const QStringList &arguments)
{
    // For example, "quarvel catalogue index DIR" becomes "quarvel index DIR"; parse() then drops
    // "index" and names the program "quarvel catalogue index" in its messages.
    return arguments.mid(0, 1) + arguments.mid(2);
}

QString fieldName(QVCatalogue::Field field)
{
    // These names are the JSON keys of entryToJson(), so a highlight names the field of the same
    // object that it marks.
    switch (field) {
    case QVCatalogue::Keywords:
        return u"keywords"_s;
    case QVCatalogue::FileName:
        return u"fileName"_s;
    case QVCatalogue::Category:
        return u"category"_s;
    }
    // Reached only for a value outside the enumeration.
    return QString();
}

QJsonObject entryToJson(const QVCatalogue::Entry &entry)
{
    return {{u"path"_s, entry.path},
            {u"folder"_s, entry.folder},
            {u"size"_s, entry.size},
            {u"modified"_s, entry.modified.toString(Qt::ISODate)},
            {u"documentType"_s, entry.documentType},
            {u"category"_s, entry.category},
            {u"keywords"_s, entry.keywords},
            {u"fileName"_s, entry.fileName},
            {u"extension"_s, entry.extension}};
}

// A line of the plain listing: the fields a person looks for, then the path.
QString entryLine(const QVCatalogue::Entry &entry)
{
    // Tabs and line breaks become spaces, so each entry stays on one line with exactly five
    // tab-separated columns; the document type is not passed through it.
    const auto oneLine = [](QString text) {
        return text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    };
    return u"%1\t%2\t%3\t%4\t%5\n"_s.arg(oneLine(entry.fileName), oneLine(entry.category))
        .arg(entry.documentType)
        .arg(oneLine(entry.keywords), oneLine(entry.path));
}

int runIndex(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(u"DIR"_s, u"A folder of envelopes to index."_s, u"DIR..."_s);
    const QCommandLineOption index = indexOption();
    parser.addOption(index);
    Passphrase::addOptions(parser);
    const QCommandLineOption follow(u"follow-links"_s,
                                    u"Follow symbolic links to files and folders (each folder "
                                    "once)."_s);
    const QCommandLineOption quiet({u"q"_s, u"quiet"_s}, u"Show no progress."_s);
    parser.addOptions({follow, quiet});
    const Parsed parsed =
        parse(parser, subArguments(arguments), u"catalogue index"_s,
              u"Indexes the envelopes in the folders (and their sub-folders): their document type, "
              "category, keywords, file name and extension, read without decrypting the documents. "
              "Files already indexed and unchanged are not opened again; the entries of files "
              "that are gone are removed. Files that cannot be read are listed with the reason. "
              "Progress is shown on stderr when it is a terminal. Exit status 1 when the index "
              "could not be brought up to date."_s,
              {u"DIR..."_s});
    // False both for a usage error and after --help was printed; the exit code tells which.
    if (!parsed.ok)
        return parsed.exitCode;
    const QStringList folders = parser.positionalArguments();
    // parse() is given only "DIR...", which lets zero folders through, so the empty case is caught
    // here.
    if (folders.isEmpty()) {
        printError(u"catalogue index: expected DIR... (see quarvel catalogue index --help)"_s);
        return UsageError;
    }
    // Every folder is checked before a passphrase is asked for or the index is touched; the first
    // one that is not a folder stops the command.
    for (const QString &folder : folders) {
        if (!QFileInfo(folder).isDir()) {
            printError(u"catalogue index: %1: %2"_s.arg(
                folder, QFileInfo::exists(folder) ? u"not a folder"_s : u"no such folder"_s));
            return Failure;
        }
    }
    const Passphrase::Result passphrase = Passphrase::obtain(parser, Passphrase::Purpose::Open);
    // A missing passphrase ends the command with the exit code that Passphrase::obtain() chose.
    if (!passphrase.passphrase)
        return passphrase.exitCode;

    QVCatalogue catalogue(parser.value(index));
    catalogue.setFolders(folders);
    catalogue.setPassphrase(*passphrase.passphrase);
    catalogue.setFollowSymbolicLinks(parser.isSet(follow));
    // Progress is shown only when not --quiet and stderr is a terminal, so redirected error output
    // gets no escape codes.
    FileProgress progress(!parser.isSet(quiet) && isatty(STDERR_FILENO));
    const QVCatalogue::RefreshReport report =
        catalogue.refresh([&](qint64 done, qint64 total) { progress.update(done, total); });
    // Clears the progress line before the report is printed on stdout.
    progress.finish();

    // Unreadable files are listed and counted, but they do not make the command fail; only a
    // refresh that did not complete does.
    for (const QVCatalogue::Unreadable &file : report.unreadable)
        print(u"unreadable: %1: %2\n"_s.arg(file.path, file.reason));
    print(u"indexed %1, unchanged %2, removed %3, unreadable %4\n"_s.arg(report.indexed)
              .arg(report.unchanged)
              .arg(report.removed)
              .arg(report.unreadable.size()));
    if (!report.completed) {
        // The refresh may stop without a reason, in which case a generic one is given.
        printError(u"catalogue index: "_s + (report.errorString.isEmpty()
                                                 ? u"stopped before the end"_s
                                                 : report.errorString));
        return Failure;
    }
    return Success;
}

int runSearch(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(u"WORDS"_s, u"The words to look for."_s, u"WORDS..."_s);
    const QCommandLineOption index = indexOption();
    const QCommandLineOption category(u"category"_s, u"Only templates of this category."_s,
                                      u"CATEGORY"_s);
    const QCommandLineOption type(u"type"_s, u"Only templates of this document type."_s,
                                  u"NUMBER"_s);
    const QCommandLineOption limit(u"limit"_s, u"At most this many results (default 50)."_s,
                                   u"NUMBER"_s, u"50"_s);
    const QCommandLineOption json(u"json"_s, u"Print the results as one JSON array."_s);
    parser.addOptions({index, category, type, limit, json});
    const Parsed parsed =
        parse(parser, subArguments(arguments), u"catalogue search"_s,
              u"Searches the indexed templates' keywords, file names and categories, and prints "
              "the best first: each word must begin a word of the template, in any case and "
              "with or without accents. Each line is the file name, category, document type, "
              "keywords and path, separated by tabs."_s,
              {u"WORDS..."_s});
    if (!parsed.ok)
        return parsed.exitCode;

    QVCatalogue::Query query;
    // The words are joined with single spaces into one query; "WORDS..." has no fixed names, so
    // parse() also accepts no words at all.
    query.text = parser.positionalArguments().join(u' ');
    query.category = parser.value(category);
    // --type is read only when given; toInt32() rejects anything that is not a number in the
    // 32-bit range, and the bad text is shortened before it is shown.
    if (parser.isSet(type) && !toInt32(parser.value(type), query.documentType)) {
        printError(u"catalogue search: --type takes a number, not \"%1\""_s.arg(
            shortened(parser.value(type))));
        return UsageError;
    }
    qint32 most = 0;
    // --limit defaults to "50", so it is always parsed; 0 and negative numbers are refused as well
    // as text that is not a number.
    if (!toInt32(parser.value(limit), most) || most < 1) {
        printError(u"catalogue search: --limit takes a number from 1, not \"%1\""_s.arg(
            shortened(parser.value(limit))));
        return UsageError;
    }
    query.limit = most;

    const QVCatalogue catalogue(parser.value(index));
    const QList<QVCatalogue::Match> matches = catalogue.search(query);
    // search() reports failure only through errorString(); an empty list with no error is a
    // success that prints nothing.
    if (!catalogue.errorString().isEmpty()) {
        printError(u"catalogue search: "_s + catalogue.errorString());
        return Failure;
    }
    if (parser.isSet(json)) {
        QJsonArray array;
        for (const QVCatalogue::Match &match : matches) {
            // Each result is the entry's fields plus its score and the spans that matched, each
            // span given by field name, start and length.
            QJsonObject object = entryToJson(match.entry);
            object.insert(u"score"_s, match.score);
            QJsonArray highlights;
            for (const QVCatalogue::Highlight &highlight : match.highlights)
                highlights.append(QJsonObject{{u"field"_s, fieldName(highlight.field)},
                                              {u"start"_s, highlight.start},
                                              {u"length"_s, highlight.length}});
            object.insert(u"highlights"_s, highlights);
            array.append(object);
        }
        // One indented array even when there are no results, so a JSON reader always gets a
        // document.
        print(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)));
        return Success;
    }
    for (const QVCatalogue::Match &match : matches)
        print(entryLine(match.entry));
    return Success;
}

int runList(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption index = indexOption();
    const QCommandLineOption json(u"json"_s, u"Print the entries as one JSON array."_s);
    parser.addOptions({index, json});
    // With no positional names given, any argument after the options is a usage error.
    const Parsed parsed = parse(parser, subArguments(arguments), u"catalogue list"_s,
                                u"Prints every indexed template, by path: the file name, "
                                "category, document type, keywords and path, separated by "
                                "tabs."_s,
                                {});
    if (!parsed.ok)
        return parsed.exitCode;
    const QVCatalogue catalogue(parser.value(index));
    const QList<QVCatalogue::Entry> entries = catalogue.entries();
    // As in runSearch(), failure shows only through errorString() after the call.
    if (!catalogue.errorString().isEmpty()) {
        printError(u"catalogue list: "_s + catalogue.errorString());
        return Failure;
    }
    if (parser.isSet(json)) {
        QJsonArray array;
        for (const QVCatalogue::Entry &entry : entries)
            array.append(entryToJson(entry));
        print(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)));
        return Success;
    }
    for (const QVCatalogue::Entry &entry : entries)
        print(entryLine(entry));
    return Success;
}

QString usage()
{
    return u"Usage: quarvel catalogue SUBCOMMAND [options] [arguments]\n\n"
           "Keeps an index of the templates in folders of envelopes, and searches it as a\n"
           "person types.\n\n"
           "Subcommands:\n"
           "  index DIR...     Index the envelopes in the folders\n"
           "  search WORDS...  Search the index, the best first\n"
           "  list             Print every indexed template\n\n"
           "Each takes --index PATH, by default $XDG_CACHE_HOME/quarvel/catalogue.sqlite\n"
           "(~/.cache/quarvel/catalogue.sqlite when XDG_CACHE_HOME is not set).\n"_s;
}

} // namespace

int quarvelRunCatalogue(const QStringList &arguments)
{
    // The arguments are the program, "catalogue" and the sub-command; value(2) is empty when no
    // sub-command was given, which gives the first error below.
    const QString command = arguments.value(2);
    if (command == u"index"_s)
        return runIndex(arguments);
    if (command == u"search"_s)
        return runSearch(arguments);
    if (command == u"list"_s)
        return runList(arguments);
    // Only the catalogue-level help is handled here; each sub-command's own --help is handled by
    // parse().
    if (command == u"--help"_s || command == u"-h"_s) {
        print(usage());
        return Success;
    }
    printError(command.isEmpty()
                   ? u"catalogue: no subcommand given (see quarvel catalogue --help)"_s
                   : u"catalogue: unknown subcommand \"%1\" (see quarvel catalogue --help)"_s.arg(
                         shortened(command)));
    return UsageError;
}
