// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include "XmlPartFiller.h"
#include "ZipPackage.h"

#include <Quarvel/FillReport.h>
#include <Quarvel/TemplateFiller.h>

#include <QByteArray>
#include <QList>
#include <QString>

class PlaceholderMatcher;

// Fills the placeholders of an office package: a zip holding XML parts
// (DOCX, XLSX: "[Content_Types].xml"; ODT, ODS: a "mimetype" entry).
class OfficePackageFiller
{
public:
    // Docx, Xlsx, Odt or Ods when `document` is such a package (its content
    // types or mimetype say which); UnknownFormat otherwise.
    static TemplateFiller::Format detect(const QByteArray &document);

    // Fills `document` in `format` (Docx, Xlsx, Odt or Ods). On success,
    // `filled` holds the new package and `report` has every replacement
    // counted (it starts from matcher.emptyReport()); on failure, returns
    // false with the reason in `errorString`.
    static bool fill(const QByteArray &document, TemplateFiller::Format format,
                     const PlaceholderMatcher &matcher, QByteArray *filled, FillReport *report,
                     QString *errorString);

    // Where a part's text stands in the document.
    enum Role
    {
        MainText, // a Word document's body, a workbook's strings and sheets, an
                  // OpenDocument's content
        Header,   // a Word page header
        Footer,   // a Word page footer
        Notes,    // a Word document's footnotes or endnotes
        Styles,   // an OpenDocument's styles, with its pages' headers and footers
    };

    // One part of a package that holds the document's text, read.
    struct Part
    {
        qsizetype index = 0; // in the package's entries
        XmlPartFiller::Dialect dialect = XmlPartFiller::WordprocessingML;
        QByteArray xml;
        Role role = MainText;
    };

    // Whether `document` is a package in `format`, as far as its content
    // types or mimetype say; false with the reason in `errorString`.
    static bool check(const QByteArray &document, TemplateFiller::Format format,
                      QString *errorString);

    // The two halves of fill(), for a template filled many times: opens
    // `document` in `zip` and reads its text parts, checking that it is in
    // `format`; then fills those parts and writes the package again.
    static bool readParts(const QByteArray &document, TemplateFiller::Format format,
                          ZipPackage *zip, QList<Part> *parts, QString *errorString);
    static bool fillParts(ZipPackage &zip, const QList<Part> &parts,
                          const PlaceholderMatcher &matcher, QByteArray *filled, FillReport *report,
                          QString *errorString);
};
