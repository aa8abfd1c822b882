// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarvelcore_export.h>

#include <QtGlobal>

/// The orders of the translated country and province lists. Entry i of a table
/// is the ID of the name at position i of the list it orders; each table holds
/// every ID once. The English lists, and the Chinese country list, are in ID
/// order and have no table.
extern "C" {
QUARVELCORE_EXPORT extern const qint32 g_arrCountryPairsFrench[239];
QUARVELCORE_EXPORT extern const qint32 g_arrCountryPairsSpanish[239];
QUARVELCORE_EXPORT extern const qint32 g_arrProvincesPairsFrench[156];
QUARVELCORE_EXPORT extern const qint32 g_arrProvincesPairsSpanish[156];
QUARVELCORE_EXPORT extern const qint32 g_arrProvincesPairsChinese[156];
}
