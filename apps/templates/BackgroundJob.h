// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QtConcurrentRun>
#include <QThreadPool>

#include <functional>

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
