// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "MergeConversion.h"

MergeConversion::~MergeConversion() = default;

int MergeConversion::batchSize() const
{
    return 50;
}
