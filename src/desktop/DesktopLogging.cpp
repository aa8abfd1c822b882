// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/DesktopLogging.h>

Q_LOGGING_CATEGORY(lcDesktop, "quarvel.desktop", QtWarningMsg)
