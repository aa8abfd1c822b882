// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "DownloadLogging.h"

Q_LOGGING_CATEGORY(lcDownload, "quarvel.download", QtInfoMsg)
