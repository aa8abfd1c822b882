// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QString>

// The library's own programs (its extractor, the script runner, the helper
// that pkexec starts) live in <libexecdir>/quarvel: they are executables, so
// they do not belong among the resources in <datadir>. The folder is found
// from the library's own location, in the build tree as when installed.
namespace LibraryPrograms {

// The folder, or a null text when the library cannot tell where it is.
QString folder();

// The program `name` in that folder, when it exists and can be run; else a
// null text.
QString path(const QString &name);

} // namespace LibraryPrograms
