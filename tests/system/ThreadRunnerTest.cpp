// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/System.h>

#include <QRecursiveMutex>

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QObject>
#include <QSemaphore>
#include <QThread>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

// The argument map with a new lock token.
QVariantMap withToken(QVariantMap argument = {})
{
    argument.insert(System::threadSyncKey(), System::newThreadSyncObject());
    return argument;
}

qint64 runAndTime(const std::function<void(const QVariantMap &)> &worker,
                  const QVariantMap &argument)
{
    QElapsedTimer timer;
    timer.start();
    System::runThreadSelectorAndWait(worker, argument);
    return timer.elapsed();
}

// A worker written as an application would: a slot that holds the token while
// it works.
class Worker : public QObject
{
    Q_OBJECT

public:
    std::atomic<bool> done{false};
    QVariantMap received;
    Qt::HANDLE thread = nullptr;
    QSemaphore finished; // released as the slot's last step

public slots:
    void work(const QVariantMap &argument)
    {
        {
            const ThreadSyncToken token = System::threadSyncObject(argument);
            QMutexLocker locker(token.get());
            received = argument;
            thread = QThread::currentThreadId();
            std::this_thread::sleep_for(1s);
            done = true;
        }
        finished.release();
    }
};

// What a detached worker shares with its test. The worker holds its own
// reference, so one that starts late or outlives a failed test still writes
// to live memory.
struct WorkerState
{
    std::atomic<bool> done = false;
    std::atomic<bool> gotToken = false;
    QVariantMap seen{{u"unset"_s, true}};
    QSemaphore finished;
};

} // namespace

// The call lasts as long as the worker holds the token, and at least the head start.
TEST(ThreadRunner, WaitsForTheWorkerOnTheToken)
{
    struct Case
    {
        std::chrono::milliseconds work;
        qint64 atLeast;
        qint64 below;
    };
    for (const Case &c : {Case{2000ms, 2000, 4000}, Case{100ms, 500, 1500}}) {
        SCOPED_TRACE(c.work.count());
        const auto state = std::make_shared<WorkerState>();
        const qint64 elapsed = runAndTime(
            [state, work = c.work](const QVariantMap &argument) {
                QMutexLocker locker(System::threadSyncObject(argument).get());
                std::this_thread::sleep_for(work);
                state->done = true;
            },
            withToken());
        EXPECT_TRUE(state->done);
        EXPECT_GE(elapsed, c.atLeast);
        EXPECT_LT(elapsed, c.below);
    }
}

TEST(ThreadRunner, WithoutATokenReturnsAfterTheHeadStartAlone)
{
    const auto state = std::make_shared<WorkerState>();
    const qint64 elapsed = runAndTime(
        [state](const QVariantMap &argument) {
            state->seen = argument;
            std::this_thread::sleep_for(1500ms);
            state->done = true;
            state->finished.release();
        },
        QVariantMap());
    EXPECT_FALSE(state->done); // returned while the worker still runs
    EXPECT_GE(elapsed, 500);
    EXPECT_LT(elapsed, 1400);
    ASSERT_TRUE(state->finished.tryAcquire(1, 5000));
    EXPECT_TRUE(state->seen.isEmpty());
}

TEST(ThreadRunner, RunsASlotOnItsOwnThreadWithTheCallersArgument)
{
    Worker worker;
    const QVariantMap argument = withToken({{u"documentID"_s, 42}});
    QElapsedTimer timer;
    timer.start();
    System::runThreadSelectorAndWait("work", &worker, argument);
    const qint64 elapsed = timer.elapsed();

    EXPECT_TRUE(worker.done);
    EXPECT_GE(elapsed, 1000);
    EXPECT_NE(worker.thread, QThread::currentThreadId());
    EXPECT_EQ(worker.received.value(u"documentID"_s).toInt(), 42);
    EXPECT_EQ(System::threadSyncObject(worker.received), System::threadSyncObject(argument));
    // The worker object must outlive the slot running on the other thread.
    ASSERT_TRUE(worker.finished.tryAcquire(1, 10000));
}

TEST(ThreadRunner, UnknownMethodRunsNothingAndDoesNotWait)
{
    Worker worker;
    QElapsedTimer timer;
    timer.start();
    System::runThreadSelectorAndWait("noSuchMethod", &worker, withToken());
    System::runThreadSelectorAndWait("work", nullptr, withToken());
    System::runThreadSelectorAndWait(nullptr, &worker, withToken());
    EXPECT_LT(timer.elapsed(), 400);
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(worker.done);
}

// The token is recursive: a caller that already holds it does not block on it.
TEST(ThreadRunner, CallerHoldingTheTokenReturnsAfterTheHeadStart)
{
    const QVariantMap argument = withToken();
    const ThreadSyncToken token = System::threadSyncObject(argument);
    const auto state = std::make_shared<WorkerState>();

    token->lock();
    const qint64 elapsed = runAndTime(
        [state](const QVariantMap &map) {
            QMutexLocker locker(System::threadSyncObject(map).get());
            state->gotToken = true;
            state->finished.release();
        },
        argument);
    EXPECT_FALSE(state->gotToken);
    token->unlock();

    EXPECT_GE(elapsed, 500);
    EXPECT_LT(elapsed, 1400);
    ASSERT_TRUE(state->finished.tryAcquire(1, 5000));
    EXPECT_TRUE(state->gotToken);
}

TEST(ThreadRunner, TokenIsFoundOnlyUnderItsKey)
{
    EXPECT_EQ(System::threadSyncKey(), u"QVThreadSyncObject"_s);
    EXPECT_FALSE(System::threadSyncObject({}));
    EXPECT_FALSE(System::threadSyncObject({{System::threadSyncKey(), u"text"_s}}));
    EXPECT_TRUE(System::threadSyncObject(withToken()));
    EXPECT_NE(System::threadSyncObject(withToken()), System::threadSyncObject(withToken()));
}

#include "ThreadRunnerTest.moc"
