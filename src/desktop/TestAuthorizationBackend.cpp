// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/Authorization.h>
#include <Quarvel/TestAuthorizationBackend.h>

#include <Quarvel/private/ChildProcess.h>

#include <QMutex>

// Private keeps the recorded state behind one mutex. Each public method holds the lock for its
// whole access, and the getters return copies taken under it, so a test can read the records while
// another thread calls the backend.
class TestAuthorizationBackend::Private
{
public:
    mutable QMutex mutex;
    // Every obtainAdminRight() answers this until setAnswer() changes it.
    Authorization::Status answer = Authorization::Denied;
    QStringList requests;
    // Grows in the same locked step as requests, so index i of both lists describes the same call.
    QList<bool> interactionAllowed;
    // Each entry is the tool followed by its arguments.
    QList<QStringList> launches;
    int releases = 0;
};

TestAuthorizationBackend::TestAuthorizationBackend() : d(std::make_unique<Private>()) {}

TestAuthorizationBackend::~TestAuthorizationBackend() = default;

void TestAuthorizationBackend::setAnswer(Authorization::Status status)
{
    const QMutexLocker locker(&d->mutex);
    d->answer = status;
}

QStringList TestAuthorizationBackend::requests() const
{
    const QMutexLocker locker(&d->mutex);
    return d->requests;
}

QList<bool> TestAuthorizationBackend::interactionAllowed() const
{
    const QMutexLocker locker(&d->mutex);
    return d->interactionAllowed;
}

QList<QStringList> TestAuthorizationBackend::launches() const
{
    const QMutexLocker locker(&d->mutex);
    return d->launches;
}

int TestAuthorizationBackend::releases() const
{
    const QMutexLocker locker(&d->mutex);
    return d->releases;
}

Authorization::Status TestAuthorizationBackend::obtainAdminRight(const QString &value,
                                                                 bool interactionAllowed)
{
    const QMutexLocker locker(&d->mutex);
    d->requests.append(value);
    d->interactionAllowed.append(interactionAllowed);
    return d->answer;
}

Authorization::Status TestAuthorizationBackend::launch(const QString &tool,
                                                       const QStringList &arguments, qint64 *pid,
                                                       int standardError)
{
    {
        // The inner scope drops the lock before the child is spawned, so a slow start never blocks
        // the getters. The launch is recorded even when the spawn then fails.
        const QMutexLocker locker(&d->mutex);
        d->launches.append(QStringList{tool} + arguments);
    }
    // As the current user: this backend never raises privileges.
    const std::optional<qint64> child = ChildProcess::spawn(tool, arguments, standardError);
    // On failure *pid is left as the caller set it.
    if (!child)
        return Authorization::ToolExecuteFailure;
    *pid = *child;
    return Authorization::Success;
}

void TestAuthorizationBackend::release()
{
    const QMutexLocker locker(&d->mutex);
    ++d->releases;
}
