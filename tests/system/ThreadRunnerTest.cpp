#include <Quarvel/System.h>

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QObject>
#include <QSemaphore>
#include <QThread>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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

public slots:
    void work(const QVariantMap &argument)
    {
        const ThreadSyncToken token = System::threadSyncObject(argument);
        QMutexLocker locker(token.get());
        received = argument;
        thread = QThread::currentThreadId();
        std::this_thread::sleep_for(1s);
        done = true;
    }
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
        std::atomic<bool> done = false;
        const qint64 elapsed = runAndTime(
            [&done, &c](const QVariantMap &argument) {
                QMutexLocker locker(System::threadSyncObject(argument).get());
                std::this_thread::sleep_for(c.work);
                done = true;
            },
            withToken());
        EXPECT_TRUE(done);
        EXPECT_GE(elapsed, c.atLeast);
        EXPECT_LT(elapsed, c.below);
    }
}

TEST(ThreadRunner, WithoutATokenReturnsAfterTheHeadStartAlone)
{
    QSemaphore finished;
    std::atomic<bool> done = false;
    QVariantMap seen{{QStringLiteral("unset"), true}};
    const qint64 elapsed = runAndTime(
        [&](const QVariantMap &argument) {
            seen = argument;
            std::this_thread::sleep_for(1500ms);
            done = true;
            finished.release();
        },
        QVariantMap());
    EXPECT_FALSE(done); // returned while the worker still runs
    EXPECT_GE(elapsed, 500);
    EXPECT_LT(elapsed, 1400);
    ASSERT_TRUE(finished.tryAcquire(1, 5000));
    EXPECT_TRUE(seen.isEmpty());
}

TEST(ThreadRunner, RunsASlotOnItsOwnThreadWithTheCallersArgument)
{
    Worker worker;
    const QVariantMap argument = withToken({{QStringLiteral("documentID"), 42}});
    QElapsedTimer timer;
    timer.start();
    System::runThreadSelectorAndWait("work", &worker, argument);
    const qint64 elapsed = timer.elapsed();

    EXPECT_TRUE(worker.done);
    EXPECT_GE(elapsed, 1000);
    EXPECT_NE(worker.thread, QThread::currentThreadId());
    EXPECT_EQ(worker.received.value(QStringLiteral("documentID")).toInt(), 42);
    EXPECT_EQ(System::threadSyncObject(worker.received), System::threadSyncObject(argument));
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
    QSemaphore finished;
    std::atomic<bool> workerGotToken = false;

    token->lock();
    const qint64 elapsed = runAndTime(
        [&](const QVariantMap &map) {
            QMutexLocker locker(System::threadSyncObject(map).get());
            workerGotToken = true;
            finished.release();
        },
        argument);
    EXPECT_FALSE(workerGotToken);
    token->unlock();

    EXPECT_GE(elapsed, 500);
    EXPECT_LT(elapsed, 1400);
    ASSERT_TRUE(finished.tryAcquire(1, 5000));
    EXPECT_TRUE(workerGotToken);
}

TEST(ThreadRunner, TokenIsFoundOnlyUnderItsKey)
{
    EXPECT_EQ(System::threadSyncKey(), QStringLiteral("QVThreadSyncObject"));
    EXPECT_FALSE(System::threadSyncObject({}));
    EXPECT_FALSE(System::threadSyncObject({{System::threadSyncKey(), QStringLiteral("text")}}));
    EXPECT_TRUE(System::threadSyncObject(withToken()));
    EXPECT_NE(System::threadSyncObject(withToken()), System::threadSyncObject(withToken()));
}

#include "ThreadRunnerTest.moc"
