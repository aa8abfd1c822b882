// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "EnvelopeRecord.h"

#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

using namespace Qt::StringLiterals;

namespace EnvelopeRecord {

namespace {

// A record is a few short texts; one larger than this is no template's, and
// reading it would hold the whole of a hostile file in memory.
constexpr qint64 kMaxRecordLength = 1024 * 1024;

} // namespace

bool read(int fd, const QString &passphrase, QVCatalogue::Entry &entry, QString *reason)
{
    // Only the envelope's first and last blocks and its record's are read
    // and decrypted, from the descriptor's own file.
    const QByteArray record = Translator::readRecord(fd, passphrase, kMaxRecordLength);
    if (record.isNull()) {
        *reason = Translator::errorString();
        return false;
    }
    if (record.isEmpty()) {
        *reason = u"the envelope carries no record"_s;
        return false;
    }
    QVContainer container;
    if (!container.loadFromData(record)) {
        *reason = u"the envelope's record is damaged"_s;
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
