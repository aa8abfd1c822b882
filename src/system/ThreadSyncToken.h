// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QMetaType>

#include <memory>

class QRecursiveMutex; ///< include <QRecursiveMutex> to lock a token

/// The lock token of System::runThreadSelectorAndWait: a recursive mutex shared
/// by the caller and the worker through the argument map. A thread that holds
/// it may lock it again; any other thread waits until it is unlocked as often
/// as it was locked.
using ThreadSyncToken = std::shared_ptr<QRecursiveMutex>;

Q_DECLARE_METATYPE(ThreadSyncToken)
