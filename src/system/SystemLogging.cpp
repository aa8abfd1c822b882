// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "SystemLogging.h"

Q_LOGGING_CATEGORY(lcSystem, "quarvel.system", QtInfoMsg)
