// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

/// A set of rights granted to this process: an opaque handle, passed by value.
/// The null handle holds no rights. A handle belongs to whoever holds the
/// variable it was stored in, and only Authorization::free() (Quarvel::Desktop)
/// releases it.
using AuthorizationRef = struct AuthorizationRecord *;
