// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "EnvelopeRecord.h"

#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

using namespace Qt::StringLiterals;

namespace EnvelopeRecord {

bool read(int fd, const QString &passphrase, QVCatalogue::Entry &entry, QString *reason)
{
    QVContainer container;
    QVContainer *reference = &container;
    // The descriptor's own file, whatever is at its path by now.
    if (!Translator::dtranslate(u"/proc/self/fd/%1"_s.arg(fd), QString(), passphrase, &reference)) {
        *reason = Translator::errorString();
        return false;
    }
    entry.documentType = container.type();
    entry.category = container.documentCategory();
    entry.keywords = container.keyWords();
    entry.fileName = container.documentFileName();
    entry.extension = container.fileExtension();
    return true;
}

} // namespace EnvelopeRecord
