// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarvelcore_export.h>

#include <stdint.h>

/// Whole-file reading and writing with plain C linkage, for any code that links
/// the library. Both return 1 on success and 0 on failure and say nothing more.
#ifdef __cplusplus
extern "C" {
#endif

/// Creates or truncates `path` (mode 0600 before the umask) and writes all
/// `length` bytes of `buffer` to it. A failed write may leave the file empty or
/// partly written.
QUARVELCORE_EXPORT int writeFile(const char *path, const void *buffer, uint32_t length);

/// Reads the whole regular file at `path` into a new buffer from malloc(), which
/// the caller releases with free(). On failure *buffer is null and *length 0.
/// Files of 4 GiB or more do not fit the 32-bit length and fail.
QUARVELCORE_EXPORT int readFile(const char *path, void **buffer, uint32_t *length);

#ifdef __cplusplus
}
#endif
