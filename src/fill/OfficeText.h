// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/TemplateFiller.h>

#include <QByteArray>
#include <QString>

class DocumentTextBuilder;

// The text of an office package, for TemplateFiller::text():
//
// - DOCX: the page headers, the body, the footnotes and endnotes, the page
//   footers; a paragraph's runs joined, tabs and line breaks as such, a
//   table row on a line with its cells separated by tabs. Text boxes are read
//   once (not again in the fallback Word keeps for old readers); deleted
//   text, field codes and comments are left out.
// - ODT: the same, the headers and footers from the master pages in the
//   styles; comments and tracked changes left out.
// - XLSX and ODS: each sheet's name on a line, then its rows that hold a
//   value, cells separated by tabs, as SheetRecordReader reads them (XLSX
//   numbers through their number format).
//
// The package and its XML go through the filler's checks (ZipPackage,
// XmlScanner), with the same refusals as filling it.
class OfficeText
{
public:
    // Reads `document` in `format` (Docx, Xlsx, Odt or Ods) into `text`;
    // false, with the reason in `errorString`, when it cannot be read.
    static bool read(const QByteArray &document, TemplateFiller::Format format,
                     DocumentTextBuilder *text, QString *errorString);
};
