// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "PrivateBus.h"
#include "QtPrinters.h"
#include "ReachableCopy.h"
#include "RecordingTool.h"
#include "StandInAuthority.h"
#include <Quarvel/private/ExtractorLocation.h>
#include <Quarvel/private/PolkitBackend.h>

#include <Quarvel/Authorization.h>

#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Answer = StandInAuthority::Answer;

// The probe, the privileged helper, the library's resources (through which
// the probe finds the helper) and the shared libraries (which some builds
// link the probe with), copied where the user nobody can run them wherever
// the build tree is.
class ProbeForNobody : public ReachableCopy
{
public:
    ProbeForNobody()
        : ReachableCopy(QStringLiteral(QUARVEL_BUILD_ROOT),
                        {relative(QStringLiteral(QUARVEL_POLKIT_PROBE)),
                         relative(PolkitBackend::privilegedHelperPath()), u"share/quarvel"_s,
                         u"lib"_s})
    {}
    QString probe() const { return filePath(relative(QStringLiteral(QUARVEL_POLKIT_PROBE))); }
    QString helper() const { return filePath(relative(PolkitBackend::privilegedHelperPath())); }

private:
    static QString relative(const QString &path)
    {
        return QDir(QStringLiteral(QUARVEL_BUILD_ROOT)).relativeFilePath(path);
    }
};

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
        EXPECT_EQ(call.action, u"org.quarvel.privileged.library"_s);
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

// polkit keeps one authorization for this process, which every reference
// granted by it shares: the last of them to go revokes it.
TEST_F(PolkitBackendTest, FreeingTheLastGrantedReferenceRevokesWhatPolkitKept)
{
    StandInAuthority authority(m_bus.address());
    authority.setAnswer(Answer::Authorized);
    authority.setTemporaryAuthorization(u"tmpauthz7"_s);
    // An action of this test's own, which no other test holds a grant for.
    const auto reference = [&] {
        return PolkitBackend(QDBusConnection::connectToBus(m_bus.address(), u"backend"_s),
                             u"org.quarvel.test.kept"_s, PolkitBackend::kQuietTimeout);
    };
    PolkitBackend first = reference();
    PolkitBackend second = reference();
    PolkitBackend refused = reference();
    ASSERT_EQ(first.obtainAdminRight(QString(), true), Authorization::Success);
    ASSERT_EQ(second.obtainAdminRight(QString(), false), Authorization::Success);
    authority.setAnswer(Answer::NotAuthorized);
    ASSERT_EQ(refused.obtainAdminRight(QString(), false), Authorization::Denied);
    refused.release();
    first.release();
    EXPECT_TRUE(authority.revocations().isEmpty()) << "another reference still holds the right";

    authority.setAnswer(Answer::Authorized);
    const qsizetype calls = authority.calls().size();
    second.release();
    EXPECT_EQ(authority.revocations(), QStringList{u"tmpauthz7"_s});
    // Asked again after revoking: nothing kept is left, so it stops.
    EXPECT_EQ(authority.calls().size(), calls + 2);
    EXPECT_EQ(authority.calls().last().flags, 0u) << "revoking never shows a dialog";
    second.release();
    EXPECT_EQ(authority.revocations().size(), 1);

    // Refused (outside the agent's login session), it is tried once.
    authority.setTemporaryAuthorization(u"tmpauthz8"_s);
    authority.setRefusesRevocation(true);
    PolkitBackend outside = reference();
    ASSERT_EQ(outside.obtainAdminRight(QString(), true), Authorization::Success);
    outside.release();
    EXPECT_EQ(authority.revocations(), (QStringList{u"tmpauthz7"_s, u"tmpauthz8"_s}));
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

// The helper that pkexec runs: it starts only an absolute path to a program
// that its mode allows, and becomes that program (same process, its exit
// status). The library's mode, whose authorization polkit keeps, starts
// only the library's extractor and the deletion before an extraction.
TEST(PrivilegedHelper, StartsOnlyWhatItsModeAllows)
{
    QTemporaryDir folder;
    const QString helper = PolkitBackend::privilegedHelperPath();
    ASSERT_FALSE(helper.isEmpty()) << "the library finds its helper beside it";
    EXPECT_EQ(QFileInfo(helper).canonicalFilePath(),
              QFileInfo(QStringLiteral(QUARVEL_PRIVILEGED_HELPER_BUILT)).canonicalFilePath());
    const QString extractor = ExtractorLocation::path();
    ASSERT_FALSE(extractor.isEmpty());

    const RecordingTool tool(folder.path(), u"tool"_s, 4);
    TestSupport::writeAll(folder.filePath(u"plain"_s), "not a program");
    const QString victim = folder.filePath(u"victim"_s);
    // A link to the extractor is the extractor; a link elsewhere is not.
    QFile::link(extractor, folder.filePath(u"extractor-link"_s));
    QFile::link(u"/bin/sh"_s, folder.filePath(u"shell-link"_s));
    const struct
    {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {{u"--tool"_s, tool.path(), u"-rf"_s, u"Été"_s}, 4},
        {{u"--tool"_s, u"tool"_s}, 127},                     // relative: never looked up
        {{u"--tool"_s, folder.filePath(u"missing"_s)}, 127}, //
        {{u"--tool"_s, folder.path()}, 127},                 // a folder
        {{u"--tool"_s, folder.filePath(u"plain"_s)}, 126},   // not executable
        {{u"--tool"_s}, 127},
        {{tool.path(), u"-rf"_s, u"Été"_s}, 127}, // no mode
        {{}, 127},
        {{u"--library"_s, extractor}, 7}, // the extractor's usage error
        {{u"--library"_s, folder.filePath(u"extractor-link"_s)}, 7},
        {{u"--library"_s, u"/bin/rm"_s, u"-rf"_s, victim}, 0},
        {{u"--library"_s, tool.path(), u"-rf"_s, u"Été"_s}, 127},
        {{u"--library"_s, u"/bin/sh"_s, u"-c"_s, u"true"_s}, 127},
        {{u"--library"_s, folder.filePath(u"shell-link"_s), u"-c"_s, u"true"_s}, 127},
        {{u"--library"_s, u"/bin/rm"_s, u"-rf"_s, u"victim"_s}, 127}, // relative
        {{u"--library"_s, u"/bin/rm"_s, u"-r"_s, victim}, 127},
        {{u"--library"_s, u"/bin/rm"_s, u"-rf"_s, victim, victim}, 127},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        tool.forget();
        TestSupport::writeAll(victim, "to delete");
        EXPECT_EQ(TestSupport::run(helper, c.arguments).exitCode, c.exitCode);
        EXPECT_EQ(tool.ran(), c.exitCode == 4);
        if (tool.ran())
            EXPECT_EQ(tool.arguments(), (QStringList{u"-rf"_s, u"Été"_s}));
        EXPECT_EQ(QFileInfo::exists(victim), c.exitCode != 0);
    }
}

// The deletion runs as root, and the kernel follows the links on the way to
// what it deletes: another user who can change a folder on the way could
// swap it for a link and have root delete what the link points to. The
// helper deletes only along folders that nobody else can change; links it
// can trust are followed as before.
TEST(PrivilegedHelper, DeletesOnlyAlongFoldersNoOtherUserCanChange)
{
    const QString helper = PolkitBackend::privilegedHelperPath();
    ASSERT_FALSE(helper.isEmpty());
    QTemporaryDir folder;
    const auto at = [&folder](const QString &name) { return folder.filePath(name); };
    ASSERT_TRUE(QDir().mkpath(at(u"victim"_s)) && QDir().mkpath(at(u"real"_s)) &&
                QDir().mkpath(at(u"open"_s)) && QDir().mkpath(at(u"sticky/mine"_s)));
    ASSERT_TRUE(QFile::link(at(u"real"_s), at(u"alias"_s)));
    // Writable by every local user, who has put a link in it.
    ASSERT_EQ(::chmod(QFile::encodeName(at(u"open"_s)).constData(), 0777), 0);
    ASSERT_TRUE(QFile::link(at(u"victim"_s), at(u"open/sub"_s)));
    // Shared like /tmp: others can change only their own entries.
    ASSERT_EQ(::chmod(QFile::encodeName(at(u"sticky"_s)).constData(), 01777), 0);
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        // Owned by another user, who has put a link in it.
        ASSERT_TRUE(QDir().mkpath(at(u"theirs"_s)));
        ASSERT_TRUE(QFile::link(at(u"victim"_s), at(u"theirs/sub"_s)));
        ASSERT_EQ(::lchown(QFile::encodeName(at(u"theirs/sub"_s)).constData(), 65534, 65534), 0);
        ASSERT_EQ(::chown(QFile::encodeName(at(u"theirs"_s)).constData(), 65534, 65534), 0);
    }
    const struct
    {
        QString path;   // given to rm -rf
        QString target; // the file it leads to
        bool deleted;
    } cases[] = {
        {u"alias/out"_s, u"real/out"_s, true},
        {u"alias/../real/./out"_s, u"real/out"_s, true},
        {u"sticky/mine/out"_s, u"sticky/mine/out"_s, true},
        {u"open/sub/out"_s, u"victim/out"_s, false},
        {u"theirs/sub/out"_s, u"victim/out"_s, false},
    };
    for (const auto &c : cases) {
        if (c.path.startsWith(u"theirs/"_s) && !asRoot)
            continue;
        SCOPED_TRACE(c.path.toStdString());
        ASSERT_TRUE(TestSupport::writeAll(at(c.target), "to delete"));
        EXPECT_EQ(
            TestSupport::run(helper, {u"--library"_s, u"/bin/rm"_s, u"-rf"_s, at(c.path)}).exitCode,
            c.deleted ? 0 : 127);
        EXPECT_EQ(QFileInfo::exists(at(c.target)), !c.deleted);
    }
}

// Only what the helper's --library mode allows goes to it; everything else
// goes to --tool, whose action asks for the password each time.
TEST(PrivilegedHelper, TheLibrarysOwnProgramsGetTheLibrarysMode)
{
    const QString extractor = ExtractorLocation::path();
    ASSERT_FALSE(extractor.isEmpty());
    const struct
    {
        QString tool;
        QStringList arguments;
        QString mode;
    } cases[] = {
        {u"/bin/rm"_s, {u"-rf"_s, u"/opt/Données"_s}, u"--library"_s},
        {extractor, {u"x"_s, u"-av-"_s}, u"--library"_s},
        {u"/bin/rm"_s, {u"-f"_s, u"/opt/Données"_s}, u"--tool"_s},
        {u"/bin/rm"_s, {u"-rf"_s, u"relative"_s}, u"--tool"_s},
        {u"/bin/rm"_s, {u"-rf"_s, u"/a"_s, u"/b"_s}, u"--tool"_s},
        {u"/usr/bin/tool"_s, {u"-rf"_s, u"/a"_s}, u"--tool"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tool.toStdString());
        EXPECT_EQ(PolkitBackend::pkexecArguments(u"/helper"_s, c.tool, c.arguments),
                  QStringList({u"--keep-cwd"_s, u"/helper"_s, c.mode, c.tool}) + c.arguments);
    }
    // A relative tool is made absolute from the current folder.
    EXPECT_EQ(PolkitBackend::pkexecArguments(u"/helper"_s, u"tool"_s, {}),
              (QStringList{u"--keep-cwd"_s, u"/helper"_s, u"--tool"_s,
                           QDir::current().absoluteFilePath(u"tool"_s)}));
}

// pkexec chooses the action whose exec.path is where the helper is installed
// and whose exec.argv1 is the helper's mode; both actions name a mode, so
// that the choice does not depend on the order polkit lists them in. Only the
// library's action is kept after a password.
TEST(PolicyFile, NamesAnActionForEachModeOfTheInstalledHelper)
{
    QFile file(QStringLiteral(QUARVEL_POLICY_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // Per action: exec.path, exec.argv1, allow_any, allow_inactive, allow_active.
    QMap<QString, QMap<QString, QString>> actions;
    QString action;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"action")
            action = xml.attributes().value(u"id"_s).toString();
        else if (xml.name().startsWith(u"allow_")) {
            const QString key = xml.name().toString();
            actions[action].insert(key, xml.readElementText());
        } else if (xml.name() == u"annotate") {
            const QString key = xml.attributes().value(u"key"_s).toString();
            actions[action].insert(key, xml.readElementText());
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    const QString helper = QStringLiteral(QUARVEL_PRIVILEGED_HELPER_INSTALLED);
    // Anyone may ask; only the active local session may have it kept.
    const auto described = [&](const QString &mode, const QString &allowActive) {
        return QMap<QString, QString>{{u"org.freedesktop.policykit.exec.path"_s, helper},
                                      {u"org.freedesktop.policykit.exec.argv1"_s, mode},
                                      {u"allow_any"_s, u"auth_admin"_s},
                                      {u"allow_inactive"_s, u"auth_admin"_s},
                                      {u"allow_active"_s, allowActive}};
    };
    const QMap<QString, QMap<QString, QString>> expected = {
        {PolkitBackend::actionId(), described(u"--library"_s, u"auth_admin_keep"_s)},
        {PolkitBackend::toolActionId(), described(u"--tool"_s, u"auth_admin"_s)},
    };
    // As lines, so that a difference reads well.
    const auto lines = [](const QMap<QString, QMap<QString, QString>> &map) {
        QStringList result;
        for (auto action = map.cbegin(); action != map.cend(); ++action) {
            for (auto entry = action->cbegin(); entry != action->cend(); ++entry)
                result.append(action.key() + u' ' + entry.key() + u'=' + entry.value());
        }
        return result;
    };
    EXPECT_EQ(lines(actions), lines(expected));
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
            u"setpriv"_s,
            {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, m_probeForNobody.probe(),
             u"check"_s, m_bus.address(), action, interaction ? u"1"_s : u"0"_s});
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
    ProbeForNobody m_probeForNobody;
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
    ASSERT_TRUE(m_probeForNobody.isValid()) << m_probeForNobody.errorString().toStdString();
    EXPECT_EQ(checkAsNobody(kRegisteredAction, false), Authorization::InteractionNotAllowed);
    EXPECT_EQ(checkAsNobody(kRegisteredAction, true), Authorization::Denied);
}

} // namespace

namespace {

// pkexec only talks to the system bus at its fixed place, so the tests below
// run in a mount namespace of their own, where a tmpfs over /run/dbus holds a
// bus of the test's with the machine's polkitd on it, and the project's
// generated actions (pointing at the helper in the build tree) are added to
// polkit's actions. The machine sees none of it. Null when the machine cannot
// do it (the reason goes to *skip).
const QString kPolkitd = u"/usr/lib/polkit-1/polkitd"_s;

bool canUsePrivateSystemBus(std::string *skip)
{
    if (geteuid() != 0) {
        *skip = "needs root for a private mount namespace";
        return false;
    }
    for (const QString &needed : {kPolkitd, u"/usr/bin/pkexec"_s, u"/usr/bin/unshare"_s,
                                  u"/usr/share/polkit-1/actions"_s, u"/run/dbus"_s}) {
        if (!QFileInfo::exists(needed)) {
            *skip = needed.toStdString() + " is missing";
            return false;
        }
    }
    if (TestSupport::run(u"unshare"_s, {u"-m"_s, u"--propagation"_s, u"private"_s, u"true"_s})
            .exitCode != 0) {
        *skip = "mount namespaces are not allowed here";
        return false;
    }
    return true;
}

// Runs `body` (sh, with "$folder" set and polkitd up) in the namespace, with
// `arguments` as its "$@". The project's action names `helper`.
TestSupport::ProcessResult
runWithPrivateSystemBus(const QString &folder, const QString &body,
                        const QStringList &arguments = {},
                        const QString &helper = PolkitBackend::privilegedHelperPath())
{
    TestSupport::writeAll(
        folder + u"/system.conf"_s,
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
        "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>system</type>"
        "<listen>unix:path=/run/dbus/system_bus_socket</listen><auth>EXTERNAL</auth>"
        "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
        "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
        "</policy></busconfig>\n");
    const QString prologue = uR"sh(set -eu
folder=%1
mount -t tmpfs tmpfs /run/dbus
mkdir "$folder/actions"
cp /usr/share/polkit-1/actions/* "$folder/actions/"
sed 's|exec.path">[^<]*<|exec.path">%2<|' %3 > "$folder/actions/org.quarvel.privileged.policy"
mount --bind "$folder/actions" /usr/share/polkit-1/actions
dbus-daemon --config-file="$folder/system.conf" --nofork & bus=$!
cleanup() { kill $bus; }
trap 'cleanup' EXIT
while [ ! -S /run/dbus/system_bus_socket ]; do sleep 0.05; done
%4 --no-debug & polkitd=$!
cleanup() { kill $polkitd $bus; }
tries=0
until [ "$(%5 check system org.freedesktop.policykit.exec 0)" = 0 ]; do
    tries=$((tries + 1)); [ $tries -lt 100 ] || exit 90; sleep 0.1
done
)sh"_s.arg(folder, helper, QStringLiteral(QUARVEL_POLICY_FILE), kPolkitd,
           QStringLiteral(QUARVEL_POLKIT_PROBE));
    return TestSupport::run(u"unshare"_s, QStringList{u"-m"_s, u"--propagation"_s, u"private"_s,
                                                      u"sh"_s, u"-c"_s, prologue + body, u"sh"_s} +
                                              arguments);
}

// The whole road of a privileged launch for a desktop user: the right from
// polkitd for the project's action, then pkexec, the helper and the tool.
TEST(PkexecLaunch, RunsTheToolThroughTheHelperAsRoot)
{
    std::string skip;
    if (!canUsePrivateSystemBus(&skip))
        GTEST_SKIP() << skip;
    QTemporaryDir folder;
    const QString work = folder.filePath(u"work"_s);
    QDir().mkpath(work);
    const RecordingTool tool(folder.path(), u"tool"_s, 5);
    const QStringList arguments{u"-rf"_s, u"two words"_s, u"/home/user/Téléchargements"_s};
    const TestSupport::ProcessResult result =
        runWithPrivateSystemBus(folder.path(), uR"sh(cd "$folder/work"
set +e
%1 launch "$@"
)sh"_s.arg(QStringLiteral(QUARVEL_POLKIT_PROBE)),
                                QStringList{tool.path()} + arguments);
    ASSERT_EQ(result.exitCode, 5) << result.err.toStdString();
    EXPECT_EQ(result.out.trimmed(), "0") << "the right was granted";
    EXPECT_EQ(tool.userId(), u"0"_s);
    EXPECT_EQ(tool.folder(), work) << "pkexec keeps the caller's folder";
    EXPECT_EQ(tool.arguments(), arguments);
}

// The password dialog shows the action's message in the user's language:
// the machine's polkitd finds it in the installed policy.
TEST(PolicyFile, PolkitdGivesTheMessagesInTheUsersLanguage)
{
    std::string skip;
    if (!canUsePrivateSystemBus(&skip))
        GTEST_SKIP() << skip;
    QTemporaryDir folder;
    const TestSupport::ProcessResult result = runWithPrivateSystemBus(
        folder.path(), uR"sh(for locale in fr_FR.UTF-8 es_ES.UTF-8 zh_CN.UTF-8; do
    dbus-send --system --print-reply --dest=org.freedesktop.PolicyKit1 \
        /org/freedesktop/PolicyKit1/Authority \
        org.freedesktop.PolicyKit1.Authority.EnumerateActions string:$locale
done
)sh"_s);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Each action is its id, then its description and message, a line each.
    const QStringList lines = QString::fromUtf8(result.out).split(u'\n');
    QStringList messages;
    for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i].trimmed() == u"string \"%1\""_s.arg(PolkitBackend::actionId()))
            messages.append(lines[i + 2].trimmed());
    }
    EXPECT_EQ(messages,
              (QStringList{u"string \"Une authentification est nécessaire pour apporter des "
                           u"modifications avec les droits d’administrateur\""_s,
                           u"string \"Se requiere autenticación para realizar cambios con "
                           u"derechos de administrador\""_s,
                           u"string \"需要认证才能以管理员权限进行更改\""_s}));
}

// A desktop user's application that unlocks and locks again, with the
// machine's polkitd and pkexec. polkitd keeps an authorization granted with
// auth_admin_keep for the subject it was asked for: the process, never the
// whole login session. The test gives polkitd what logind would give it for
// an active local session of the user nobody (the session's cgroup and its
// files under /run/systemd), and an authentication agent of its own for
// that session that approves the first request only.
TEST(PkexecLaunch, AKeptRightCoversOnlyTheLibrarysToolsAndEndsWhenFreed)
{
    std::string skip;
    if (!canUsePrivateSystemBus(&skip))
        GTEST_SKIP() << skip;
    const ProbeForNobody copy;
    ASSERT_TRUE(copy.isValid()) << copy.errorString().toStdString();
    QTemporaryDir folder;
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadOther | QFile::ExeOther);
    // Files only root may remove, in a folder only root may write.
    for (const QString &name : {u"kept"_s, u"other"_s, u"after-free"_s})
        TestSupport::writeAll(folder.filePath(name), "root's");

    const TestSupport::ProcessResult result =
        runWithPrivateSystemBus(folder.path(), uR"sh(session=quarvel$$
mount -t tmpfs tmpfs /run/systemd
mkdir /run/systemd/sessions /run/systemd/users /run/systemd/seats
printf 'UID=65534\nUSER=nobody\nACTIVE=1\nSTATE=active\nREMOTE=0\nSEAT=seat0\nCLASS=user\nTYPE=tty\n' \
    > /run/systemd/sessions/$session
printf 'NAME=nobody\nSTATE=active\nSESSIONS=%s\nDISPLAY=%s\n' $session $session \
    > /run/systemd/users/65534
if [ "$(stat -f -c %T /sys/fs/cgroup/unified 2>/dev/null)" = cgroup2fs ]; then
    root=/sys/fs/cgroup/unified
else
    root=/sys/fs/cgroup
fi
slice=$root/quarvel.slice/quarvel-$$.slice
cgroup=$slice/session-$session.scope
agent=
cleanup() {
    set +e
    kill $agent $polkitd $bus 2>/dev/null
    wait $agent 2>/dev/null
    rmdir "$cgroup" "$slice" 2>/dev/null
    rmdir "$root/quarvel.slice" 2>/dev/null
    return 0
}
mkdir -p "$cgroup" || exit 91
sh -c 'echo $$ > "$1/cgroup.procs" && exec "$2" agent "$3" 1 "$4"' \
    sh "$cgroup" %1 $session "$folder/agent.log" &
agent=$!
tries=0
until [ -e "$folder/agent.log" ]; do
    tries=$((tries + 1)); [ $tries -lt 100 ] || exit 92; sleep 0.1
done
cd /
sh -c 'echo $$ > "$1/cgroup.procs" && exec setpriv --reuid=65534 --regid=65534 --clear-groups \
    "$2" holder "$3" "$4"' sh "$cgroup" %1 "$folder" %2
)sh"_s.arg(copy.probe(), copy.helper()),
                                {}, copy.helper());
    if (result.exitCode == 91)
        GTEST_SKIP() << "no cgroup can be made for a login session here";
    if (result.exitCode == 92)
        GTEST_SKIP() << "polkitd does not see the test's login session here: "
                     << result.err.toStdString();
    ASSERT_EQ(result.exitCode, 0) << result.out.toStdString() << result.err.toStdString();

    QMap<QString, int> steps;
    for (const QByteArray &line : result.out.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            steps.insert(QString::fromUtf8(parts.at(0)), parts.at(1).toInt());
    }
    SCOPED_TRACE(result.out.toStdString() + result.err.toStdString());
    ASSERT_EQ(steps.value(u"granted"_s, -1), Authorization::Success);

    // The library's own launch while the right is held asks nothing more.
    EXPECT_EQ(steps.value(u"library"_s, -1), 0);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"kept"_s)));
    // pkexec, the helper and a shell, started by the holder as a script
    // would: the kept right does not start it.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"shell"_s))) << "a root shell ran";
    // Another process of the session has no share in the holder's right.
    EXPECT_NE(steps.value(u"other"_s, 0), 0);
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(u"other"_s)));
    EXPECT_NE(steps.value(u"other-shell"_s, 0), 0);
    // Freed, the right is gone: polkit asks again.
    EXPECT_EQ(steps.value(u"after-free"_s, -1), Authorization::InteractionNotAllowed);
    EXPECT_NE(steps.value(u"after-free-library"_s, 0), 0);
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(u"after-free"_s)));

    // Who was asked for a password: the holder once for the library's
    // action, and every later launch that was not covered by it, in order:
    // the shell without a mode (pkexec's own action) and with --tool (the
    // --library one is refused by the helper, asking nothing), the other
    // process's deletion and shell, the deletion after the right was freed.
    const QString library = PolkitBackend::actionId();
    const QString tool = PolkitBackend::toolActionId();
    EXPECT_EQ(QString::fromUtf8(TestSupport::readAll(folder.filePath(u"agent.log"_s))).split(u'\n'),
              (QStringList{library + u" approved"_s, u"org.freedesktop.policykit.exec refused"_s,
                           tool + u" refused"_s, library + u" refused"_s, tool + u" refused"_s,
                           library + u" refused"_s, QString()}));
}

} // namespace
