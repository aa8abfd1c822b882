// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <string>
#include <vector>

namespace VolumeNames {

// The volumes to read, in order and as absolute paths: `archive` itself, then
// the volumes that follow it on disk when its name is that of a first volume,
// "name.part1.rar" (any number of digits) or "name.rar" followed by
// "name.r00", "name.r01", ... The reader only opens the next volume when the
// archive says there is one.
std::vector<std::string> of(const std::string &archive);

} // namespace VolumeNames
