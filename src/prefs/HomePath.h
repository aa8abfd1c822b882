// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QString>

// Paths with the home folder written as "~", as the stores keep them.
namespace HomePath {

// "~" or a path starting with "~/" with the home folder in its place.
QString expand(const QString &path);
// The home folder itself, or a path inside it, with "~" in its place.
QString abbreviate(const QString &path);

} // namespace HomePath
