// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/private/SystemLogging.h>

#include <Quarvel/System.h>

#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>

#include <chrono>
#include <system_error>
#include <thread>

namespace {

// How long the caller waits before meeting the worker on the token: the
// worker's time to lock it.
constexpr std::chrono::microseconds kHeadStart(500000);

// Runs a worker on a detached thread while the caller waits on a shared recursive mutex taken from
// the argument map. The caller sleeps a fixed half second so the worker can lock the token first.
// It then locks and unlocks the token, which blocks until the worker has released it. The overload
// that takes a method name looks up an invokable "(QVariantMap)" method and calls it through a
// QPointer. If the map holds no token, the caller only sleeps.
void waitForWorker(const ThreadSyncToken &token)
{
    std::this_thread::sleep_for(kHeadStart);
    // With no token in the map the wait is the fixed sleep alone.
    if (token) {
        // Blocks while the worker holds the token; the protected block is empty.
        token->lock();
        token->unlock();
    }
}

} // namespace

QVariant System::newThreadSyncObject()
{
    // Each call makes a new mutex, which the argument map carries under threadSyncKey() for
    // threadSyncObject to find.
    return QVariant::fromValue(std::make_shared<QRecursiveMutex>());
}

ThreadSyncToken System::threadSyncObject(const QVariantMap &argument)
{
    return argument.value(threadSyncKey()).value<ThreadSyncToken>();
}

void System::runThreadSelectorAndWait(const char *method, QObject *target,
                                      const QVariantMap &argument)
{
    if (method == nullptr || target == nullptr)
        return;
    // "(QVariantMap)" is appended to the name and the result normalized, so "work" becomes
    // "work(QVariantMap)", the form indexOfMethod looks up.
    const QByteArray signature =
        QMetaObject::normalizedSignature((QByteArray(method) + "(QVariantMap)").constData());
    const int index = target->metaObject()->indexOfMethod(signature.constData());
    if (index < 0) {
        qCDebug(lcSystem) << "runThreadSelectorAndWait:" << target->metaObject()->className()
                          << "has no invokable method" << signature;
        return;
    }
    const QMetaMethod worker = target->metaObject()->method(index);
    // The QPointer becomes null if target is destroyed before the thread runs, and the call is
    // then skipped.
    const QPointer<QObject> guardedTarget(target);
    runThreadSelectorAndWait(
        [worker, guardedTarget](const QVariantMap &map) {
            if (QObject *object = guardedTarget.data())
                worker.invoke(object, Qt::DirectConnection, Q_ARG(QVariantMap, map));
        },
        argument);
}

void System::runThreadSelectorAndWait(std::function<void(const QVariantMap &)> worker,
                                      const QVariantMap &argument)
{
    if (!worker)
        return;
    const ThreadSyncToken token = threadSyncObject(argument);
    try {
        // The thread holds its own copies of worker and argument, so it may outlive this call. If
        // the thread cannot start, std::system_error is logged and the caller returns without
        // waiting.
        std::thread([worker = std::move(worker), argument] { worker(argument); }).detach();
    } catch (const std::system_error &error) {
        qCDebug(lcSystem) << "runThreadSelectorAndWait: cannot start a thread:" << error.what();
        return;
    }
    waitForWorker(token);
}
