// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
// Office packages (DOCX, XLSX, ODT, ODS) through the template filler: what
// fills opens again as the same format and fills again; a package where
// nothing was replaced comes back byte for byte. An input that is not a zip
// is the XML of one part, packed here into a package of the format its first
// byte chooses, so that mutations of the XML are not lost to checksums.

#include <Quarvel/TemplateFiller.h>

#include "FuzzSupport.h"

#include "ZipBuilder.h"

using namespace FuzzSupport;

namespace {

// A package of stored entries.
QByteArray storedZip(const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    ZipBuilder builder;
    for (const auto &[name, content] : entries)
        builder.add(name, content, false);
    return builder.build();
}

QByteArray packageAround(const QByteArray &input)
{
    const QByteArray xml = input.mid(1);
    const QByteArray types =
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Override PartName="/main.xml" ContentType="application/vnd.openxmlformats-officedocument.%1.main+xml"/>)"
        R"(<Override PartName="/part.xml" ContentType="application/vnd.openxmlformats-officedocument.%2"/></Types>)";
    switch (input.isEmpty() ? 0 : uchar(input.front()) % 3) {
    case 0:
        return storedZip(
            {{"[Content_Types].xml", QByteArray(types)
                                         .replace("%1", "wordprocessingml.document")
                                         .replace("%2", "wordprocessingml.header+xml")},
             {"main.xml", "<w/>"},
             {"part.xml", xml}});
    case 1:
        return storedZip(
            {{"[Content_Types].xml", QByteArray(types)
                                         .replace("%1", "spreadsheetml.sheet")
                                         .replace("%2", "spreadsheetml.sharedStrings+xml")},
             {"main.xml", "<w/>"},
             {"part.xml", xml}});
    default:
        return storedZip(
            {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", xml}});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = bytes(data, size);
    const QByteArray document = input.startsWith("PK") ? input : packageAround(input);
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
        if (filler.text(document, asked).isNull())
            require(!filler.errorString().isEmpty(), "a text refused has a reason");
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
