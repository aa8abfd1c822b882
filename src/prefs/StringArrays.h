// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QString>
#include <QStringList>

class StringsTable;

namespace StringArrays {

// PManager::loadStringArray() from a strings table already read.
QStringList loadStringArray(const qint32 *pairs, const StringsTable &table,
                            const QString &keyTemplate, qint32 minPos, qint32 maxPos);

} // namespace StringArrays
