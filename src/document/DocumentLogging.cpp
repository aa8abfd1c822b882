// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "DocumentLogging.h"

Q_LOGGING_CATEGORY(lcDocument, "quarvel.document", QtInfoMsg)
