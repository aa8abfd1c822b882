// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
//
// The extractor run by root (as the privileged extraction runs it) into a
// folder that another local user owns and changes while it runs. These tests
// need root, to make that other user ("nobody"); they are skipped otherwise.
// The extractor they run is a copy that the other user can reach wherever
// the build tree is.
#include "QtPrinters.h"
#include "ReachableCopy.h"
#include "UnrarFixture.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QElapsedTimer>

#include <memory>

namespace {

constexpr uid_t kOtherUser = 65534; // nobody
constexpr gid_t kOtherGroup = 65534;

class OtherUserTest : public UnrarFixture
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root, to act as another user";
        UnrarFixture::SetUp();
        // The other user may go through the sandbox; "outside" stays root's.
        ASSERT_EQ(::chmod(encoded(root()).constData(), 0755), 0);
        const QString root = QStringLiteral(QUARVEL_BUILD_ROOT);
        m_copy = std::make_unique<ReachableCopy>(
            root, QStringList{QDir(root).relativeFilePath(QStringLiteral(QUARVEL_UNRAR))});
        ASSERT_TRUE(m_copy->isValid()) << qPrintable(m_copy->errorString());
        m_extractor = m_copy->filePath(QDir(root).relativeFilePath(QStringLiteral(QUARVEL_UNRAR)));
    }

    std::unique_ptr<ReachableCopy> m_copy;

    static QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

    // A folder of the other user's.
    void makeTheirs(const QString &folder) const
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chown(encoded(folder).constData(), kOtherUser, kOtherGroup), 0);
    }

    // A symbolic link of the other user's.
    void linkOfTheirs(const QString &target, const QString &link) const
    {
        ASSERT_TRUE(QFile::link(target, link));
        ASSERT_EQ(::lchown(encoded(link).constData(), kOtherUser, kOtherGroup), 0);
    }

    // Runs `loop` as the other user in a child process until stopped.
    pid_t startAsOtherUser(const std::function<void()> &loop) const
    {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgroups(0, nullptr) != 0 ||
                ::setresgid(kOtherGroup, kOtherGroup, kOtherGroup) != 0 ||
                ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0)
                ::_exit(1);
            loop();
            ::_exit(0);
        }
        return child;
    }

    static void stop(pid_t child)
    {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
};

// A destination that is a link, or goes through one, that someone else can
// change is not followed as root; one that only root can change is.
TEST_F(OtherUserTest, FollowsOnlyLinksNoOtherUserCanChange)
{
    const QString source = writeArchive(u"a.tar"_s, u"tar"_s, {file(u"planted.txt"_s, u"x"_s)});
    makeTheirs(path(u"home"_s));
    linkOfTheirs(u"../outside"_s, path(u"home/dest"_s));
    linkOfTheirs(u"../outside"_s, path(u"home/sub"_s));
    const QStringList untouched = outsideDestination();

    for (const QString &into : {path(u"home/dest"_s), path(u"home/sub/deeper"_s)}) {
        const auto result = extract(source, into);
        EXPECT_EQ(result.exitCode, 9) << qPrintable(into) << result.err.constData();
        EXPECT_TRUE(result.err.contains("symbolic link")) << result.err.constData();
    }
    EXPECT_EQ(outsideDestination(), untouched);

    // The sandbox is root's alone: its links are followed.
    ASSERT_TRUE(QFile::link(u"dest"_s, path(u"roots-link"_s)));
    const auto result = extract(source, path(u"roots-link"_s));
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(destinationContent(), QStringList{u"planted.txt"_s});

    // Run as the other user, the extractor follows that user's own links.
    makeTheirs(path(u"home/real"_s));
    linkOfTheirs(u"real"_s, path(u"home/mine"_s));
    const auto asThem = extract(source, path(u"home/mine"_s), [] {
        if (::setgroups(0, nullptr) != 0 ||
            ::setresgid(kOtherGroup, kOtherGroup, kOtherGroup) != 0 ||
            ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0)
            ::_exit(100);
    });
    EXPECT_EQ(asThem.exitCode, 0) << asThem.err.constData();
    EXPECT_EQ(destinationContent(path(u"home/real"_s)), QStringList{u"planted.txt"_s});
}

// While root extracts 2 000 files under "a/", the owner of the destination
// swaps "a" for a link to a folder of root's, over and over. Whichever way
// each member goes, nothing lands or changes outside the destination.
TEST_F(OtherUserTest, ALinkSwappedInWhileExtractingIsNeverFollowed)
{
    QJsonArray members;
    for (int i = 0; i < 2000; ++i)
        members.append(file(u"a/%1.txt"_s.arg(i, 4, 10, QLatin1Char('0')), u"x"_s));
    const QString source = writeArchive(u"many.tar"_s, u"tar"_s, members);
    makeTheirs(destination());
    makeTheirs(inDestination(u"a"_s));
    linkOfTheirs(u"../outside"_s, inDestination(u"swap"_s));
    const QByteArray a = encoded(inDestination(u"a"_s));
    const QByteArray swap = encoded(inDestination(u"swap"_s));
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, swap.constData(), RENAME_EXCHANGE) != 0)
        GTEST_SKIP() << "the file system cannot exchange names";
    ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, swap.constData(), RENAME_EXCHANGE);
    const QStringList untouched = outsideDestination();

    const pid_t swapper = startAsOtherUser([&] {
        // Bounded, should the test stop before it does.
        ::alarm(60);
        for (;;)
            ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, swap.constData(), RENAME_EXCHANGE);
    });
    ASSERT_GT(swapper, 0);
    // A few runs, a few seconds at most, for the swaps to meet each moment
    // of the extraction.
    QElapsedTimer clock;
    clock.start();
    for (int run = 0; run < 20 && clock.elapsed() < 2000; ++run) {
        const auto result = extract(source, destination());
        EXPECT_NE(result.exitCode, -1) << result.err.constData();
        if (outsideDestination() != untouched)
            break;
    }
    stop(swapper);

    EXPECT_EQ(outsideDestination(), untouched);
    EXPECT_EQ(QDir(outside(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"keep.txt"_s});
}

} // namespace
