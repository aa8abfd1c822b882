// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMap>
#include <QMutex>
#include <QThread>

using namespace Qt::StringLiterals;

// A stand-in for polkit's authority (org.freedesktop.PolicyKit1 on a private
// bus): it speaks the real CheckAuthorization and
// RevokeTemporaryAuthorizationById interface but answers as the test tells
// it, since the machine's polkitd cannot be made to refuse or challenge on
// script. It runs on a thread of its own, because the backend
// blocks the test's thread while it waits for the answer.
class StandInAuthority : public QDBusVirtualObject
{
public:
    // How CheckAuthorization is answered. Authorized and Challenge set the first and second flags
    // of the reply. NotAuthorized and Dismissed clear both, and Dismissed also adds a
    // polkit.dismissed detail. Error sends a polkit failure reply. Silent records the call and
    // sends nothing, so the caller is left waiting until it gives up or cancels.
    enum class Answer
    {
        Authorized,
        NotAuthorized,
        Challenge,
        Dismissed,
        Error,
        Silent
    };

    // One accepted CheckAuthorization, unpacked in the order of its (sa{sv})sa{ss}us arguments:
    // the subject structure's kind and map, the action id, the details, the flags and the
    // cancellation id.
    struct Call
    {
        QString subjectKind;
        QVariantMap subject;
        QString action;
        QMap<QString, QString> details;
        quint32 flags = 0;
        QString cancellationId;
    };

    explicit StandInAuthority(const QString &busAddress)
        : m_bus(QDBusConnection::connectToBus(busAddress, u"stand-in authority"_s))
    {
        // The thread is running and the object lives on it before it is registered, so calls reach
        // handleMessage there and not on the test's thread, which the backend blocks.
        m_thread.start();
        moveToThread(&m_thread);
        m_bus.registerVirtualObject(u"/org/freedesktop/PolicyKit1/Authority"_s, this);
        // Takes polkit's well-known name on this bus, so calls addressed to that name reach the
        // object registered above.
        m_bus.registerService(u"org.freedesktop.PolicyKit1"_s);
    }

    // Undoes the constructor in reverse order; wait() returns only after the thread's event loop
    // has ended.
    ~StandInAuthority() override
    {
        m_bus.unregisterObject(u"/org/freedesktop/PolicyKit1/Authority"_s);
        QDBusConnection::disconnectFromBus(u"stand-in authority"_s);
        m_thread.quit();
        m_thread.wait();
    }

    // Applies to every CheckAuthorization that arrives afterwards. It is locked because
    // handleMessage reads the answer on the other thread.
    void setAnswer(Answer answer)
    {
        const QMutexLocker locker(&m_mutex);
        m_answer = answer;
    }
    // Returns a copy taken under the lock, so the test can read it while the handler thread
    // appends.
    QList<Call> calls() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_calls;
    }
    // Ids from CancelCheckAuthorization in arrival order, recorded whether or not they match any
    // check.
    QStringList cancellations() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_cancellations;
    }
    // While set, an authorized answer names this kept authorization, as
    // polkit does after auth_admin_keep; revoking it unsets it.
    void setTemporaryAuthorization(const QString &id)
    {
        const QMutexLocker locker(&m_mutex);
        m_temporaryAuthorization = id;
    }
    // Refuses revocations, as polkit does for a caller outside the login
    // session of the agent that asked.
    void setRefusesRevocation(bool refuses)
    {
        const QMutexLocker locker(&m_mutex);
        m_refusesRevocation = refuses;
    }
    // Every requested id is listed here, including revocations that were refused.
    QStringList revocations() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_revocations;
    }

    // Offers no introspection data, so callers must already know the interface.
    QString introspect(const QString &) const override { return QString(); }

    // Dispatches on the member name with the lock held for the whole call. Every branch returns
    // true, so each message counts as handled, including unknown members, which get InvalidArgs.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QMutexLocker locker(&m_mutex);
        if (message.member() == u"CancelCheckAuthorization"_s) {
            // value(0) gives an empty string instead of failing when the argument is missing.
            m_cancellations.append(message.arguments().value(0).toString());
            connection.send(message.createReply());
            return true;
        }
        if (message.member() == u"RevokeTemporaryAuthorizationById"_s) {
            m_revocations.append(message.arguments().value(0).toString());
            // A refused revocation leaves the kept authorization in place, so later authorized
            // answers still name it.
            if (m_refusesRevocation) {
                connection.send(
                    message.createErrorReply(u"org.freedesktop.PolicyKit1.Error.Failed"_s,
                                             u"Cannot determine session the caller is in"_s));
                return true;
            }
            m_temporaryAuthorization.clear();
            connection.send(message.createReply());
            return true;
        }
        // The error message is the signature that was received, so a failing test shows what the
        // backend actually sent.
        if (message.member() != u"CheckAuthorization"_s ||
            message.signature() != u"(sa{sv})sa{ss}us"_s) {
            connection.send(message.createErrorReply(u"org.freedesktop.DBus.Error.InvalidArgs"_s,
                                                     message.signature()));
            return true;
        }
        Call call;
        // The subject is a D-Bus structure, so it must be opened and closed around the extraction
        // of its kind and map.
        const QDBusArgument subject = message.arguments().at(0).value<QDBusArgument>();
        subject.beginStructure();
        subject >> call.subjectKind >> call.subject;
        subject.endStructure();
        call.action = message.arguments().at(1).toString();
        message.arguments().at(2).value<QDBusArgument>() >> call.details;
        call.flags = message.arguments().at(3).toUInt();
        call.cancellationId = message.arguments().at(4).toString();
        // Recorded before the answer is chosen, so Silent and Error checks also show up in
        // calls().
        m_calls.append(call);

        switch (m_answer) {
        case Answer::Silent:
            return true;
        case Answer::Error:
            connection.send(message.createErrorReply(u"org.freedesktop.PolicyKit1.Error.Failed"_s,
                                                     u"Action is not registered"_s));
            return true;
        default:
            break;
        }
        // NotAuthorized and Challenge get an empty details map.
        QMap<QString, QString> details;
        if (m_answer == Answer::Dismissed)
            details.insert(u"polkit.dismissed"_s, u"true"_s);
        if (m_answer == Answer::Authorized && !m_temporaryAuthorization.isEmpty())
            details.insert(u"polkit.temporary_authorization_id"_s, m_temporaryAuthorization);
        // The reply structure is (bba{ss}). For example, Challenge gives (false, true, {}), and
        // Dismissed gives (false, false, {polkit.dismissed: true}).
        QDBusArgument result;
        result.beginStructure();
        result << (m_answer == Answer::Authorized) << (m_answer == Answer::Challenge) << details;
        result.endStructure();
        connection.send(message.createReply(QVariant::fromValue(result)));
        return true;
    }

private:
    QDBusConnection m_bus;
    QThread m_thread;
    // Mutable so that the const getters can lock it; it guards every field below it.
    mutable QMutex m_mutex;
    Answer m_answer = Answer::Authorized;
    QList<Call> m_calls;
    QStringList m_cancellations;
    QString m_temporaryAuthorization;
    bool m_refusesRevocation = false;
    QStringList m_revocations;
};
