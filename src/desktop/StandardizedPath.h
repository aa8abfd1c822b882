// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QString>

// `path` in its standard form: a leading '~' or '~user' becomes that home
// folder; '.' components and doubled or trailing '/' go; '..' components are
// resolved in absolute paths (a relative path keeps them). "" stays "".
QString standardizedPath(const QString &path);

// The standardized `path`, taken from the current folder when relative, so
// that it means the same to a program started in another folder and can never
// be read as an option (it starts with '/'). "" stays "".
QString standardizedAbsolutePath(const QString &path);
