// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include "RecordSource.h"
#include "XmlScanner.h"
#include "ZipPackage.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The records of a spreadsheet's sheet, XLSX or ODS: the first sheet, or
// the one named. The first row that holds a value names the fields; each
// later row that holds one is a record, and empty rows are skipped.
//
// A cell's value is the text the sheet shows, as far as the file says: ODS
// keeps that text in the cell; XLSX keeps the number, shown here through the
// cell's number format (see CellFormat). Formulas give their last computed
// value.
//
// The package goes through ZipPackage's checks (bombs, climbing names) and
// the sheet's XML through XmlScanner's. The sheet is inflated whole and its
// rows read as they are needed; a row or column past the format's last
// (1 048 576 rows, 16 384 columns) stops the reading with a reason.
class SheetRecordReader : public RecordSource
{
public:
    static constexpr qsizetype kMostColumns = 16384;
    static constexpr qint64 kMostRows = 1048576;

    // Opens the package `bytes` (XLSX or ODS) at the sheet named `sheet`, or
    // its first sheet; false, with the reason in errorString(), when it is
    // no such spreadsheet or has no such sheet.
    bool open(const QByteArray &bytes, const QString &sheet);
    const QStringList &header() const { return m_header; }
    bool isOpenDocument() const { return m_ods; }

    ReadResult readRecord(Record *record) override;
    QString errorString() const override { return m_errorString; }
    double progress() const override;

private:
    bool fail(const QString &reason);
    bool openXlsx(const QString &sheet);
    bool openOds(const QString &sheet);
    // The next row that holds a value; false at the end or on an error.
    bool nextRow(QStringList *cells);
    bool nextXlsxRow(QStringList *cells);
    bool nextOdsRow(QStringList *cells);
    QString xlsxCellText(const QString &type, int style, const QString &raw) const;

    ZipPackage m_zip;
    bool m_ods = false;
    QByteArray m_sheet;
    std::unique_ptr<XmlScanner> m_scanner;
    // XLSX: the shared strings, the number format of each cell style.
    QStringList m_sharedStrings;
    QList<QString> m_styleFormats;
    bool m_date1904 = false;
    // ODS: a row repeated more times than read so far.
    QStringList m_repeatedRow;
    qint64 m_repeatsLeft = 0;
    qint64 m_rows = 0;
    QStringList m_header;
    QString m_errorString;
};
