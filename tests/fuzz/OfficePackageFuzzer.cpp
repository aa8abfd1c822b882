// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
// Office packages (DOCX, XLSX, ODT, ODS) through the template filler: what
// fills opens again as the same format and fills again; a package where
// nothing was replaced comes back byte for byte.

#include <Quarvel/TemplateFiller.h>

#include "FuzzSupport.h"

using namespace FuzzSupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray document = bytes(data, size);
    const TemplateFiller::Format format = TemplateFiller::detectFormat(document);
    // Values without brackets, a line break and characters to escape: no
    // placeholder can form again out of a value.
    TemplateFiller filler({{u"[YOUR NAME]"_s, u"Ann & <Bo>"_s},
                           {u"[X]"_s, u" two\nlines\t"_s},
                           {u"[EMPTY]"_s, QString()}});
    // Each office format is tried, the detected one and the others, which
    // must refuse the package with a reason.
    for (TemplateFiller::Format asked :
         {TemplateFiller::Docx, TemplateFiller::Xlsx, TemplateFiller::Odt, TemplateFiller::Ods}) {
        if (!filler.fill(document, asked)) {
            require(!filler.errorString().isEmpty(), "a refusal has a reason");
            require(filler.filledDocument().isEmpty(), "a refusal gives no document");
            continue;
        }
        require(asked == format, "only the detected format fills");
        const QByteArray filled = filler.filledDocument();
        if (filler.report().totalCount() == 0)
            require(filled == document, "a package where nothing was replaced stays as it was");
        require(TemplateFiller::detectFormat(filled) == format,
                "what fills opens as the same format");
        TemplateFiller again(filler.replacements());
        require(again.fill(filled, format), "what fills, fills again");
    }
    return 0;
}
