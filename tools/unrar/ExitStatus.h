// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

// The customary exit statuses of RAR extractors, which callers test.
enum class ExitStatus : int
{
    Success = 0,
    Warning = 1, // some members were refused and skipped; the others are there
    Fatal = 2,
    Damaged = 3, // a checksum error or data that cannot be read
    WriteError = 5,
    OpenError = 6,
    Usage = 7,
    CreateError = 9,
    NoFiles = 10,
    Encrypted = 11,
};
