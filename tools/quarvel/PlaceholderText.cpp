// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// The demo fills its text letter here, with the library's own cascading
// replacement and nothing more of the library than the tool links; `quarvel
// fill` has a module of its own (FillCommand.cpp).

#include "Commands.h"

#include <Quarvel/PManager.h>
#include <Quarvel/System.h>

using namespace Qt::StringLiterals;

QString fillPlaceholders(const QString &text, const PManager &prefs, const QString &language,
                         int *filled)
{
    // Each placeholder in turn, through the library's own replacement, as the
    // application fills its documents.
    QString result = text;
    if (filled)
        *filled = 0;
    const qint32 count = prefs.autoFillTextCount(language);
    for (qint32 index = 0; index < count; ++index) {
        const QString placeholder = prefs.autoFillText(index, language);
        if (placeholder.isEmpty())
            continue;
        const qsizetype occurrences = result.count(placeholder);
        if (filled)
            *filled += int(occurrences);
        result =
            System::replaceOccurrencesOfString(placeholder, prefs.autoFillField(index), result);
    }
    return result;
}
