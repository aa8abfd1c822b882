// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// Runs the polkit backend in a process of its own, for the tests that need
// another user (a subject that is not root) or another mount namespace (a
// system bus of the test's own where pkexec looks for it).
//
//   quarvel_polkit_probe check BUS-ADDRESS|system ACTION 0|1
//       asks for ACTION, interaction allowed or not; prints the status.
//   quarvel_polkit_probe launch TOOL [ARGUMENT...]
//       asks for the library's action on the system bus without interaction,
//       then starts TOOL through pkexec and waits for it; prints the status
//       of the request and exits with the tool's exit status.
//   quarvel_polkit_probe agent SESSION APPROVALS LOG
//       an authentication agent for the login session SESSION on the system
//       bus. It must run as root: it answers for polkit-agent-helper-1,
//       which would check the password. It approves the first APPROVALS
//       requests, refuses the later ones, and appends "ACTION approved" or
//       "ACTION refused" to LOG for each; LOG is made once it is registered.
//   quarvel_polkit_probe holder FOLDER HELPER
//       an application that holds the right: see runHolder().
//   quarvel_polkit_probe launch-only TOOL [ARGUMENT...]
//       starts TOOL through pkexec without asking for anything first, and
//       exits with its exit status.

#include <Quarvel/private/ChildProcess.h>
#include <Quarvel/private/PolkitBackend.h>

#include <Quarvel/Authorization.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"org.freedesktop.PolicyKit1"_s;
const QString kAuthorityPath = u"/org/freedesktop/PolicyKit1/Authority"_s;
const QString kAuthority = u"org.freedesktop.PolicyKit1.Authority"_s;
const QString kAgentPath = u"/org/quarvel/TestAgent"_s;

// Launches through the backend and waits; the tool's exit status, or -1
// when nothing was started.
int launchAndWait(PolkitBackend &backend, const QString &tool, const QStringList &arguments)
{
    qint64 pid = 0;
    if (backend.launch(tool, arguments, &pid, -1) != Authorization::Success)
        return -1;
    return ChildProcess::wait(pid);
}

void report(const char *name, int value)
{
    std::printf("%s %d\n", name, value);
    std::fflush(stdout);
}

int runAndWait(const QString &program, const QStringList &arguments)
{
    const std::optional<qint64> pid = ChildProcess::spawn(program, arguments);
    return pid ? ChildProcess::wait(*pid) : -1;
}

// The authentication agent of polkit's interface: BeginAuthentication is
// answered by telling the authority, as root, that the first identity it
// offered has authenticated (or by refusing), and then replying.
class Agent : public QDBusVirtualObject
{
public:
    Agent(const QDBusConnection &bus, int approvals, const QString &log)
        : m_bus(bus), m_approvals(approvals), m_log(log)
    {}

    QString introspect(const QString &) const override { return QString(); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != u"BeginAuthentication"_s) {
            connection.send(message.createReply());
            return true;
        }
        const QString action = message.arguments().value(0).toString();
        const QString cookie = message.arguments().value(4).toString();
        const QDBusArgument identities = message.arguments().value(5).value<QDBusArgument>();
        QString kind;
        QVariantMap identity;
        identities.beginArray();
        if (!identities.atEnd()) {
            identities.beginStructure();
            identities >> kind >> identity;
            identities.endStructure();
        }
        const bool approve = m_approvals > 0 && !kind.isEmpty();
        QFile log(m_log);
        if (log.open(QIODevice::Append))
            log.write((action + (approve ? u" approved\n"_s : u" refused\n"_s)).toUtf8());
        log.close();
        if (!approve) {
            connection.send(message.createErrorReply(
                u"org.freedesktop.PolicyKit1.Error.Cancelled"_s, u"refused by the test"_s));
            return true;
        }
        --m_approvals;
        QDBusArgument authenticated;
        authenticated.beginStructure();
        authenticated << kind << identity;
        authenticated.endStructure();
        QDBusMessage response = QDBusMessage::createMethodCall(kService, kAuthorityPath, kAuthority,
                                                               u"AuthenticationAgentResponse2"_s);
        response << quint32(0) << cookie << QVariant::fromValue(authenticated);
        const QDBusMessage answer = m_bus.call(response);
        if (answer.type() == QDBusMessage::ErrorMessage)
            std::fprintf(stderr, "agent: %s\n", qPrintable(answer.errorMessage()));
        connection.send(message.createReply());
        return true;
    }

private:
    QDBusConnection m_bus;
    int m_approvals;
    QString m_log;
};

int runAgent(QCoreApplication &application, const QString &session, int approvals,
             const QString &logPath)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    Agent agent(bus, approvals, logPath);
    if (!bus.registerVirtualObject(kAgentPath, &agent))
        return 1;
    QDBusArgument subject;
    subject.beginStructure();
    subject << u"unix-session"_s << QVariantMap{{u"session-id"_s, session}};
    subject.endStructure();
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kAuthorityPath, kAuthority,
                                                       u"RegisterAuthenticationAgent"_s);
    call << QVariant::fromValue(subject) << u"en_US.UTF-8"_s << kAgentPath;
    const QDBusMessage reply = bus.call(call);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        std::fprintf(stderr, "agent: %s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly))
        return 1;
    log.close();
    return application.exec();
}

// An application of the login session that obtains the right and holds
// it, then frees it. Each step prints "name value":
//   granted        the status of the request, interaction allowed
//   library        the exit status of /bin/rm -rf FOLDER/kept, started as
//                  the library starts it
//   shell-N        pkexec with the helper and /bin/sh, started as a child of
//                  this process (as a script's host.run would): the exit
//                  status; the shell, if it runs, writes FOLDER/shell
//   other          the exit status of the same launch of /bin/rm -rf
//                  FOLDER/other by a child probe, another process
//   other-shell    the exit status of the shell, started by that process as
//                  the library starts a program
//   after-free     after the right was freed: the status of a request
//                  without interaction
//   after-free-library  the exit status of /bin/rm -rf FOLDER/after-free
int runHolder(const QString &folder, const QString &helper)
{
    PolkitBackend backend;
    report("granted", backend.obtainAdminRight(QString(), true));
    report("library", launchAndWait(backend, u"/bin/rm"_s, {u"-rf"_s, folder + u"/kept"_s}));
    const QStringList shell{u"/bin/sh"_s, u"-c"_s, u"id -u > "_s + folder + u"/shell"_s};
    const QList<QStringList> modes = {{}, {u"--tool"_s}, {u"--library"_s}};
    for (qsizetype i = 0; i < modes.size(); ++i) {
        report(qPrintable(u"shell-%1"_s.arg(i)),
               runAndWait(u"/usr/bin/pkexec"_s, QStringList{u"--disable-internal-agent"_s, helper} +
                                                    modes.at(i) + shell));
    }
    const QString probe = QCoreApplication::applicationFilePath();
    report("other",
           runAndWait(probe, {u"launch-only"_s, u"/bin/rm"_s, u"-rf"_s, folder + u"/other"_s}));
    report("other-shell", runAndWait(probe, QStringList{u"launch-only"_s} + shell));
    backend.release();
    report("after-free", backend.obtainAdminRight(QString(), false));
    report("after-free-library",
           launchAndWait(backend, u"/bin/rm"_s, {u"-rf"_s, folder + u"/after-free"_s}));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 5 && arguments.at(1) == u"check"_s) {
        const QDBusConnection bus =
            arguments.at(2) == u"system"_s
                ? QDBusConnection::systemBus()
                : QDBusConnection::connectToBus(arguments.at(2), u"probe"_s);
        PolkitBackend backend(bus, arguments.at(3), PolkitBackend::kQuietTimeout);
        std::printf("%d\n", backend.obtainAdminRight(QString(), arguments.at(4) == u"1"_s));
        return 0;
    }
    if (arguments.size() >= 3 && arguments.at(1) == u"launch"_s) {
        PolkitBackend backend;
        const int status = backend.obtainAdminRight(arguments.at(2), false);
        std::printf("%d\n", status);
        std::fflush(stdout);
        if (status != 0)
            return 100;
        const int exitCode = launchAndWait(backend, arguments.at(2), arguments.mid(3));
        return exitCode < 0 ? 100 : exitCode;
    }
    if (arguments.size() >= 3 && arguments.at(1) == u"launch-only"_s) {
        PolkitBackend backend;
        return launchAndWait(backend, arguments.at(2), arguments.mid(3));
    }
    if (arguments.size() == 5 && arguments.at(1) == u"agent"_s)
        return runAgent(application, arguments.at(2), arguments.at(3).toInt(), arguments.at(4));
    if (arguments.size() == 4 && arguments.at(1) == u"holder"_s)
        return runHolder(arguments.at(2), arguments.at(3));
    std::fprintf(stderr, "usage: quarvel_polkit_probe check ADDRESS ACTION 0|1 | launch TOOL... | "
                         "launch-only TOOL... | agent SESSION APPROVALS LOG | holder FOLDER "
                         "HELPER\n");
    return 2;
}
