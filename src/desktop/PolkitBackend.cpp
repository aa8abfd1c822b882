// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/PolkitBackend.h>

#include <Quarvel/private/ChildProcess.h>
#include <Quarvel/private/DesktopLogging.h>
#include <Quarvel/private/LibraryPrograms.h>

#include <Quarvel/Authorization.h>

#include <QAtomicInteger>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QMutex>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"org.freedesktop.PolicyKit1"_s;
const QString kPath = u"/org/freedesktop/PolicyKit1/Authority"_s;
const QString kInterface = u"org.freedesktop.PolicyKit1.Authority"_s;
const QString kPkexec = u"/usr/bin/pkexec"_s;
const QString kRemove = u"/bin/rm"_s;
const QString kTemporaryAuthorizationId = u"polkit.temporary_authorization_id"_s;
constexpr quint32 kAllowUserInteraction = 1;
// How long revoking a kept authorization may take: polkitd answers at once.
constexpr std::chrono::milliseconds kRevokeTimeout = std::chrono::seconds(5);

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

// CheckAuthorization for this process and `action`; the reply, or an error
// message when this process cannot be described.
QDBusMessage checkAuthorization(const QDBusConnection &bus, const QString &action,
                                bool interactionAllowed, const QString &cancellationId,
                                std::chrono::milliseconds timeout)
{
    const std::optional<QDBusArgument> subject = thisProcess();
    if (!subject)
        return QDBusMessage::createError(u"org.freedesktop.DBus.Error.Failed"_s,
                                         u"this process's start time is unknown"_s);
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, u"CheckAuthorization"_s);
    QDBusArgument details;
    details << QMap<QString, QString>();
    call << QVariant::fromValue(*subject) << action << QVariant::fromValue(details)
         << quint32(interactionAllowed ? kAllowUserInteraction : 0) << cancellationId;
    return bus.call(call, QDBus::Block, int(timeout.count()));
}

// The references of this process that hold a right granted by polkit, per
// action: polkit keeps one authorization for the process, which all of them
// share, so it is revoked when the last of them goes.
QMutex grantsMutex;
QHash<QString, int> heldGrants;

// The library's own programs, which the helper starts under the library's
// action: the extractor the library ships, and the deletion before an
// extraction (exactly "-rf" and an absolute path, as the helper allows it).
bool isLibraryProgram(const QString &absoluteTool, const QStringList &arguments)
{
    if (absoluteTool == kRemove)
        return arguments.size() == 2 && arguments.at(0) == u"-rf"_s &&
               arguments.at(1).startsWith(u'/');
    const QString extractor = LibraryPrograms::path(u"unrar"_s);
    return !extractor.isEmpty() &&
           QFileInfo(absoluteTool).canonicalFilePath() == QFileInfo(extractor).canonicalFilePath();
}

} // namespace

QString PolkitBackend::actionId()
{
    // The library's action of the policy file that the build installs.
    return QStringLiteral(QUARVEL_POLKIT_LIBRARY_ACTION);
}

QString PolkitBackend::toolActionId()
{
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
    const QString cancellationId = newCancellationId();
    // Allowed interaction means a password dialog may be open; without it
    // polkit answers at once.
    const std::chrono::milliseconds timeout =
        m_timeout.count() > 0 ? m_timeout
                              : (interactionAllowed ? kInteractiveTimeout : kQuietTimeout);
    const QDBusMessage reply =
        checkAuthorization(m_bus, m_action, interactionAllowed, cancellationId, timeout);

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
    if (result->authorized) {
        if (!m_holdsGrant) {
            m_holdsGrant = true;
            const QMutexLocker locker(&grantsMutex);
            ++heldGrants[m_action];
        }
        return Authorization::Success;
    }
    if (result->details.contains(u"polkit.dismissed"_s))
        return Authorization::Canceled;
    // A challenge the user could have answered, had interaction been allowed;
    // with it allowed, a challenge means no agent could ask.
    if (result->challenge && !interactionAllowed)
        return Authorization::InteractionNotAllowed;
    return Authorization::Denied;
}

Authorization::Status PolkitBackend::launch(const QString &tool, const QStringList &arguments,
                                            qint64 *pid, int standardError)
{
    const QString helper = privilegedHelperPath();
    if (helper.isEmpty())
        return Authorization::ToolExecuteFailure;
    // pkexec, the helper and the tool all keep the standard error they are
    // given, so the tool writes where this process would have it write; the
    // caller reads nothing it could not have read on its own standard error.
    const std::optional<qint64> child =
        ChildProcess::spawn(kPkexec, pkexecArguments(helper, tool, arguments), standardError);
    if (!child)
        return Authorization::ToolExecuteFailure;
    *pid = *child;
    return Authorization::Success;
}

QStringList PolkitBackend::pkexecArguments(const QString &helper, const QString &tool,
                                           const QStringList &arguments)
{
    // pkexec runs the helper as root in this process's folder; the helper
    // checks the tool (an absolute path, as the caller's folder makes it)
    // and starts it with the arguments. The mode chooses the polkit action:
    // only the library's own programs are covered by the right kept since
    // obtainAdminRight(); pkexec asks again for anything else.
    const QString absoluteTool = tool.isEmpty() ? tool : QFileInfo(tool).absoluteFilePath();
    const QString mode = isLibraryProgram(absoluteTool, arguments) ? u"--library"_s : u"--tool"_s;
    return QStringList{u"--keep-cwd"_s, helper, mode, absoluteTool} + arguments;
}

void PolkitBackend::release()
{
    if (!m_holdsGrant)
        return;
    m_holdsGrant = false;
    {
        const QMutexLocker locker(&grantsMutex);
        if (--heldGrants[m_action] > 0)
            return;
        heldGrants.remove(m_action);
    }
    revokeKeptAuthorizations();
}

void PolkitBackend::revokeKeptAuthorizations()
{
    // polkit names the kept authorization that answered a check; pkexec may
    // have made a new one after the first ran out, so ask until none is
    // left. A few rounds at most: each revokes one.
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds && m_bus.isConnected(); ++round) {
        const QDBusMessage reply =
            checkAuthorization(m_bus, m_action, false, newCancellationId(), kRevokeTimeout);
        const std::optional<AuthorizationResult> result = readResult(reply);
        if (!result || !result->authorized)
            return;
        const QString id = result->details.value(kTemporaryAuthorizationId);
        if (id.isEmpty())
            return; // authorized without a password (root, or a rule): nothing kept
        const QDBusMessage revoked =
            m_bus.call(QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                      u"RevokeTemporaryAuthorizationById"_s)
                           << id,
                       QDBus::Block, int(kRevokeTimeout.count()));
        if (revoked.type() != QDBusMessage::ReplyMessage) {
            // polkit lets a process revoke only within the login session of
            // the agent that asked: outside one, the authorization lasts
            // until it runs out or this process ends.
            qCWarning(lcDesktop) << "cannot revoke the kept authorization" << id << ":"
                                 << revoked.errorMessage();
            return;
        }
        qCDebug(lcDesktop) << "revoked the kept authorization" << id;
    }
}

QString PolkitBackend::privilegedHelperPath()
{
    // pkexec matches the action's exec.path against the real path.
    const QString helper = LibraryPrograms::path(u"quarvel-privileged"_s);
    return helper.isNull() ? QString() : QFileInfo(helper).canonicalFilePath();
}
