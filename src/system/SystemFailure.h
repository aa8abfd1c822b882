// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarvelcore_export.h>

#include <QString>

// Internal to Quarvel, never installed.
//
// The reason of System's last failure on the calling thread, which
// System::errorString() returns. System's members in every component record
// it, so it lives in Core and is exported to the other Quarvel libraries.
namespace SystemFailure {
// Records `reason` (one line, for the user) and returns false, so that a
// member can end with `return SystemFailure::fail(reason);`.
QUARVELCORE_EXPORT bool fail(const QString &reason);
} // namespace SystemFailure
