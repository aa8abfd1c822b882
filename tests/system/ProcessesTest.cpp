// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "QtPrinters.h"
#include "RecordingTool.h"

#include <Quarvel/Authorization.h>
#include <Quarvel/System.h>
#include <Quarvel/TestAuthorizationBackend.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Children of this process that have ended but were never collected.
QStringList zombieChildren()
{
    QStringList zombies;
    // A zombie is reported only when its parent field is this test process.
    const QString parent = QString::number(getpid());
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString stat =
            QString::fromLatin1(TestSupport::readAll(u"/proc/"_s + entry + u"/stat"_s));
        // The command name in parentheses may itself hold spaces or ')', so parsing restarts two
        // characters after the last ')', where the state letter comes first and the parent process
        // id second. Entries that do not yield at least those two fields are skipped.
        const QStringList fields = stat.mid(stat.lastIndexOf(u')') + 2).split(u' ');
        if (fields.size() > 1 && fields.at(0) == u"Z"_s && fields.at(1) == parent)
            zombies.append(entry);
    }
    return zombies;
}

bool waitUntilNoZombies()
{
    // Polls for up to five seconds, giving the launcher time to collect a child after it exits.
    return TestSupport::waitUntil([] { return zombieChildren().isEmpty(); }, 5s);
}

QByteArray bundleInfo(const QString &executable)
{
    // A minimal Info.plist whose only key names the bundle's executable.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\"><dict><key>CFBundleExecutable</key><string>" +
           executable.toUtf8() + "</string></dict></plist>\n";
}

// Privileged launches go through the test backend, which starts programs as
// the current user and records what it was asked.
class Processes : public ::testing::Test
{
protected:
    // Each test starts with the fixture's backend installed and ends with none, so no backend
    // outlives its test.
    void SetUp() override { Authorization::setBackend(m_backend); }
    void TearDown() override { Authorization::setBackend(nullptr); }

    // The backend records requests, interaction flags, launches and releases; each test sets its
    // answer before rights are asked for.
    std::shared_ptr<TestAuthorizationBackend> m_backend =
        std::make_shared<TestAuthorizationBackend>();
    // A folder for this test's recording tools and bundles, removed along with the fixture.
    QTemporaryDir m_folder;
};

TEST_F(Processes, GetCurrentRightsAsksOnceWithTheToolAndHandsTheReferenceOver)
{
    // A fresh backend for each answer keeps the requests and releases recorded in one pass out of
    // the next.
    for (const Authorization::Status answer : {Authorization::Success, Authorization::Canceled}) {
        auto backend = std::make_shared<TestAuthorizationBackend>();
        backend->setAnswer(answer);
        Authorization::setBackend(backend);
        AuthorizationRef reference = nullptr;
        EXPECT_EQ(System::getCurrentRights(&reference, u"/usr/sbin/outil"_s),
                  answer == Authorization::Success);
        // Exactly one request, for the tool path given, with user interaction allowed.
        EXPECT_EQ(backend->requests(), QStringList{u"/usr/sbin/outil"_s});
        EXPECT_EQ(backend->interactionAllowed(), QList<bool>{true});
        // Granted or not, the reference is the caller's to free.
        ASSERT_NE(reference, nullptr);
        // getCurrentRights releases nothing itself; the single release comes from
        // Authorization::free.
        EXPECT_EQ(backend->releases(), 0);
        Authorization::free(reference);
        EXPECT_EQ(backend->releases(), 1);
    }
    // A null out-pointer makes the call fail.
    EXPECT_FALSE(System::getCurrentRights(nullptr, u"/bin/true"_s));
}

TEST_F(Processes, WithoutAReferenceRightsAreAskedForOnceAndTheirReferenceFreed)
{
    const RecordingTool tool(m_folder.path(), u"tool"_s);
    m_backend->setAnswer(Authorization::Success);
    // With a null reference, executeTool asks for rights itself and also frees that reference: one
    // request and one release. The non-ASCII argument must arrive unchanged.
    EXPECT_TRUE(System::executeTool(tool.path(), nullptr, {u"Téléchargements"_s}));
    EXPECT_EQ(m_backend->requests(), QStringList{tool.path()});
    EXPECT_EQ(m_backend->releases(), 1);
    ASSERT_TRUE(tool.waitUntilRan());
    EXPECT_EQ(tool.arguments(), QStringList{u"Téléchargements"_s});
}

TEST_F(Processes, ACancelledRequestStartsNothing)
{
    const RecordingTool tool(m_folder.path(), u"tool"_s);
    m_backend->setAnswer(Authorization::Canceled);
    // A refused request returns false and launches nothing, and the reference it made is still
    // released.
    EXPECT_FALSE(System::executeTool(tool.path(), nullptr, {u"x"_s}));
    EXPECT_EQ(m_backend->requests().size(), 1);
    EXPECT_TRUE(m_backend->launches().isEmpty());
    EXPECT_EQ(m_backend->releases(), 1);
}

TEST_F(Processes, AReferencePassedInAsksForNothingAndStaysTheCallers)
{
    const RecordingTool tool(m_folder.path(), u"tool"_s);
    m_backend->setAnswer(Authorization::Success);
    AuthorizationRef reference = nullptr;
    ASSERT_TRUE(System::getCurrentRights(&reference, tool.path()));
    // Requests made while getting the reference are counted here, so any later request would show
    // as a difference.
    const qsizetype requests = m_backend->requests().size();

    // Both launches reuse the caller's reference: no new request and no release, and the caller
    // frees it at the end.
    EXPECT_TRUE(System::executeTool(tool.path(), reference, {u"a"_s}));
    EXPECT_TRUE(System::executeTool(tool.path(), reference, {u"b"_s}));
    EXPECT_EQ(m_backend->requests().size(), requests);
    EXPECT_EQ(m_backend->releases(), 0);
    EXPECT_EQ(m_backend->launches().size(), 2);
    Authorization::free(reference);
}

TEST_F(Processes, APrivilegedLaunchPassesAtMost255Arguments)
{
    const RecordingTool tool(m_folder.path(), u"tool"_s);
    m_backend->setAnswer(Authorization::Success);
    QStringList many;
    // The strings "1" to "300" make the cut easy to see: only "1" to "255" may be passed.
    for (int i = 1; i <= 300; ++i)
        many.append(QString::number(i));
    const struct
    {
        QStringList given;
        QStringList passed;
    } cases[] = {
        {many, many.mid(0, 255)},
        {QStringList(), QStringList()},
        {{u"/home/user/Téléchargements"_s, u"日本"_s},
         {u"/home/user/Téléchargements"_s, u"日本"_s}},
    };
    for (const auto &c : cases) {
        // Called before each launch so that the record checked afterwards belongs to this launch.
        tool.forget();
        EXPECT_TRUE(System::executeTool(tool.path(), nullptr, c.given));
        // The backend sees the tool path followed by the arguments; with an empty list it sees
        // only the path.
        EXPECT_EQ(m_backend->launches().last(), QStringList{tool.path()} + c.passed);
        ASSERT_TRUE(tool.waitUntilRan());
        EXPECT_EQ(tool.arguments(), c.passed);
    }
}

TEST_F(Processes, ALaunchAsTheUserLeavesNoZombie)
{
    const RecordingTool tool(m_folder.path(), u"tool"_s, 2);
    // With only a path, executeTool starts the tool as the current user, so its recorded user id
    // must equal getuid().
    EXPECT_TRUE(System::executeTool(tool.path()));
    ASSERT_TRUE(tool.waitUntilRan());
    EXPECT_TRUE(tool.arguments().isEmpty());
    EXPECT_EQ(tool.userId(), QString::number(getuid()));
    EXPECT_TRUE(waitUntilNoZombies()) << zombieChildren().join(u' ').toStdString();

    tool.forget();
    m_backend->setAnswer(Authorization::Success);
    // The privileged form, with a null reference and no arguments, must also leave no uncollected
    // child.
    EXPECT_TRUE(System::executeTool(tool.path(), nullptr, {}));
    ASSERT_TRUE(tool.waitUntilRan());
    EXPECT_TRUE(waitUntilNoZombies()) << zombieChildren().join(u' ').toStdString();

    // A missing program and an empty path both fail.
    EXPECT_FALSE(System::executeTool(m_folder.filePath(u"missing"_s)));
    EXPECT_FALSE(System::executeTool(QString()));
}

TEST_F(Processes, ApplicationsStartThroughTheirBundlesExecutable)
{
    // A bundle laid out as Contents/Info.plist naming "lettres", with the recording tool at
    // Contents/MacOS/lettres.
    const QString bundle = m_folder.filePath(u"Lettres.app"_s);
    QDir().mkpath(bundle + u"/Contents/MacOS"_s);
    TestSupport::writeAll(bundle + u"/Contents/Info.plist"_s, bundleInfo(u"lettres"_s));
    const RecordingTool tool(bundle + u"/Contents/MacOS"_s, u"lettres"_s);
    m_backend->setAnswer(Authorization::Success);

    // Without a reference argument the app starts as the user; with nullptr it goes through the
    // backend.
    EXPECT_TRUE(System::executeApp(bundle, {u"--open"_s}));
    ASSERT_TRUE(tool.waitUntilRan());
    EXPECT_EQ(tool.arguments(), QStringList{u"--open"_s});
    tool.forget();
    EXPECT_TRUE(System::executeApp(bundle, nullptr, {u"--admin"_s}));
    // The rights request names the executable inside the bundle, not the bundle folder.
    EXPECT_EQ(m_backend->requests(), QStringList{tool.path()});
    ASSERT_TRUE(tool.waitUntilRan());
    EXPECT_EQ(tool.arguments(), QStringList{u"--admin"_s});

    // No bundle, or one that names no executable: no launch, no dialog.
    const QString empty = m_folder.filePath(u"Empty.app"_s);
    QDir().mkpath(empty + u"/Contents"_s);
    TestSupport::writeAll(empty + u"/Contents/Info.plist"_s,
                          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>");
    // Three non-bundles: an Info.plist with no executable key, a path that does not exist, and the
    // executable file itself.
    for (const QString &path : {empty, m_folder.filePath(u"missing.app"_s), tool.path()}) {
        EXPECT_FALSE(System::executeApp(path, {}));
        EXPECT_FALSE(System::executeApp(path, nullptr, {}));
    }
    // The counts still match the single privileged launch above, so none of the failures asked for
    // rights or launched anything.
    EXPECT_EQ(m_backend->requests().size(), 1);
    EXPECT_EQ(m_backend->launches().size(), 1);
}

} // namespace
