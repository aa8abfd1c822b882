// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "OfficePackageFiller.h"

#include "PlaceholderMatcher.h"

using namespace Qt::StringLiterals;

// Placeholder until the package reader lands.
TemplateFiller::Format OfficePackageFiller::detect(const QByteArray &)
{
    return TemplateFiller::UnknownFormat;
}

bool OfficePackageFiller::fill(const QByteArray &, TemplateFiller::Format,
                               const PlaceholderMatcher &, QByteArray *, FillReport *,
                               QString *errorString)
{
    *errorString = u"office packages are not supported yet"_s;
    return false;
}
