// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CliFixture.h"
#include "QtPrinters.h"
#include "ReachableCopy.h"

#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Fixture for the catalogue subcommand. Templates are sealed into a templates folder inside the
// test's temporary folder. Every catalogue run gets the same passphrase that seal() uses, so the
// tool can open each record it indexes.
class CatalogueCommand : public Cli
{
protected:
    // The folder must exist before any test calls seal(), which writes envelopes into it, and
    // before the index subcommand is given it as its DIR.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(templates())); }

    QString templates() const { return path(u"templates"_s); }
    QString index() const { return path(u"catalogue.sqlite"_s); }

    // Seals a small document whose record carries the fields the catalogue searches and prints:
    // file name, category, keywords and type. The extension is always docx. An ASSERT failing in
    // this void helper ends only the helper, not the calling test, so later expectations in that
    // test still run.
    void seal(const QString &name, const QString &fileName, const QString &category,
              const QString &keywords, qint32 type = 1)
    {
        QVContainer record;
        record.setType(type);
        record.setDocumentFileName(fileName);
        record.setDocumentCategory(category);
        record.setKeyWords(keywords);
        record.setFileExtension(u"docx"_s);
        ASSERT_TRUE(Translator::etranslateData("document", templates() + u'/' + name, u"secret"_s,
                                               &record));
    }

    // Puts "catalogue" before the arguments and runs with the sealing passphrase, English messages
    // and an empty standard input.
    TestSupport::ProcessResult catalogue(const QStringList &arguments) const
    {
        return quarvel(QStringList{u"catalogue"_s} + arguments,
                       CliRun{u"secret"_s, u"en"_s, QByteArray()});
    }
};

TEST_F(CatalogueCommand, IndexesThenSearchesAndLists)
{
    // Two templates with different types and categories, so that the --type filter and the
    // accent-folding search each have a case to tell apart.
    seal(u"invoice.qvd"_s, u"Invoice"_s, u"Société"_s, u"invoice billing"_s, 1);
    seal(u"offer.qvd"_s, u"Offer"_s, u"Lettres"_s, u"offer"_s, 2);
    // A plain text file in the same folder is counted as unreadable and named with its reason; it
    // does not make the run fail.
    TestSupport::writeAll(templates() + u"/readme.txt"_s, "not a template");

    auto result = catalogue({u"index"_s, templates(), u"--index"_s, index()});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_TRUE(result.out.contains("indexed 2, unchanged 0, removed 0, unreadable 1\n"))
        << result.out.constData();
    EXPECT_TRUE(result.out.contains("unreadable: " + QFile::encodeName(templates()) +
                                    "/readme.txt: not a document envelope"))
        << result.out.constData();
    // The run's standard error is captured rather than attached to a terminal, so any output there
    // would be progress that should not have been printed.
    EXPECT_TRUE(result.err.isEmpty()) << "no progress when stderr is not a terminal";

    // The folder is unchanged, so the second run reports both templates as unchanged and indexes
    // none; the unreadable file is reported again.
    result = catalogue({u"index"_s, templates(), u"--index"_s, index()});
    EXPECT_TRUE(result.out.contains("indexed 0, unchanged 2, removed 0, unreadable 1\n"));

    // An upper-case query without the accent finds the category Société, so the search is expected
    // to ignore both case and accents. Each hit is one tab-separated line: name, category, type,
    // keywords and the envelope's path.
    result = catalogue({u"search"_s, u"SOCIETE"_s, u"--index"_s, index()});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(result.out, "Invoice\tSociété\t1\tinvoice billing\t" +
                              QFile::encodeName(templates()) + "/invoice.qvd\n");

    // "inv" is only the start of a word, so prefix matching is expected. In the JSON form, the
    // first highlight names the keywords field where the match was found.
    result = catalogue({u"search"_s, u"inv"_s, u"--json"_s, u"--index"_s, index()});
    ASSERT_EQ(result.exitCode, 0);
    const QJsonArray found = QJsonDocument::fromJson(result.out).array();
    ASSERT_EQ(found.size(), 1);
    const QJsonObject invoice = found.at(0).toObject();
    EXPECT_EQ(invoice.value(u"fileName"_s).toString(), u"Invoice"_s);
    EXPECT_EQ(invoice.value(u"documentType"_s).toInt(), 1);
    const QJsonArray highlights = invoice.value(u"highlights"_s).toArray();
    ASSERT_FALSE(highlights.isEmpty());
    EXPECT_EQ(highlights.at(0).toObject().value(u"field"_s).toString(), u"keywords"_s);

    // "o" alone could match more than one entry; --type 2 keeps only the Offer template, whose
    // type is 2.
    result = catalogue({u"search"_s, u"o"_s, u"--type"_s, u"2"_s, u"--index"_s, index()});
    EXPECT_TRUE(result.out.startsWith("Offer\t")) << result.out.constData();
    // An unbalanced quote, a NEAR( operator and a column prefix would be query syntax. Here they
    // must be searched as plain words, and the search must not fail.
    result = catalogue({u"search"_s, u"\"NEAR(*"_s, u"keywords:x"_s, u"--index"_s, index()});
    EXPECT_EQ(result.exitCode, 0) << "search syntax is taken as words: " << result.err.constData();

    // The list holds the two templates only: the unreadable text file has no entry.
    result = catalogue({u"list"_s, u"--json"_s, u"--index"_s, index()});
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(QJsonDocument::fromJson(result.out).array().size(), 2);
}

// Without --index, the index goes under HOME, because the fixture removes XDG_CACHE_HOME. The file
// is expected to be readable by the owner only, and so is its folder. A later list without --index
// must find the same index: one line for the one template.
TEST_F(CatalogueCommand, TheIndexIsInTheCacheFolderUnlessGiven)
{
    seal(u"a.qvd"_s, u"A"_s, u"C"_s, u"k"_s);
    const auto result = catalogue({u"index"_s, templates()});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    const QString cached = home() + u"/.cache/quarvel/catalogue.sqlite"_s;
    EXPECT_TRUE(QFileInfo::exists(cached));
    EXPECT_EQ(TestSupport::permissionBits(cached), 0600);
    EXPECT_EQ(TestSupport::permissionBits(QFileInfo(cached).path()), 0700);
    EXPECT_EQ(catalogue({u"list"_s}).out.count('\n'), 1);
}

TEST_F(CatalogueCommand, TellsWhatIsWrongWithTheCommandLine)
{
    // Usage mistakes exit with 2. A folder that does not exist exits with 1, because the command
    // line itself was well formed. Each message is looked for as a substring of standard error.
    const struct
    {
        const char *name;
        QStringList arguments;
        int exitCode;
        QByteArray message;
    } cases[] = {
        {"no subcommand", {}, 2, "catalogue: no subcommand given"},
        {"unknown subcommand", {u"find"_s}, 2, "unknown subcommand \"find\""},
        {"no folder", {u"index"_s}, 2, "expected DIR..."},
        {"missing folder", {u"index"_s, u"/nonexistent/templates"_s}, 1, "no such folder"},
        {"type not a number", {u"search"_s, u"x"_s, u"--type"_s, u"two"_s}, 2, "--type takes"},
        {"limit not positive", {u"search"_s, u"x"_s, u"--limit"_s, u"0"_s}, 2, "--limit takes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = catalogue(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.constData();
    }
    // Help for the subcommand goes to standard output with exit code 0 and shows the DIR... form
    // of index.
    const auto help = quarvel({u"help"_s, u"catalogue"_s});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("index DIR...")) << help.out.constData();
}

// On a read-only file system the index still answers searches, and a
// refresh says why it cannot write. The file system is a read-only bind
// mount in a mount namespace of the test's own.
TEST_F(CatalogueCommand, AReadOnlyIndexIsSearchedAndRefreshSaysWhy)
{
    // The probe runs `true` in a new private mount namespace. If that fails even as root, the
    // read-only bind mount below cannot be made either.
    if (::geteuid() != 0 ||
        TestSupport::run(u"unshare"_s, {u"-m"_s, u"--propagation"_s, u"private"_s, u"true"_s})
                .exitCode != 0)
        GTEST_SKIP() << "needs root and mount namespaces, for a read-only mount";
    // The first template is indexed while the folder can still be written. The second is sealed
    // afterwards, so the refresh on the read-only mount has a new entry to write and must fail.
    seal(u"a.qvd"_s, u"Alpha"_s, u"C"_s, u"alpha"_s);
    const QString folder = path(u"index"_s);
    const QString indexFile = folder + u"/catalogue.sqlite"_s;
    ASSERT_EQ(catalogue({u"index"_s, templates(), u"--index"_s, indexFile}).exitCode, 0);
    seal(u"b.qvd"_s, u"Bravo"_s, u"C"_s, u"bravo"_s);

    // The script runs inside the new namespace: $1 is the index folder, $2 the tool, $3 the index
    // file and $4 the templates. It exits with 90 only if the read-only bind mount fails, and
    // otherwise echoes each tool run's exit code to standard output. Private propagation keeps the
    // mount out of the test's own namespace.
    const QString script = uR"(mount --bind -o ro "$1" "$1" || exit 90
"$2" catalogue search alpha --index "$3"; echo "search=$?"
"$2" catalogue index "$4" --index "$3"; echo "index=$?")"_s;
    const auto result =
        TestSupport::run(u"unshare"_s,
                         {u"-m"_s, u"--propagation"_s, u"private"_s, u"sh"_s, u"-c"_s, script,
                          u"sh"_s, folder, QStringLiteral(QUARVEL_TOOL), indexFile, templates()},
                         QByteArray(), environment(CliRun{u"secret"_s, u"en"_s, QByteArray()}));
    // 90 would mean the mount failed, not the tool, so the expectations below would test nothing.
    ASSERT_NE(result.exitCode, 90) << result.err.constData();
    EXPECT_TRUE(result.out.contains("Alpha\tC\t1\talpha\t")) << result.out.constData();
    EXPECT_TRUE(result.out.contains("search=0"));
    EXPECT_TRUE(result.out.contains("index=1"));
    EXPECT_TRUE(result.err.contains("read-only file system")) << result.err.constData();
}

// Killed in the middle of indexing, the tool leaves an index that opens;
// the next run completes it.
TEST_F(CatalogueCommand, AKilledIndexingLeavesAnIndexTheNextRunCompletes)
{
    // 3000 templates make indexing last long enough for it to be killed partway. All of them share
    // one keyword and category.
    for (int i = 0; i < 3000; ++i)
        seal(u"t%1.qvd"_s.arg(i), u"T%1"_s.arg(i), u"C"_s, u"word"_s);
    QProcess indexing;
    indexing.setProcessEnvironment(environment(CliRun{u"secret"_s, u"en"_s, QByteArray()}));
    // The process is started directly rather than through TestSupport::run, because the test needs
    // its process ID to kill it while it runs.
    indexing.start(QStringLiteral(QUARVEL_TOOL),
                   {u"catalogue"_s, u"index"_s, templates(), u"--index"_s, index()});
    ASSERT_TRUE(indexing.waitForStarted());
    // Once some entries are in (the write-ahead log grows), the process goes.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return QFileInfo(index() + u"-wal"_s).size() > 64 * 1024; }, 30s));
    ::kill(pid_t(indexing.processId()), SIGKILL);
    indexing.waitForFinished();
    // A crash exit confirms the tool was killed by the signal and did not finish on its own first.
    EXPECT_EQ(indexing.exitStatus(), QProcess::CrashExit) << "it was still indexing";

    // The interrupted index must still open for list. Fewer than 3000 lines show that it really
    // was partial.
    auto listed = catalogue({u"list"_s, u"--index"_s, index()});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.constData();
    const qsizetype before = listed.out.count('\n');
    EXPECT_LT(before, 3000);

    // The second run must add what is missing, so that list shows every template.
    const auto again = catalogue({u"index"_s, templates(), u"--index"_s, index()});
    ASSERT_EQ(again.exitCode, 0) << again.err.constData();
    listed = catalogue({u"list"_s, u"--index"_s, index()});
    EXPECT_EQ(listed.out.count('\n'), 3000);
}

// A file the user cannot read is listed with the reason. The tool runs as
// the user nobody, from a copy of the build that nobody can reach.
TEST_F(CatalogueCommand, AFileThatCannotBeReadIsListedAsSuch)
{
    // Only root can switch to another user through setpriv.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to run the tool as another user";
    seal(u"open.qvd"_s, u"Open"_s, u"C"_s, u"open"_s);
    seal(u"closed.qvd"_s, u"Closed"_s, u"C"_s, u"closed"_s);
    // closed.qvd is left readable by its owner only, so the other user cannot read it; open.qvd is
    // made readable by everyone.
    ASSERT_EQ(::chmod(QFile::encodeName(path(u"templates/closed.qvd"_s)).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path(u"templates/open.qvd"_s)).constData(), 0644), 0);
    const QString shared = path(u"shared"_s);
    ASSERT_TRUE(QDir().mkpath(shared));
    // The other user must be able to enter these folders and write the index into the shared
    // folder.
    for (const QString &folder : {m_folder.path(), templates(), shared})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);

    // Copies the tool, lib and share/quarvel from the build root, keeping their paths relative to
    // it. The tool is then run from the copy, found by the same relative path.
    const QString root = QStringLiteral(QUARVEL_BUILD_ROOT);
    const ReachableCopy copy(root, {QDir(root).relativeFilePath(QStringLiteral(QUARVEL_TOOL)),
                                    u"lib"_s, u"share/quarvel"_s});
    ASSERT_TRUE(copy.isValid()) << qPrintable(copy.errorString());
    const QString tool = copy.filePath(QDir(root).relativeFilePath(QStringLiteral(QUARVEL_TOOL)));
    // setpriv sets the real and effective user and group to 65534 and drops supplementary groups
    // before starting the tool.
    const auto result = TestSupport::run(
        u"setpriv"_s,
        {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, tool, u"catalogue"_s,
         u"index"_s, templates(), u"--index"_s, shared + u"/catalogue.sqlite"_s},
        QByteArray(), environment(CliRun{u"secret"_s, u"en"_s, QByteArray()}));
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    // The unreadable template is listed with the permission error while the readable one is
    // indexed, and the run still exits with 0.
    EXPECT_TRUE(result.out.contains("unreadable: " + QFile::encodeName(templates()) +
                                    "/closed.qvd: permission denied"))
        << result.out.constData();
    EXPECT_TRUE(result.out.contains("indexed 1,")) << result.out.constData();
}

} // namespace
