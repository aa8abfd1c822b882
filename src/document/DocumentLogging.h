// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QLoggingCategory>

// Says why a document operation failed; debug level, off unless enabled with
// QT_LOGGING_RULES="quarvel.document.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcDocument)
