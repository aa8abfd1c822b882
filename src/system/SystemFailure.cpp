// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/private/SystemFailure.h>
#include <Quarvel/System.h>

namespace {
// One per thread, so that calls on other threads never overwrite it.
thread_local QString lastFailure;
} // namespace

bool SystemFailure::fail(const QString &reason)
{
    lastFailure = reason;
    return false;
}

QString System::errorString()
{
    return lastFailure;
}
