// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QFutureWatcher>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPointer>
#include <QScopeGuard>
#include <QtConcurrentRun>
#include <QThreadPool>
#include <QWaitCondition>

#include <functional>
#include <memory>

// Runs slow work (decrypting, filling, converting, unpacking) on the thread
// pool, so the window never waits, and hands the result to `done` on the
// thread of `context`. When `context` is gone by then, the result is dropped:
// `work` must therefore hold only values and shared state, never the window.
// The application waits for the pool before it ends (waitForBackgroundJobs),
// so nothing is cut off halfway.
template <typename Result>
void runInBackground(QObject *context, std::function<Result()> work,
                     std::function<void(Result)> done)
{
    auto *watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, context, [watcher, done] {
        watcher->deleteLater();
        done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

// Waits for every job started by runInBackground (the application's end).
inline void waitForBackgroundJobs()
{
    QThreadPool::globalInstance()->waitForDone();
}

// The jobs of one dialog, so that closing it can wait for them: a job may
// still be using what the dialog lent it (the padlock's rights, a
// converter to cancel). The jobs hold the group's count, never the dialog.
class BackgroundJobs
{
public:
    // runInBackground, counted until `work` has returned.
    template <typename Result>
    void run(QObject *context, std::function<Result()> work, std::function<void(Result)> done)
    {
        const std::shared_ptr<Count> count = m_count;
        {
            const QMutexLocker lock(&count->mutex);
            ++count->running;
        }
        runInBackground<Result>(
            context,
            [count, work = std::move(work)] {
                const auto leave = qScopeGuard([&count] {
                    const QMutexLocker lock(&count->mutex);
                    if (--count->running == 0)
                        count->idle.wakeAll();
                });
                return work();
            },
            std::move(done));
    }

    // Waits until no job of the group is running.
    void waitForAll()
    {
        QMutexLocker lock(&m_count->mutex);
        while (m_count->running > 0)
            m_count->idle.wait(&m_count->mutex);
    }

private:
    struct Count
    {
        QMutex mutex;
        QWaitCondition idle;
        int running = 0;
    };
    std::shared_ptr<Count> m_count = std::make_shared<Count>();
};
