// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QLoggingCategory>

// Says why rights, a launch, an application query or an extraction failed;
// debug level, off unless enabled with QT_LOGGING_RULES="quarvel.desktop.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
