// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
// Document envelopes: the input is the plain envelope (header, payload,
// record), enciphered here so that the reader gets past the cipher. One that
// opens, sealed again with its payload and record, opens to the same.

#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include "FuzzSupport.h"

#include <QFile>

using namespace Qt::StringLiterals;

using namespace FuzzSupport;

namespace {

const QString kPassphrase = u"fuzz-passphrase"_s;

struct Opened
{
    QByteArray payload;
    bool hasRecord = false;
    QVContainer container;
};

Opened open(const QString &path)
{
    Opened opened;
    QVContainer *reference = &opened.container;
    opened.payload = Translator::dtranslateData(path, kPassphrase, &reference);
    opened.hasRecord = reference != nullptr;
    return opened;
}

bool sameRecord(const QVContainer &a, const QVContainer &b)
{
    return a.type() == b.type() && a.fileExtension() == b.fileExtension() &&
           a.documentFileName() == b.documentFileName() && a.keyWords() == b.keyWords() &&
           a.documentCategory() == b.documentCategory();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString sealed = scratchFolder() + u"/sealed"_s;
    static const QString resealed = scratchFolder() + u"/resealed"_s;
    QByteArray envelope = bytes(data, size);
    if (!Translator::light_etranslate(envelope, kPassphrase))
        return 0;
    QFile file(sealed);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                file.write(envelope) == envelope.size(),
            "the envelope is written");
    file.close();

    const Opened opened = open(sealed);
    if (opened.payload.isNull())
        return 0;
    require(Translator::etranslateData(opened.payload, resealed, kPassphrase,
                                       opened.hasRecord ? &opened.container : nullptr),
            "an opened envelope seals again");
    const Opened again = open(resealed);
    require(again.payload == opened.payload, "the payload opens the same");
    require(again.hasRecord == opened.hasRecord, "a record is there as before");
    require(!opened.hasRecord || sameRecord(again.container, opened.container),
            "the record opens the same");
    return 0;
}
