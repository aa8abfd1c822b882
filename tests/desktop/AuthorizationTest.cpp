// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "QtPrinters.h"
#include "RecordingTool.h"
#include <Quarvel/private/AuthorizationBackends.h>
#include <Quarvel/private/ChildProcess.h>
#include <Quarvel/private/PolkitBackend.h>

#include <Quarvel/Authorization.h>
#include <Quarvel/HeldRights.h>
#include <Quarvel/TestAuthorizationBackend.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// An interactive request that also extends and pre-authorizes rights; most tests use it, and the
// first cases check that its InteractionAllowed reaches the backend.
constexpr Authorization::Flags kRequestFlags =
    Authorization::InteractionAllowed | Authorization::ExtendRights | Authorization::PreAuthorize;

// Each test chooses the test backend and leaves the automatic choice behind.
class AuthorizationTest : public ::testing::Test
{
protected:
    void SetUp() override { Authorization::setBackend(m_backend); }
    // TearDown runs even after a failed assertion, so a backend set by one test, including the
    // extra ones some tests install, never reaches the next.
    void TearDown() override { Authorization::setBackend(nullptr); }

    // Uses EXPECT rather than ASSERT because GoogleTest's fatal assertions only work in functions
    // returning void; the caller frees the returned reference, and the backend has seen one
    // request by then.
    AuthorizationRef grantedReference()
    {
        m_backend->setAnswer(Authorization::Success);
        AuthorizationRef reference = nullptr;
        EXPECT_EQ(Authorization::create(&reference, kRequestFlags), Authorization::Success);
        EXPECT_EQ(Authorization::copyRights(reference, u"/usr/bin/tool"_s, kRequestFlags),
                  Authorization::Success);
        return reference;
    }

    // Shared with Authorization, and kept here so tests can read back the requests, launches and
    // releases it recorded.
    std::shared_ptr<TestAuthorizationBackend> m_backend =
        std::make_shared<TestAuthorizationBackend>();
    QTemporaryDir m_folder;
};

TEST_F(AuthorizationTest, EachRequestCarriesTheToolAndTheBackendsAnswer)
{
    const struct
    {
        Authorization::Status answer;
        Authorization::Flags flags;
    } cases[] = {
        {Authorization::Success, kRequestFlags},
        {Authorization::Denied, kRequestFlags},
        {Authorization::Canceled, kRequestFlags},
        {Authorization::InteractionNotAllowed, Authorization::Defaults},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        // A fresh backend per case, so its requests and releases start from none.
        auto backend = std::make_shared<TestAuthorizationBackend>();
        Authorization::setBackend(backend);
        backend->setAnswer(c.answer);
        AuthorizationRef reference = nullptr;
        ASSERT_EQ(Authorization::create(&reference, c.flags), Authorization::Success);
        ASSERT_NE(reference, nullptr);
        EXPECT_TRUE(backend->requests().isEmpty()) << "creating a reference asks for nothing";
        // The path holds a space and non-ASCII letters, and must reach the backend unchanged; the
        // call returns the backend's answer as it is.
        EXPECT_EQ(Authorization::copyRights(reference, u"/opt/Outil été/tool"_s, c.flags),
                  c.answer);
        EXPECT_EQ(backend->requests(), QStringList{u"/opt/Outil été/tool"_s});
        // One entry per request, true only when the flags allowed interaction: false for the
        // Defaults case.
        EXPECT_EQ(backend->interactionAllowed(),
                  QList<bool>{c.flags.testFlag(Authorization::InteractionAllowed)});
        EXPECT_EQ(Authorization::free(reference), Authorization::Success);
        EXPECT_EQ(backend->releases(), 1);
    }
}

TEST_F(AuthorizationTest, AGrantedReferenceDoesNotAskAgain)
{
    AuthorizationRef reference = grantedReference();
    // The reference already holds the right, so even a null tool path succeeds without a second
    // request.
    EXPECT_EQ(Authorization::copyRights(reference, QString(), kRequestFlags),
              Authorization::Success);
    EXPECT_EQ(m_backend->requests().size(), 1);
    Authorization::free(reference);
}

TEST_F(AuthorizationTest, ARefusedReferenceLaunchesNothing)
{
    m_backend->setAnswer(Authorization::Canceled);
    AuthorizationRef reference = nullptr;
    ASSERT_EQ(Authorization::create(&reference), Authorization::Success);
    EXPECT_EQ(Authorization::copyRights(reference, u"/bin/true"_s, kRequestFlags),
              Authorization::Canceled);
    qint64 pid = -1;
    // A canceled right gives Denied here, not Canceled, and leaves pid as it was.
    EXPECT_EQ(Authorization::executeWithPrivileges(reference, u"/bin/true"_s, {}, &pid),
              Authorization::Denied);
    EXPECT_EQ(pid, -1);
    EXPECT_TRUE(m_backend->launches().isEmpty());
    Authorization::free(reference);
}

TEST_F(AuthorizationTest, ALaunchIsAChildThatTheCallerWaitsFor)
{
    // The recording tool exits with status 7, which ChildProcess::wait must hand back.
    const RecordingTool tool(m_folder.path(), u"tool"_s, 7);
    AuthorizationRef reference = grantedReference();
    const QStringList arguments{u"-rf"_s, u"/home/user/Téléchargements"_s, u"two words"_s};
    qint64 pid = 0;
    ASSERT_EQ(Authorization::executeWithPrivileges(reference, tool.path(), arguments, &pid),
              Authorization::Success);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(ChildProcess::wait(pid), 7);
    EXPECT_EQ(tool.arguments(), arguments);
    // The backend sees the launch as one list: the tool path, then the arguments.
    EXPECT_EQ(m_backend->launches(), QList<QStringList>{QStringList{tool.path()} + arguments});
    Authorization::free(reference);
}

TEST_F(AuthorizationTest, AMissingToolIsAnExecuteFailure)
{
    AuthorizationRef reference = grantedReference();
    // A path that does not exist reports ToolExecuteFailure rather than Success or Denied.
    EXPECT_EQ(Authorization::executeWithPrivileges(reference, m_folder.filePath(u"missing"_s), {}),
              Authorization::ToolExecuteFailure);
    Authorization::free(reference);
}

TEST_F(AuthorizationTest, NullReferences)
{
    EXPECT_EQ(Authorization::create(nullptr), Authorization::InvalidReference);
    EXPECT_EQ(Authorization::copyRights(nullptr, QString(), kRequestFlags),
              Authorization::InvalidReference);
    EXPECT_EQ(Authorization::executeWithPrivileges(nullptr, u"/bin/true"_s, {}),
              Authorization::InvalidReference);
    // Freeing a null reference succeeds and releases nothing.
    EXPECT_EQ(Authorization::free(nullptr), Authorization::Success);
    EXPECT_TRUE(m_backend->requests().isEmpty());
    EXPECT_EQ(m_backend->releases(), 0);
}

TEST_F(AuthorizationTest, AReferenceKeepsTheBackendItWasCreatedWith)
{
    AuthorizationRef reference = nullptr;
    ASSERT_EQ(Authorization::create(&reference), Authorization::Success);
    auto later = std::make_shared<TestAuthorizationBackend>();
    // Installing another backend after creation does not redirect the existing reference: its
    // request and release still go to the first.
    Authorization::setBackend(later);
    Authorization::copyRights(reference, QString(), kRequestFlags);
    EXPECT_EQ(m_backend->requests().size(), 1);
    EXPECT_TRUE(later->requests().isEmpty());
    Authorization::free(reference);
    EXPECT_EQ(m_backend->releases(), 1);
    EXPECT_EQ(later->releases(), 0);
}

TEST_F(AuthorizationTest, AHeldRequestIsFreedWhenTheHolderGoes)
{
    for (const Authorization::Status answer : {Authorization::Success, Authorization::Canceled}) {
        SCOPED_TRACE(answer);
        auto backend = std::make_shared<TestAuthorizationBackend>();
        Authorization::setBackend(backend);
        backend->setAnswer(answer);
        {
            const HeldRights rights = HeldRights::request(u"/usr/bin/tool"_s);
            EXPECT_EQ(rights.status(), answer);
            EXPECT_EQ(rights.isUsable(), answer == Authorization::Success);
            // Even a canceled request leaves a reference to free, which is why the release count
            // reaches one for each answer.
            EXPECT_NE(rights.reference(), nullptr);
            EXPECT_EQ(backend->requests(), QStringList{u"/usr/bin/tool"_s});
            // request asks with interaction allowed, as the backend records.
            EXPECT_EQ(backend->interactionAllowed(), QList<bool>{true});
            EXPECT_EQ(backend->releases(), 0);
        }
        EXPECT_EQ(backend->releases(), 1);
    }
}

TEST_F(AuthorizationTest, ABorrowedReferenceStaysTheCallers)
{
    AuthorizationRef given = grantedReference();
    {
        const HeldRights rights = HeldRights::borrowOrRequest(given, u"/usr/bin/other"_s);
        EXPECT_TRUE(rights.isUsable());
        // The borrowed reference is the caller's own, so leaving the scope frees nothing; the
        // caller frees it just below.
        EXPECT_EQ(rights.reference(), given);
    }
    EXPECT_EQ(m_backend->requests().size(), 1) << "borrowing asks for nothing";
    EXPECT_EQ(m_backend->releases(), 0);
    Authorization::free(given);

    // Without a reference to borrow, the right is asked for the tool.
    {
        const HeldRights rights = HeldRights::borrowOrRequest(nullptr, u"/usr/bin/other"_s);
        EXPECT_TRUE(rights.isUsable());
        EXPECT_EQ(m_backend->requests().last(), u"/usr/bin/other"_s);
    }
    // Two releases: one from freeing the borrowed reference by hand, one when the second holder
    // went.
    EXPECT_EQ(m_backend->releases(), 2);
}

TEST_F(AuthorizationTest, AHeldReferenceIsFreedExactlyOnce)
{
    m_backend->setAnswer(Authorization::Success);
    const HeldRights nothing;
    EXPECT_EQ(nothing.reference(), nullptr);
    // An empty holder reports InvalidReference as its status.
    EXPECT_EQ(nothing.status(), Authorization::InvalidReference);

    // Moved: the new holder frees it, the old one holds nothing.
    HeldRights first = HeldRights::request(QString());
    const AuthorizationRef reference = first.reference();
    // After the move the old holder is empty, so only the new one frees the reference.
    HeldRights second(std::move(first));
    EXPECT_EQ(first.reference(), nullptr);
    EXPECT_FALSE(first.isUsable());
    EXPECT_EQ(second.reference(), reference);
    EXPECT_TRUE(second.isUsable());

    // Assigned over: the reference held before is freed at once.
    second = HeldRights::request(QString());
    EXPECT_EQ(m_backend->releases(), 1);
    second.reset();
    EXPECT_EQ(m_backend->releases(), 2);
    EXPECT_EQ(second.reference(), nullptr);
    second.reset();
    EXPECT_EQ(m_backend->releases(), 2);

    // Released: the caller frees it.
    HeldRights handedOver = HeldRights::request(QString());
    // release hands ownership to the caller: reset afterwards frees nothing, and only the explicit
    // free brings releases to 3.
    const AuthorizationRef released = handedOver.release();
    EXPECT_NE(released, nullptr);
    EXPECT_EQ(handedOver.reference(), nullptr);
    handedOver.reset();
    EXPECT_EQ(m_backend->releases(), 2);
    Authorization::free(released);
    EXPECT_EQ(m_backend->releases(), 3);
}

TEST(AuthorizationBackends, TheAutomaticChoiceFollowsTheEffectiveUser)
{
    const std::shared_ptr<AuthorizationBackend> backend = AuthorizationBackends::automatic();
    // An effective user id of 0 must give RootBackend; any other gives PolkitBackend.
    if (geteuid() == 0)
        EXPECT_NE(dynamic_cast<AuthorizationBackends::RootBackend *>(backend.get()), nullptr);
    else
        EXPECT_NE(dynamic_cast<PolkitBackend *>(backend.get()), nullptr);
}

// Real launches with administrator rights: the suite runs as root in CI.
TEST(RootBackend, LaunchesAsRootAndHandsOverTheChild)
{
    // Skipped rather than failed when not running as root.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root: the root backend refuses everyone else";
    QTemporaryDir folder;
    const RecordingTool tool(folder.path(), u"tool"_s, 3);
    AuthorizationBackends::RootBackend backend;
    EXPECT_EQ(backend.obtainAdminRight(tool.path(), false), Authorization::Success);
    qint64 pid = 0;
    // The tool exits with 3, and its recorded user id shows it ran as root (id 0).
    ASSERT_EQ(backend.launch(tool.path(), {u"x"_s, u"Été"_s}, &pid, -1), Authorization::Success);
    EXPECT_EQ(ChildProcess::wait(pid), 3);
    EXPECT_EQ(tool.userId(), u"0"_s);
    EXPECT_EQ(tool.arguments(), (QStringList{u"x"_s, u"Été"_s}));
    // A missing tool is reported as ToolExecuteFailure here too, directly from the backend.
    EXPECT_EQ(backend.launch(folder.filePath(u"missing"_s), {}, &pid, -1),
              Authorization::ToolExecuteFailure);
}

TEST(RootBackend, RefusesWhenNotRoot)
{
    // The mirror of the test above: only non-root runs check the refusal.
    if (geteuid() == 0)
        GTEST_SKIP() << "runs as root: the refusal is for other users";
    AuthorizationBackends::RootBackend backend;
    // For a non-root user the right is denied, here with an empty tool path.
    EXPECT_EQ(backend.obtainAdminRight(QString(), true), Authorization::Denied);
}

} // namespace
