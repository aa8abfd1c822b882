// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "OfficePackageFiller.h"

#include "PlaceholderMatcher.h"
#include "XmlPartFiller.h"
#include "XmlScanner.h"
#include "ZipPackage.h"

#include <Quarvel/private/FillLogging.h>

#include <QHash>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The parts of a package that hold the document's text, and how to read them.
struct Contents
{
    // One text part found while inspecting: its position in the zip's entries, the XML dialect to
    // fill it with, and where its text stands. readParts() later reads each one into an
    // OfficePackageFiller::Part.
    struct Part
    {
        qsizetype index;
        XmlPartFiller::Dialect dialect;
        OfficePackageFiller::Role role;
    };
    // Stays UnknownFormat when the package is neither an OpenDocument nor an Office Open XML
    // document the filler knows. detect() hands that back; openPackage() refuses it.
    TemplateFiller::Format format = TemplateFiller::UnknownFormat;
    QList<Part> parts;
};

// The prefix shared by the Word text part types, so wordTextRole() compares only what follows it.
constexpr QByteArrayView OpenXmlPrefix = "application/vnd.openxmlformats-officedocument.";

// The main part of a Word document or template, with or without macros. Any of these four makes
// the package Docx and is filled as its MainText.
bool isWordMainType(QByteArrayView type)
{
    return type ==
               "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml" ||
           type ==
               "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml" ||
           type == "application/vnd.ms-word.document.macroEnabled.main+xml" ||
           type == "application/vnd.ms-word.template.macroEnabledTemplate.main+xml";
}

// The role of a Word part that holds text besides the main document's.
std::optional<OfficePackageFiller::Role> wordTextRole(QByteArrayView type)
{
    // A type without the prefix gives no role, so that part is not filled.
    if (!type.startsWith(OpenXmlPrefix))
        return std::nullopt;
    const QByteArrayView kind = type.sliced(OpenXmlPrefix.size());
    if (kind == "wordprocessingml.header+xml")
        return OfficePackageFiller::Header;
    if (kind == "wordprocessingml.footer+xml")
        return OfficePackageFiller::Footer;
    if (kind == "wordprocessingml.footnotes+xml" || kind == "wordprocessingml.endnotes+xml")
        return OfficePackageFiller::Notes;
    return std::nullopt;
}

// The workbook part only sets the format to Xlsx and is never added to the parts. A workbook's
// text is filled in the parts isSheetTextType() accepts.
bool isSheetMainType(QByteArrayView type)
{
    return type == "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml" ||
           type ==
               "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml" ||
           type == "application/vnd.ms-excel.sheet.macroEnabled.main+xml" ||
           type == "application/vnd.ms-excel.template.macroEnabled.main+xml";
}

bool isSheetTextType(QByteArrayView type)
{
    return type ==
               "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml" ||
           type == "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
}

// Logs the reason and stores it in `errorString`, then returns false so that callers can write
// "return fail(...)".
bool fail(QString *errorString, const QString &reason)
{
    qCDebug(lcFill) << "office package refused:" << reason;
    *errorString = reason;
    return false;
}

// An OpenDocument: its "mimetype" entry says which.
bool inspectOpenDocument(ZipPackage &zip, qsizetype mimetype, Contents *contents,
                         QString *errorString)
{
    // An entry larger than 256 bytes is refused from its size in the zip's entries. Its bytes are
    // then never read.
    if (zip.entries().at(mimetype).size > 256)
        return fail(errorString, u"the package's mimetype entry is damaged"_s);
    const QByteArray type = zip.read(mimetype).trimmed();
    // A null result, not an empty one, is how a failed read shows.
    if (type.isNull())
        return fail(errorString, zip.errorString());
    // Any other mimetype is no error. The format stays UnknownFormat, and the caller decides what
    // that means.
    if (type == "application/vnd.oasis.opendocument.text" ||
        type == "application/vnd.oasis.opendocument.text-template")
        contents->format = TemplateFiller::Odt;
    else if (type == "application/vnd.oasis.opendocument.spreadsheet" ||
             type == "application/vnd.oasis.opendocument.spreadsheet-template")
        contents->format = TemplateFiller::Ods;
    else
        return true;
    // content.xml is filled as MainText and styles.xml as Styles. Either one may be missing; it is
    // then simply not filled.
    for (const auto &[name, role] : {std::pair{"content.xml", OfficePackageFiller::MainText},
                                     std::pair{"styles.xml", OfficePackageFiller::Styles}}) {
        const qsizetype index = zip.indexOf(name);
        if (index >= 0)
            contents->parts.append({index, XmlPartFiller::OpenDocument, role});
    }
    return true;
}

// An Office Open XML package: "[Content_Types].xml" gives each part's type,
// by its name or by its extension.
bool inspectOpenXml(ZipPackage &zip, qsizetype contentTypes, Contents *contents,
                    QString *errorString)
{
    const QByteArray xml = zip.read(contentTypes);
    if (xml.isNull())
        return fail(errorString, zip.errorString());
    QHash<QByteArray, QByteArray> byExtension;
    QHash<QByteArray, QByteArray> byPart;
    // Elements at depth 2 are the children of the root element. A Default maps an extension to a
    // type, an Override maps a part name. Both keys are lower-cased so lookups ignore case.
    XmlScanner scanner(xml);
    for (XmlScanner::Token token = scanner.next(); token != XmlScanner::EndOfDocument;
         token = scanner.next()) {
        if (token == XmlScanner::Invalid)
            return fail(errorString, u"[Content_Types].xml: %1"_s.arg(scanner.errorString()));
        if (token != XmlScanner::StartElement || scanner.depth() != 2)
            continue;
        const QByteArray type = scanner.attribute("ContentType").toUtf8();
        if (scanner.localName() == "Default")
            byExtension.insert(scanner.attribute("Extension").toUtf8().toLower(), type);
        else if (scanner.localName() == "Override")
            byPart.insert(scanner.attribute("PartName").toUtf8().toLower(), type);
    }
    const QList<ZipPackage::Entry> &entries = zip.entries();
    // An Override for "/" plus the entry name wins; otherwise the extension after the last dot
    // decides. Example: "word/document.xml" looks up "/word/document.xml" first, then "xml". An
    // entry with neither gets an empty type and is skipped.
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const QByteArray name = entries.at(index).name.toLower();
        QByteArray type = byPart.value('/' + name);
        if (type.isEmpty() && name.contains('.'))
            type = byExtension.value(name.sliced(name.lastIndexOf('.') + 1));
        if (isWordMainType(type) || isSheetMainType(type)) {
            const TemplateFiller::Format format =
                isWordMainType(type) ? TemplateFiller::Docx : TemplateFiller::Xlsx;
            // Only a second main part of the other kind fails. Two main parts of the same kind
            // keep the format and are both filled.
            if (contents->format != TemplateFiller::UnknownFormat && contents->format != format)
                return fail(errorString, u"the package holds two main documents"_s);
            contents->format = format;
        }
        // Parts are appended in the order of the zip's entries, which is the order fillParts()
        // fills them in.
        if (isWordMainType(type))
            contents->parts.append(
                {index, XmlPartFiller::WordprocessingML, OfficePackageFiller::MainText});
        else if (const auto role = wordTextRole(type))
            contents->parts.append({index, XmlPartFiller::WordprocessingML, *role});
        else if (isSheetTextType(type))
            contents->parts.append(
                {index, XmlPartFiller::SpreadsheetML, OfficePackageFiller::MainText});
    }
    // A Word header in a workbook is no part of its text.
    const XmlPartFiller::Dialect dialect = contents->format == TemplateFiller::Docx
                                               ? XmlPartFiller::WordprocessingML
                                               : XmlPartFiller::SpreadsheetML;
    // Also drops parts whose dialect does not match the format. When the format is UnknownFormat,
    // the dialect is SpreadsheetML, but openPackage() refuses that package anyway.
    contents->parts.removeIf([dialect](const auto &part) { return part.dialect != dialect; });
    return true;
}

// A "mimetype" entry is looked for first. A zip with neither entry succeeds with UnknownFormat.
bool inspect(ZipPackage &zip, Contents *contents, QString *errorString)
{
    if (const qsizetype mimetype = zip.indexOf("mimetype"); mimetype >= 0)
        return inspectOpenDocument(zip, mimetype, contents, errorString);
    if (const qsizetype contentTypes = zip.indexOf("[Content_Types].xml"); contentTypes >= 0)
        return inspectOpenXml(zip, contentTypes, contents, errorString);
    return true;
}

} // namespace

// The "PK" test turns away anything that does not start like a zip without parsing it. Every later
// failure also gives UnknownFormat, and its reason is dropped.
TemplateFiller::Format OfficePackageFiller::detect(const QByteArray &document)
{
    if (!document.startsWith("PK"))
        return TemplateFiller::UnknownFormat;
    ZipPackage zip;
    Contents contents;
    QString reason;
    if (!zip.open(document) || !inspect(zip, &contents, &reason))
        return TemplateFiller::UnknownFormat;
    return contents.format;
}

// The && stops after a failed readParts(), whose reason is already in `errorString`.
bool OfficePackageFiller::fill(const QByteArray &document, TemplateFiller::Format format,
                               const PlaceholderMatcher &matcher, QByteArray *filled,
                               FillReport *report, QString *errorString)
{
    ZipPackage zip;
    QList<Part> parts;
    return readParts(document, format, &zip, &parts, errorString) &&
           fillParts(zip, parts, matcher, filled, report, errorString);
}

namespace {

// Opens `document` in `zip` and finds its text parts, checking that it is a
// package in `format`.
bool openPackage(const QByteArray &document, TemplateFiller::Format format, ZipPackage *zip,
                 Contents *contents, QString *errorString)
{
    // Checks run in this order: the zip opens, its type information reads, the format is known,
    // then it equals `format`. The first failure gives the reason.
    if (!zip->open(document))
        return fail(errorString, zip->errorString());
    if (!inspect(*zip, contents, errorString))
        return false;
    if (contents->format == TemplateFiller::UnknownFormat)
        return fail(errorString, u"the package is not a document the filler knows"_s);
    if (contents->format != format) {
        return fail(errorString, u"the package is a %1 document, not %2"_s.arg(
                                     TemplateFiller::formatName(contents->format),
                                     TemplateFiller::formatName(format)));
    }
    return true;
}

} // namespace

// Reads only the zip's directory and its type entry, never the text parts.
bool OfficePackageFiller::check(const QByteArray &document, TemplateFiller::Format format,
                                QString *errorString)
{
    ZipPackage zip;
    Contents contents;
    return openPackage(document, format, &zip, &contents, errorString);
}

bool OfficePackageFiller::readParts(const QByteArray &document, TemplateFiller::Format format,
                                    ZipPackage *zip, QList<Part> *parts, QString *errorString)
{
    Contents contents;
    if (!openPackage(document, format, zip, &contents, errorString))
        return false;
    // The list is cleared first, so one reused between calls holds only this package's parts.
    parts->clear();
    for (const Contents::Part &part : std::as_const(contents.parts)) {
        // Each text part is inflated whole into memory. A failed read stops everything with the
        // zip's reason.
        const QByteArray xml = zip->read(part.index);
        if (xml.isNull())
            return ::fail(errorString, zip->errorString());
        parts->append({part.index, part.dialect, xml, part.role});
    }
    return true;
}

bool OfficePackageFiller::fillParts(ZipPackage &zip, const QList<Part> &parts,
                                    const PlaceholderMatcher &matcher, QByteArray *filled,
                                    FillReport *report, QString *errorString)
{
    // Counts go into a copy, and `report` is assigned only after the package is written. A failure
    // in any part leaves the caller's report untouched.
    FillReport counted = *report;
    QHash<qsizetype, QByteArray> replaced;
    for (const Part &part : parts) {
        XmlPartFiller partFiller(part.dialect, matcher);
        QByteArray filledPart;
        if (!partFiller.fill(part.xml, &filledPart, &counted)) {
            return ::fail(errorString,
                          u"%1: %2"_s.arg(QString::fromUtf8(zip.entries().at(part.index).name),
                                          partFiller.errorString()));
        }
        // Only parts with a non-null result go into `replaced`, keyed by their entry index.
        if (!filledPart.isNull())
            replaced.insert(part.index, filledPart);
    }
    // When no part changed, the original package bytes are returned without writing the zip again.
    if (replaced.isEmpty()) {
        *filled = zip.package();
    } else if (!zip.write(replaced, filled)) {
        return ::fail(errorString, zip.errorString());
    }
    *report = counted;
    return true;
}
