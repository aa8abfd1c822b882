// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QLoggingCategory>

// Says why reading or writing a store or a strings table failed; debug level,
// off unless enabled with QT_LOGGING_RULES="quarvel.prefs.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcPrefs)
