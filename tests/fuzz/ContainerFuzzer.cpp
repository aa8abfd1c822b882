// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
// Container records: any record that loads saves and loads back the same.

#include <Quarvel/QVContainer.h>

#include "FuzzSupport.h"

using namespace FuzzSupport;

namespace {

bool sameFields(const QVContainer &a, const QVContainer &b)
{
    return a.type() == b.type() && a.documentID() == b.documentID() &&
           a.fileExtension() == b.fileExtension() && a.documentFileName() == b.documentFileName() &&
           a.keyWords() == b.keyWords() && a.documentCategory() == b.documentCategory();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QVContainer container;
    if (!container.loadFromData(bytes(data, size)))
        return 0;
    const QByteArray record = container.saveToData();
    QVContainer again;
    again.setDocumentID(container.documentID()); // not part of the record written
    require(again.loadFromData(record), "a saved record loads");
    require(again.getVersion() == 2, "records are saved as version 2");
    require(sameFields(container, again), "a saved record loads back the same fields");
    require(again.saveToData() == record, "saving again gives the same record");
    return 0;
}
