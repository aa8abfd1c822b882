// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

// Internal header of the catalogue: not installed, not part of the API.

#include <Quarvel/QVCatalogue.h>

namespace EnvelopeRecord {

/// Reads the record of the envelope open as `fd` into the record fields of
/// `entry` (type, category, keywords, file name, extension), without
/// decrypting the document. False, with the reason in *reason, when the
/// passphrase does not open the envelope, it is damaged, it is not an
/// envelope, or it carries no record.
bool read(int fd, const QString &passphrase, QVCatalogue::Entry &entry, QString *reason);

} // namespace EnvelopeRecord
