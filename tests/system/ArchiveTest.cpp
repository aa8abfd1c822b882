// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "QtPrinters.h"
#include "RecordingTool.h"
#include "ScopedEnvironment.h"
#include "StandardErrorCapture.h"

#include <Quarvel/Authorization.h>
#include <Quarvel/private/ChildProcess.h>
#include <Quarvel/private/ExtractorLocation.h>
#include <Quarvel/private/StandardizedPath.h>
#include <Quarvel/System.h>
#include <Quarvel/TestAuthorizationBackend.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

TEST(StandardizedPath, ExpandsTildeAndCleansComponents)
{
    TestSupport::ScopedEnvironment environment;
    environment.set("HOME", u"/home/anne"_s);
    // "~" and "~/…" use HOME, and "~root" is looked up as a user. An unknown user's tilde is kept
    // as it is. In absolute paths, ".", ".." and repeated slashes collapse, and ".." at the root
    // stays there. A relative path loses "." and its trailing slash but keeps "..". A tilde that
    // is not first and an empty path are unchanged.
    const struct
    {
        QString path;
        QString standardized;
    } cases[] = {
        {u"~"_s, u"/home/anne"_s},
        {u"~/Téléchargements/./lettres//"_s, u"/home/anne/Téléchargements/lettres"_s},
        {u"~root/x"_s, u"/root/x"_s},
        {u"~nosuchuser-quarvel/x"_s, u"~nosuchuser-quarvel/x"_s},
        {u"/a/b/../c/"_s, u"/a/c"_s},
        {u"//a///b"_s, u"/a/b"_s},
        {u"/.."_s, u"/"_s},
        {u"/../../etc"_s, u"/etc"_s},
        {u"/"_s, u"/"_s},
        {u"a/./b/../c/"_s, u"a/b/../c"_s}, // relative: '..' may go through a link
        {u"./"_s, u"."_s},
        {u"a~/b"_s, u"a~/b"_s},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(standardizedPath(c.path), c.standardized);
    }
    // For another program, a relative path is taken from the current folder,
    // and so never looks like an option.
    EXPECT_EQ(standardizedAbsolutePath(u"-rf/../x"_s), QDir::currentPath() + u"/x"_s);
    // The tilde is expanded before the path is made absolute, and an empty path stays empty
    // instead of becoming the current folder.
    EXPECT_EQ(standardizedAbsolutePath(u"~/x"_s), u"/home/anne/x"_s);
    EXPECT_EQ(standardizedAbsolutePath(QString()), QString());
}

// Extraction with a stand-in extractor (the real one is a separate program):
// a script that records its arguments, checks whether the path to delete is
// still there when it starts, writes a file into the destination and exits
// with a chosen status.
class Extraction : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts with rights granted and an extractor that exits with 0.
        Authorization::setBackend(m_backend);
        m_backend->setAnswer(Authorization::Success);
        useExtractor(0);
    }
    void TearDown() override
    {
        // Resets the extractor location and the backend so later tests use the defaults.
        ExtractorLocation::setPath(QString());
        Authorization::setBackend(nullptr);
    }

    QString path(const QString &relative) const { return m_folder.filePath(relative); }

    // The stand-in extractor; it looks at `watched` when it starts.
    void useExtractor(int exitStatus, const QString &extra = QString())
    {
        // The script writes "present" or "absent" for the watched path into the file "watched". It
        // takes its last argument as the destination, creates it with member.txt, then runs the
        // extra shell text. A new tool replaces the previous one each time.
        m_extractor = std::make_unique<RecordingTool>(
            m_folder.path(), u"unrar"_s, exitStatus,
            uR"sh(if [ -e '%1' ]; then echo present; else echo absent; fi > '%2'
eval "destination=\${$#}"
mkdir -p "$destination" && echo extracted > "$destination/member.txt"
%3)sh"_s.arg(watched(), path(u"watched"_s), extra));
        ExtractorLocation::setPath(m_extractor->path());
    }
    QString watched() const { return path(u"old"_s); }
    // Trimming drops the newline echo wrote after "present" or "absent".
    QString watchedWhenStarted() const
    {
        return QString::fromUtf8(TestSupport::readAll(path(u"watched"_s))).trimmed();
    }
    QStringList expectedArguments(const QString &archive, const QString &destination) const
    {
        // The destination comes last, which is what the script's eval relies on to find it.
        return {u"x"_s, u"-av-"_s, u"-y"_s, u"-c-"_s, archive, u"*.*"_s, destination};
    }
    void makeWatched() const
    {
        // A nested file under the watched folder shows whether the deletion removed the whole
        // tree.
        QDir().mkpath(watched() + u"/inner"_s);
        TestSupport::writeAll(watched() + u"/inner/file"_s, "old");
    }

    // Held shared, so the fixture can inspect the same backend object that Authorization is given.
    std::shared_ptr<TestAuthorizationBackend> m_backend =
        std::make_shared<TestAuthorizationBackend>();
    QTemporaryDir m_folder;
    std::unique_ptr<RecordingTool> m_extractor;
};

TEST_F(Extraction, AsTheUserTheExtractorsStatusDecides)
{
    const QString destination = path(u"Téléchargements/lettres"_s);
    // Only status 0 counts as success. The extractor still runs and writes its member on failure,
    // and the trailing slash is dropped from the destination it receives.
    for (const int status : {0, 1, 3}) {
        SCOPED_TRACE(status);
        useExtractor(status);
        EXPECT_EQ(System::extractFile(path(u"a.rar"_s), destination + u"/"_s, QString()),
                  status == 0);
        EXPECT_EQ(m_extractor->arguments(), expectedArguments(path(u"a.rar"_s), destination));
        EXPECT_TRUE(QFile::exists(destination + u"/member.txt"_s));
    }
}

TEST_F(Extraction, WithRightsTheExtractorsStatusDecides)
{
    // A failed extraction is reported as such, with rights as without.
    AuthorizationRef reference = nullptr;
    // Getting rights once makes the single request counted below; each extraction then reuses this
    // reference.
    ASSERT_TRUE(System::getCurrentRights(&reference, m_extractor->path()));
    for (const int status : {0, 3}) {
        SCOPED_TRACE(status);
        useExtractor(status);
        EXPECT_EQ(System::extractFile(path(u"a.rar"_s), path(u"out"_s), QString(), reference),
                  status == 0);
        EXPECT_EQ(m_extractor->arguments(), expectedArguments(path(u"a.rar"_s), path(u"out"_s)));
    }
    // The reference passed in asked for nothing more and is still the caller's.
    EXPECT_EQ(m_backend->requests().size(), 1);
    EXPECT_EQ(m_backend->releases(), 0);
    // No path to delete: the extractor is the only program started.
    EXPECT_EQ(m_backend->launches().size(), 2);
    EXPECT_EQ(m_backend->launches().first().first(), m_extractor->path());
    Authorization::free(reference);
}

TEST_F(Extraction, TheDeletionIsDoneBeforeTheExtractorStarts)
{
    for (const bool privileged : {false, true}) {
        SCOPED_TRACE(privileged);
        // The watched folder is both the destination and the path to delete. The script seeing
        // "absent" shows the deletion finished before it started.
        makeWatched();
        const bool extracted =
            privileged ? System::extractFile(path(u"a.rar"_s), watched(), watched(), nullptr)
                       : System::extractFile(path(u"a.rar"_s), watched(), watched());
        EXPECT_TRUE(extracted);
        EXPECT_EQ(watchedWhenStarted(), u"absent"_s);
        EXPECT_FALSE(QFile::exists(watched() + u"/inner"_s));
        EXPECT_TRUE(QFile::exists(watched() + u"/member.txt"_s)) << "recreated by the extractor";
    }
    // The check of the archive, the deletion, the extraction.
    ASSERT_EQ(m_backend->launches().size(), 3);
    EXPECT_EQ(m_backend->launches().at(0).mid(1, 1), QStringList{u"t"_s});
    EXPECT_EQ(m_backend->launches().at(1), (QStringList{u"/bin/rm"_s, u"-rf"_s, watched()}));
}

TEST_F(Extraction, AnArchiveThatFailsItsCheckDeletesNothing)
{
    // A check exiting with 3 stops everything: the error reads as damage, the watched tree
    // survives, and the extractor's last call was the check.
    useExtractor(3);
    makeWatched();
    for (const bool privileged : {false, true}) {
        SCOPED_TRACE(privileged);
        const bool extracted =
            privileged ? System::extractFile(path(u"a.rar"_s), path(u"out"_s), watched(), nullptr)
                       : System::extractFile(path(u"a.rar"_s), path(u"out"_s), watched());
        EXPECT_FALSE(extracted);
        EXPECT_EQ(System::errorString(), u"the archive is damaged"_s);
        EXPECT_TRUE(QFile::exists(watched() + u"/inner/file"_s));
        EXPECT_EQ(m_extractor->arguments().value(0), u"t"_s);
    }
    // The single launch is the check; neither rm nor the extraction followed.
    ASSERT_EQ(m_backend->launches().size(), 1);
}

TEST_F(Extraction, PathsAreStandardizedAndPassedInUtf8)
{
    const QString home = path(u"home"_s);
    QDir().mkpath(home + u"/Ancien dossier/x"_s);
    TestSupport::ScopedEnvironment environment;
    environment.set("HOME", home);
    // The tilde, "./" and repeated slashes are resolved before the paths reach the extractor and
    // rm.
    EXPECT_TRUE(System::extractFile(u"~/./Reçus/archive.rar"_s, u"~/Téléchargements//"_s,
                                    u"~/Ancien dossier/"_s, nullptr));
    EXPECT_FALSE(QFile::exists(home + u"/Ancien dossier"_s)) << "the expanded path is deleted";
    EXPECT_EQ(m_extractor->arguments(),
              expectedArguments(home + u"/Reçus/archive.rar"_s, home + u"/Téléchargements"_s));
    EXPECT_EQ(m_backend->launches().value(1),
              (QStringList{u"/bin/rm"_s, u"-rf"_s, home + u"/Ancien dossier"_s}));

    // Relative paths mean the same to the programs as to the caller.
    const QString saved = QDir::currentPath();
    QDir::setCurrent(home);
    // Relative paths are resolved against the current folder at the time of the call, and
    // "sub/../out" collapses to "out".
    EXPECT_TRUE(System::extractFile(u"a.rar"_s, u"sub/../out"_s, QString()));
    QDir::setCurrent(saved);
    EXPECT_EQ(m_extractor->arguments(), expectedArguments(home + u"/a.rar"_s, home + u"/out"_s));
}

TEST_F(Extraction, RefusedRightsDeleteAndExtractNothing)
{
    makeWatched();
    // A cancelled dialog asks once, for the extractor, and frees the reference the call made for
    // itself. Nothing is launched or deleted.
    m_backend->setAnswer(Authorization::Canceled);
    EXPECT_FALSE(System::extractFile(path(u"a.rar"_s), path(u"out"_s), watched(), nullptr));
    EXPECT_EQ(m_backend->requests(), QStringList{m_extractor->path()});
    EXPECT_EQ(m_backend->releases(), 1) << "the reference made for the call is freed";
    EXPECT_TRUE(m_backend->launches().isEmpty());
    EXPECT_TRUE(QFile::exists(watched() + u"/inner/file"_s));
    EXPECT_FALSE(m_extractor->ran());
}

TEST_F(Extraction, AMissingExtractorDoesNothing)
{
    makeWatched();
    // A missing extractor fails both variants before any rights dialog and before any deletion.
    ExtractorLocation::setPath(path(u"no-such-extractor"_s));
    EXPECT_FALSE(System::extractFile(path(u"a.rar"_s), path(u"out"_s), watched()));
    EXPECT_FALSE(System::extractFile(path(u"a.rar"_s), path(u"out"_s), watched(), nullptr));
    EXPECT_TRUE(m_backend->requests().isEmpty()) << "no rights dialog";
    EXPECT_TRUE(QFile::exists(watched() + u"/inner/file"_s));
}

TEST_F(Extraction, AnEmptyPathToDeleteDeletesNothing)
{
    // "" must never become the current folder.
    const QString saved = QDir::currentPath();
    makeWatched();
    // With the current folder set to the watched folder, deleting "" taken as "." would remove the
    // watched tree.
    QDir::setCurrent(watched());
    EXPECT_TRUE(System::extractFile(path(u"a.rar"_s), path(u"out"_s), u""_s));
    EXPECT_TRUE(System::extractFile(path(u"a.rar"_s), path(u"out"_s), u""_s, nullptr));
    QDir::setCurrent(saved);
    EXPECT_TRUE(QFile::exists(watched() + u"/inner/file"_s));
    // The one launch is the extraction with rights; an empty path to delete starts neither check
    // nor rm.
    EXPECT_EQ(m_backend->launches().size(), 1);
    // No archive or no destination: nothing to run.
    EXPECT_FALSE(System::extractFile(QString(), path(u"out"_s), QString()));
    EXPECT_FALSE(System::extractFile(path(u"a.rar"_s), u""_s, QString(), nullptr));
}

// What the extractor writes on its standard error completes the reason and
// never reaches the application's, as the user and with rights; of a flood
// of messages only one line is kept.
TEST_F(Extraction, TheExtractorsOwnMessageCompletesTheReason)
{
    const QString skipped = u"unrar: ../x: skipped: the path leads outside the destination"_s;
    // The skipped message repeated 200000 times makes a flood.
    const QString flood = u"yes '%1' | head -n 200000"_s.arg(skipped);
    struct Case
    {
        const char *name;
        int status;
        QString messages; // shell text whose standard output goes to stderr
        QString expected;
    };
    // Statuses map to reasons: 3 damaged, 1 skipped members, 6 cannot be opened; others give a
    // generic reason with the number. The "unrar: " prefix is dropped and the first skipped line
    // is kept. Control and format characters become U+FFFD. A long message is cut to 199
    // characters plus an ellipsis.
    const Case cases[] = {
        {"silent", 3, QString(), u"the archive is damaged"_s},
        {"only skipped members: the first of them", 1,
         u"echo '%1'; echo 'unrar: ../y: skipped: an absolute path'"_s.arg(skipped),
         u"some members were skipped as unsafe: ../x: skipped: the path leads outside the "
         u"destination"_s},
        {"the damage after a flood of skipped members", 3,
         flood + u"; echo; echo 'unrar: a.txt: checksum error; the file was removed'"_s,
         u"the archive is damaged: a.txt: checksum error; the file was removed"_s},
        {"a flood of skipped members", 1, flood,
         u"some members were skipped as unsafe: ../x: skipped: the path leads outside the "
         u"destination"_s},
        {"a last message without its newline", 6,
         u"printf 'unrar: cannot open a.rar: Permission denied'"_s,
         u"the archive cannot be opened: cannot open a.rar: Permission denied"_s},
        {"not from the extractor", 127, u"echo 'Error executing command: Not authorized'"_s,
         u"the extractor failed with status 127: Error executing command: Not authorized"_s},
        {"control and format characters", 3,
         uR"(printf 'unrar: \033[31mred\342\200\256fdp.exe\r: checksum error\n')"_s,
         u"the archive is damaged: \uFFFD[31mred\uFFFDfdp.exe\uFFFD: checksum error"_s},
        {"a message longer than a line is kept", 3,
         u"printf 'unrar: %s: checksum error\\n' \"$(yes é | head -n 50000 | tr -d '\\n')\""_s,
         u"the archive is damaged: "_s + QString(199, u'é') + u'…'},
    };
    for (const Case &row : cases) {
        // Grouping sends all the case's output to standard error; ":" stands in when there are no
        // messages.
        useExtractor(row.status,
                     u"{ %1; } >&2"_s.arg(row.messages.isEmpty() ? u":"_s : row.messages));
        for (const bool privileged : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (privileged ? " with rights" : " as the user"));
            // Captures this process's standard error, so the check below proves none of the
            // extractor's text leaked there.
            StandardErrorCapture standardError;
            ASSERT_TRUE(standardError.isCapturing());
            const bool extracted =
                privileged
                    ? System::extractFile(path(u"a.rar"_s), path(u"out"_s), QString(), nullptr)
                    : System::extractFile(path(u"a.rar"_s), path(u"out"_s), QString());
            const QByteArray written = standardError.text();
            EXPECT_FALSE(extracted);
            EXPECT_EQ(System::errorString(), row.expected);
            EXPECT_EQ(written, QByteArray());
        }
    }
}

// The privileged variant waits for its own children by their process ids: a
// child of the application's that ends meanwhile neither cuts the wait short
// nor is collected behind the application's back.
TEST_F(Extraction, WaitsForItsOwnChildrenOnly)
{
    // The extractor sleeps half a second, so the other child, which exits with 4, has time to end
    // while the extraction waits.
    useExtractor(0, u"sleep 0.5"_s);
    const RecordingTool other(m_folder.path(), u"other"_s, 4);
    const std::optional<qint64> otherPid = ChildProcess::spawn(other.path(), {});
    ASSERT_TRUE(otherPid.has_value());

    makeWatched();
    EXPECT_TRUE(System::extractFile(path(u"a.rar"_s), path(u"out"_s), watched(), nullptr));
    EXPECT_TRUE(m_extractor->ran()) << "the extractor had ended";
    // Getting status 4 back here shows the extraction did not collect this child.
    EXPECT_EQ(ChildProcess::wait(*otherPid), 4) << "the other child is still the caller's";
}

} // namespace

namespace {

// The automatic backend: CI runs as root, where rights need no dialog and
// both programs run as plain children with root's rights.
TEST_F(Extraction, AsRootWithTheAutomaticBackend)
{
    // Skipped unless the effective user is root.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root: a desktop user would be asked for a password";
    // With no test backend set, the automatic backend is used. The extractor runs as user 0, after
    // the deletion, and its status 9 makes the second call fail.
    Authorization::setBackend(nullptr);
    makeWatched();
    EXPECT_TRUE(System::extractFile(path(u"a.rar"_s), path(u"out"_s), watched(), nullptr));
    EXPECT_EQ(m_extractor->userId(), u"0"_s);
    EXPECT_EQ(watchedWhenStarted(), u"absent"_s);
    useExtractor(9);
    EXPECT_FALSE(System::extractFile(path(u"a.rar"_s), path(u"out"_s), QString(), nullptr));
}

} // namespace
