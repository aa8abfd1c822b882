// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QString>

// Where System::extractFile() finds the extractor: the library's program
// "unrar" (see LibraryPrograms), unless a test has set another program.
namespace ExtractorLocation {

// The extractor's path, or a null text when it is missing.
QString path();

// Uses `program` instead (tests); a null text restores the library's own.
void setPath(const QString &program);

} // namespace ExtractorLocation
