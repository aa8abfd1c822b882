// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "PrefsLogging.h"

Q_LOGGING_CATEGORY(lcPrefs, "quarvel.prefs", QtInfoMsg)
