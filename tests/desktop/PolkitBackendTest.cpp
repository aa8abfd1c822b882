// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "PrivateBus.h"
#include "QtPrinters.h"
#include "RecordingTool.h"
#include "StandInAuthority.h"
#include <Quarvel/private/PolkitBackend.h>

#include <Quarvel/Authorization.h>

#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Answer = StandInAuthority::Answer;

// This process's start time as the kernel gives it (field 22 of its stat).
quint64 startTimeOfThisProcess()
{
    const QString stat = QString::fromLatin1(TestSupport::readAll(u"/proc/self/stat"_s));
    static const QRegularExpression field22(u"\\) (?:\\S+ ){19}(\\d+) "_s);
    return field22.match(stat).captured(1).toULongLong();
}

class PolkitBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_bus.isRunning())
            GTEST_SKIP() << m_bus.problem().toStdString();
    }
    void TearDown() override { QDBusConnection::disconnectFromBus(u"backend"_s); }

    PolkitBackend backend(std::chrono::milliseconds timeout = PolkitBackend::kQuietTimeout)
    {
        return PolkitBackend(QDBusConnection::connectToBus(m_bus.address(), u"backend"_s),
                             PolkitBackend::actionId(), timeout);
    }

    PrivateBus m_bus;
};

TEST_F(PolkitBackendTest, TheAuthoritysAnswerDecides)
{
    const struct
    {
        Answer answer;
        bool interaction;
        Authorization::Status status;
    } cases[] = {
        {Answer::Authorized, true, Authorization::Success},
        {Answer::Authorized, false, Authorization::Success},
        {Answer::NotAuthorized, true, Authorization::Denied},
        {Answer::Challenge, false, Authorization::InteractionNotAllowed},
        // A challenge although interaction was allowed: no agent could ask.
        {Answer::Challenge, true, Authorization::Denied},
        {Answer::Dismissed, true, Authorization::Canceled},
        {Answer::Error, true, Authorization::Denied},
    };
    StandInAuthority authority(m_bus.address());
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.answer));
        SCOPED_TRACE(c.interaction);
        authority.setAnswer(c.answer);
        const qsizetype before = authority.calls().size();
        EXPECT_EQ(backend().obtainAdminRight(u"/usr/bin/tool"_s, c.interaction), c.status);
        ASSERT_EQ(authority.calls().size(), before + 1);

        // The question as polkit wants it: this very process (pid, start
        // time and uid, in the types polkit reads), the project's action, no
        // details (polkit refuses them from ordinary users).
        const StandInAuthority::Call call = authority.calls().last();
        EXPECT_EQ(call.subjectKind, u"unix-process"_s);
        EXPECT_EQ(call.subject.value(u"pid"_s).typeId(), QMetaType::UInt);
        EXPECT_EQ(call.subject.value(u"pid"_s).toUInt(), quint32(getpid()));
        EXPECT_EQ(call.subject.value(u"start-time"_s).typeId(), QMetaType::ULongLong);
        EXPECT_EQ(call.subject.value(u"start-time"_s).toULongLong(), startTimeOfThisProcess());
        EXPECT_EQ(call.subject.value(u"uid"_s).typeId(), QMetaType::Int);
        EXPECT_EQ(call.subject.value(u"uid"_s).toInt(), int(getuid()));
        EXPECT_EQ(call.action, u"org.quarvel.privileged"_s);
        EXPECT_TRUE(call.details.isEmpty());
        EXPECT_EQ(call.flags, c.interaction ? 1u : 0u);
        EXPECT_FALSE(call.cancellationId.isEmpty());
    }
}

TEST_F(PolkitBackendTest, NoAnswerInTimeIsACancelThatClosesTheDialog)
{
    StandInAuthority authority(m_bus.address());
    authority.setAnswer(Answer::Silent);
    EXPECT_EQ(backend(300ms).obtainAdminRight(QString(), true), Authorization::Canceled);
    ASSERT_EQ(authority.calls().size(), 1);
    const QString id = authority.calls().first().cancellationId;
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return authority.cancellations() == QStringList{id}; }, 10s));
}

TEST_F(PolkitBackendTest, NoAuthorityOrNoBusRefuses)
{
    EXPECT_EQ(backend().obtainAdminRight(QString(), true), Authorization::Denied);

    const QTemporaryDir folder;
    PolkitBackend unreachable(QDBusConnection::connectToBus(
                                  u"unix:path="_s + folder.filePath(u"no-bus"_s), u"unreachable"_s),
                              PolkitBackend::actionId(), 1s);
    EXPECT_EQ(unreachable.obtainAdminRight(QString(), true), Authorization::Denied);
    QDBusConnection::disconnectFromBus(u"unreachable"_s);
}

// The helper that pkexec runs: it starts only an absolute path to a program,
// and becomes that program (same process, its exit status).
TEST(PrivilegedHelper, StartsOnlyAnAbsoluteProgram)
{
    QTemporaryDir folder;
    const QString helper = PolkitBackend::privilegedHelperPath();
    ASSERT_FALSE(helper.isEmpty()) << "the library finds its helper beside it";
    EXPECT_EQ(QFileInfo(helper).canonicalFilePath(),
              QFileInfo(QStringLiteral(QUARVEL_PRIVILEGED_HELPER_BUILT)).canonicalFilePath());

    const RecordingTool tool(folder.path(), u"tool"_s, 4);
    TestSupport::writeAll(folder.filePath(u"plain"_s), "not a program");
    const struct
    {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {{tool.path(), u"-rf"_s, u"Été"_s}, 4},
        {{u"tool"_s}, 127},                     // relative: never looked up
        {{folder.filePath(u"missing"_s)}, 127}, //
        {{folder.path()}, 127},                 // a folder
        {{folder.filePath(u"plain"_s)}, 126},   // not executable
        {{}, 127},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        tool.forget();
        EXPECT_EQ(TestSupport::run(helper, c.arguments).exitCode, c.exitCode);
        EXPECT_EQ(tool.ran(), c.exitCode == 4);
        if (tool.ran())
            EXPECT_EQ(tool.arguments(), (QStringList{u"-rf"_s, u"Été"_s}));
    }
}

// pkexec asks for the project's action only when the action's exec.path is
// where the helper is installed.
TEST(PolicyFile, NamesTheActionAndTheInstalledHelper)
{
    QFile file(QStringLiteral(QUARVEL_POLICY_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString action;
    QString execPath;
    QString allowActive;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"action")
            action = xml.attributes().value(u"id"_s).toString();
        else if (xml.name() == u"allow_active")
            allowActive = xml.readElementText();
        else if (xml.name() == u"annotate" &&
                 xml.attributes().value(u"key"_s) == u"org.freedesktop.policykit.exec.path")
            execPath = xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(action, PolkitBackend::actionId());
    EXPECT_EQ(execPath, QStringLiteral(QUARVEL_PRIVILEGED_HELPER_INSTALLED));
    EXPECT_EQ(allowActive, u"auth_admin_keep"_s);
}

// The machine's own polkitd, started on the test's private bus (it is the
// program a desktop user has; only the bus is the test's).
class MachinePolkitd : public PolkitBackendTest
{
protected:
    void SetUp() override
    {
        PolkitBackendTest::SetUp();
        if (IsSkipped())
            return;
        if (geteuid() != 0)
            GTEST_SKIP() << "polkitd runs as root";
        for (const QString &candidate : {u"/usr/lib/polkit-1/polkitd"_s, u"/usr/libexec/polkitd"_s,
                                         u"/usr/libexec/polkit-1/polkitd"_s}) {
            if (QFileInfo(candidate).isExecutable())
                m_polkitd.setProgram(candidate);
        }
        if (m_polkitd.program().isEmpty())
            GTEST_SKIP() << "polkitd is not installed";
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DBUS_SYSTEM_BUS_ADDRESS"_s, m_bus.address());
        m_polkitd.setProcessEnvironment(environment);
        m_polkitd.setArguments({u"--no-debug"_s});
        m_polkitd.start();
        QDBusConnection watcher = QDBusConnection::connectToBus(m_bus.address(), u"watcher"_s);
        const bool up = TestSupport::waitUntil(
            [&] {
                return watcher.interface()
                    ->isServiceRegistered(u"org.freedesktop.PolicyKit1"_s)
                    .value();
            },
            10s);
        QDBusConnection::disconnectFromBus(u"watcher"_s);
        if (!up)
            GTEST_SKIP() << "polkitd did not start: "
                         << m_polkitd.readAllStandardError().toStdString();
    }

    int check(const QString &action, bool interaction)
    {
        return PolkitBackend(QDBusConnection::connectToBus(m_bus.address(), u"backend"_s), action,
                             PolkitBackend::kQuietTimeout)
            .obtainAdminRight(QString(), interaction);
    }

    // The same question from a process of the user "nobody".
    int checkAsNobody(const QString &action, bool interaction)
    {
        const TestSupport::ProcessResult result = TestSupport::run(
            u"setpriv"_s, {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s,
                           QStringLiteral(QUARVEL_POLKIT_PROBE), u"check"_s, m_bus.address(),
                           action, interaction ? u"1"_s : u"0"_s});
        bool ok = false;
        const int status = QString::fromUtf8(result.out).trimmed().toInt(&ok);
        return ok ? status : 1;
    }

    void TearDown() override
    {
        m_polkitd.kill();
        m_polkitd.waitForFinished();
        PolkitBackendTest::TearDown();
    }

    QProcess m_polkitd;
};

// polkit's generic action for pkexec ships with polkit: registered everywhere.
const QString kRegisteredAction = u"org.freedesktop.policykit.exec"_s;

TEST_F(MachinePolkitd, GrantsRootAndRefusesAnUnknownAction)
{
    EXPECT_EQ(check(kRegisteredAction, false), Authorization::Success);
    EXPECT_EQ(check(u"org.quarvel.not-installed"_s, true), Authorization::Denied);
}

// polkitd on the machine's own system bus, where one runs.
TEST(SystemPolkitd, GrantsRoot)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a password would be needed; only root is granted without one";
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() ||
        !bus.interface()->isServiceRegistered(u"org.freedesktop.PolicyKit1"_s).value())
        GTEST_SKIP() << "no polkitd on the system bus";
    PolkitBackend backend(bus, kRegisteredAction, PolkitBackend::kQuietTimeout);
    EXPECT_EQ(backend.obtainAdminRight(QString(), false), Authorization::Success);
}

TEST_F(MachinePolkitd, AskingAnotherUserNeedsAPasswordThatNoAgentCanAskFor)
{
    if (TestSupport::run(u"setpriv"_s, {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s,
                                        u"test"_s, u"-x"_s, QStringLiteral(QUARVEL_POLKIT_PROBE)})
            .exitCode != 0)
        GTEST_SKIP() << "the user nobody cannot run the probe in this build folder";
    EXPECT_EQ(checkAsNobody(kRegisteredAction, false), Authorization::InteractionNotAllowed);
    EXPECT_EQ(checkAsNobody(kRegisteredAction, true), Authorization::Denied);
}

} // namespace

namespace {

// The whole road of a privileged launch for a desktop user: the right from
// polkitd for the project's action, then pkexec, the helper and the tool. pkexec
// only talks to the system bus at its fixed place, so the test runs the probe
// in a mount namespace of its own, where a tmpfs over /run/dbus holds a bus of
// the test's, and the project's generated action (pointing at the helper in
// the build tree) is added to polkit's actions. The machine sees none of it.
TEST(PkexecLaunch, RunsTheToolThroughTheHelperAsRoot)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root for a private mount namespace";
    const QString polkitd = u"/usr/lib/polkit-1/polkitd"_s;
    for (const QString &needed : {polkitd, u"/usr/bin/pkexec"_s, u"/usr/bin/unshare"_s,
                                  u"/usr/share/polkit-1/actions"_s, u"/run/dbus"_s}) {
        if (!QFileInfo::exists(needed))
            GTEST_SKIP() << needed.toStdString() << " is missing";
    }
    if (TestSupport::run(u"unshare"_s, {u"-m"_s, u"--propagation"_s, u"private"_s, u"true"_s})
            .exitCode != 0)
        GTEST_SKIP() << "mount namespaces are not allowed here";

    QTemporaryDir folder;
    const QString work = folder.filePath(u"work"_s);
    QDir().mkpath(work);
    const RecordingTool tool(folder.path(), u"tool"_s, 5);
    TestSupport::writeAll(
        folder.filePath(u"system.conf"_s),
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
        "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>system</type>"
        "<listen>unix:path=/run/dbus/system_bus_socket</listen><auth>EXTERNAL</auth>"
        "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
        "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
        "</policy></busconfig>\n");
    const QString script = uR"sh(set -eu
folder=%1
mount -t tmpfs tmpfs /run/dbus
mkdir "$folder/actions"
cp /usr/share/polkit-1/actions/* "$folder/actions/"
sed 's|exec.path">[^<]*<|exec.path">%2<|' %3 > "$folder/actions/org.quarvel.privileged.policy"
mount --bind "$folder/actions" /usr/share/polkit-1/actions
dbus-daemon --config-file="$folder/system.conf" --nofork & bus=$!
trap 'kill $bus' EXIT
while [ ! -S /run/dbus/system_bus_socket ]; do sleep 0.05; done
%4 --no-debug & polkitd=$!
trap 'kill $polkitd $bus' EXIT
tries=0
until [ "$(%5 check system org.freedesktop.policykit.exec 0)" = 0 ]; do
    tries=$((tries + 1)); [ $tries -lt 100 ] || exit 90; sleep 0.1
done
cd "$folder/work"
set +e
%5 launch "$@"
)sh"_s.arg(folder.path(), PolkitBackend::privilegedHelperPath(),
           QStringLiteral(QUARVEL_POLICY_FILE), polkitd, QStringLiteral(QUARVEL_POLKIT_PROBE));
    const QStringList arguments{u"-rf"_s, u"two words"_s, u"/home/user/Téléchargements"_s};
    const TestSupport::ProcessResult result =
        TestSupport::run(u"unshare"_s, QStringList{u"-m"_s, u"--propagation"_s, u"private"_s,
                                                   u"sh"_s, u"-c"_s, script, u"sh"_s, tool.path()} +
                                           arguments);
    ASSERT_EQ(result.exitCode, 5) << result.err.toStdString();
    EXPECT_EQ(result.out.trimmed(), "0") << "the right was granted";
    EXPECT_EQ(tool.userId(), u"0"_s);
    EXPECT_EQ(tool.folder(), work) << "pkexec keeps the caller's folder";
    EXPECT_EQ(tool.arguments(), arguments);
}

} // namespace
