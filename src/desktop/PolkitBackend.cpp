// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/PolkitBackend.h>

#include <Quarvel/private/ChildProcess.h>
#include <Quarvel/private/DesktopLogging.h>

#include <Quarvel/Authorization.h>
#include <Quarvel/Bundle.h>

#include <QAtomicInteger>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"org.freedesktop.PolicyKit1"_s;
const QString kPath = u"/org/freedesktop/PolicyKit1/Authority"_s;
const QString kInterface = u"org.freedesktop.PolicyKit1.Authority"_s;
const QString kPkexec = u"/usr/bin/pkexec"_s;
constexpr quint32 kAllowUserInteraction = 1;

// When this process started, in clock ticks after boot: field 22 of
// /proc/self/stat. polkit tells a process from a later one with the same pid
// by it. The name in field 2 may hold spaces and parentheses, so fields are
// counted from the last ')'.
std::optional<quint64> startTime()
{
    QFile file(u"/proc/self/stat"_s);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = file.readAll();
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(nameEnd + 1).simplified().split(' ');
    constexpr int kStartTimeAfterName = 22 - 3; // fields 3.. follow the name
    if (fields.size() <= kStartTimeAfterName)
        return std::nullopt;
    bool ok = false;
    const quint64 ticks = fields.at(kStartTimeAfterName).toULongLong(&ok);
    return ok ? std::optional<quint64>(ticks) : std::nullopt;
}

// The subject "this process", as polkit's unix-process kind: (sa{sv}) with
// pid (u), start-time (t) and uid (i).
std::optional<QDBusArgument> thisProcess()
{
    const std::optional<quint64> started = startTime();
    if (!started)
        return std::nullopt;
    QDBusArgument subject;
    subject.beginStructure();
    subject << u"unix-process"_s
            << QVariantMap{{u"pid"_s, QVariant::fromValue(quint32(getpid()))},
                           {u"start-time"_s, QVariant::fromValue(quint64(*started))},
                           {u"uid"_s, QVariant::fromValue(qint32(getuid()))}};
    subject.endStructure();
    return subject;
}

QString newCancellationId()
{
    static QAtomicInteger<quint32> counter;
    return u"quarvel-%1-%2"_s.arg(getpid()).arg(counter.fetchAndAddRelaxed(1));
}

struct AuthorizationResult
{
    bool authorized = false;
    bool challenge = false;
    QMap<QString, QString> details;
};

// The reply of CheckAuthorization, (bba{ss}); nothing for any other reply.
std::optional<AuthorizationResult> readResult(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != u"(bba{ss})"_s)
        return std::nullopt;
    const QDBusArgument argument = reply.arguments().at(0).value<QDBusArgument>();
    AuthorizationResult result;
    argument.beginStructure();
    argument >> result.authorized >> result.challenge >> result.details;
    argument.endStructure();
    return result;
}

} // namespace

QString PolkitBackend::actionId()
{
    // The action of the policy file that the build installs.
    return QStringLiteral(QUARVEL_POLKIT_ACTION);
}

PolkitBackend::PolkitBackend() : m_bus(QDBusConnection::systemBus()), m_action(actionId()) {}

PolkitBackend::PolkitBackend(const QDBusConnection &bus, const QString &action,
                             std::chrono::milliseconds timeout)
    : m_bus(bus), m_action(action), m_timeout(timeout)
{}

Authorization::Status PolkitBackend::obtainAdminRight(const QString &value, bool interactionAllowed)
{
    // The tool goes into no detail: polkit refuses details from callers that
    // are neither root nor the action's owner, that is from every desktop
    // user. pkexec shows the command line in its own dialog.
    qCDebug(lcDesktop) << "asking polkit for" << m_action << "for" << value;
    if (!m_bus.isConnected()) {
        qCDebug(lcDesktop) << "no system bus:" << m_bus.lastError().message();
        return Authorization::Denied;
    }
    const std::optional<QDBusArgument> subject = thisProcess();
    if (!subject)
        return Authorization::Denied;

    const QString cancellationId = newCancellationId();
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, u"CheckAuthorization"_s);
    QDBusArgument details;
    details << QMap<QString, QString>();
    call << QVariant::fromValue(*subject) << m_action << QVariant::fromValue(details)
         << quint32(interactionAllowed ? kAllowUserInteraction : 0) << cancellationId;
    // Allowed interaction means a password dialog may be open; without it
    // polkit answers at once.
    const std::chrono::milliseconds timeout =
        m_timeout.count() > 0 ? m_timeout
                              : (interactionAllowed ? kInteractiveTimeout : kQuietTimeout);
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, int(timeout.count()));

    const std::optional<AuthorizationResult> result = readResult(reply);
    if (!result) {
        qCDebug(lcDesktop) << "no answer from polkit:" << reply.errorName() << reply.errorMessage();
        if (reply.errorName() == u"org.freedesktop.DBus.Error.NoReply"_s ||
            reply.errorName() == u"org.freedesktop.DBus.Error.Timeout"_s) {
            // Close a dialog that may still be open: the caller has moved on.
            m_bus.send(QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                      u"CancelCheckAuthorization"_s)
                       << cancellationId);
            return Authorization::Canceled;
        }
        return Authorization::Denied;
    }
    if (result->authorized)
        return Authorization::Success;
    if (result->details.contains(u"polkit.dismissed"_s))
        return Authorization::Canceled;
    // A challenge the user could have answered, had interaction been allowed;
    // with it allowed, a challenge means no agent could ask.
    if (result->challenge && !interactionAllowed)
        return Authorization::InteractionNotAllowed;
    return Authorization::Denied;
}

Authorization::Status PolkitBackend::launch(const QString &tool, const QStringList &arguments,
                                            qint64 *pid)
{
    const QString helper = privilegedHelperPath();
    if (helper.isEmpty())
        return Authorization::ToolExecuteFailure;
    // pkexec runs the helper as root in this process's folder; the helper
    // checks the tool (an absolute path, as the caller's folder makes it)
    // and starts it with the arguments.
    const QString absoluteTool = tool.isEmpty() ? tool : QFileInfo(tool).absoluteFilePath();
    const std::optional<qint64> child = ChildProcess::spawn(
        kPkexec, QStringList{u"--keep-cwd"_s, helper, absoluteTool} + arguments);
    if (!child)
        return Authorization::ToolExecuteFailure;
    *pid = *child;
    return Authorization::Success;
}

QString PolkitBackend::privilegedHelperPath()
{
    // Beside the library's resources, in the build tree as when installed.
    const Bundle library = Bundle::library();
    if (!library.isValid())
        return QString();
    // pkexec matches the action's exec.path against the real path.
    const QFileInfo helper(library.path() + u"/"_s + QStringLiteral(QUARVEL_DATA_TO_LIBEXEC) +
                           u"/quarvel-privileged"_s);
    return helper.isExecutable() ? helper.canonicalFilePath() : QString();
}
