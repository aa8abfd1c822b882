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

    // All of a workbook's sheets in turn, for its whole text: opens the
    // package `bytes`; then nextSheet() moves to each sheet and readRow()
    // gives its rows that hold a value. Each false, with the reason in
    // errorString(), on an error; nextSheet() and readRow() are false, with
    // no reason, after the last sheet and the sheet's last row.
    bool openWorkbook(const QByteArray &bytes);
    bool nextSheet(QString *name);
    bool readRow(QStringList *cells) { return nextRow(cells); }

    ReadResult readRecord(Record *record) override;
    QString errorString() const override { return m_errorString; }
    double progress() const override;

private:
    bool fail(const QString &reason);
    bool readPart(const QByteArray &path, QByteArray *xml);
    bool openXlsx(const QString &sheet);
    bool readWorkbook();
    bool readStringsAndStyles();
    bool readXlsxSheet(const QString &path);
    bool openOds(const QString &sheet);
    bool readOdsContent();
    // Moves to the next sheet of an ODS and gives its name.
    bool nextOdsTable(QString *name);
    // The next row that holds a value; false at the end or on an error.
    bool nextRow(QStringList *cells);
    bool nextXlsxRow(QStringList *cells);
    bool nextOdsRow(QStringList *cells);
    QString xlsxCellText(const QString &type, int style, const QString &raw) const;

    ZipPackage m_zip;
    bool m_ods = false;
    QByteArray m_sheet;
    std::unique_ptr<XmlScanner> m_scanner;
    // XLSX: the sheets in the workbook's order, where the shared strings
    // and styles are, the shared strings, the number format of each cell
    // style.
    struct Sheet
    {
        QString name;
        QString path;
    };
    QList<Sheet> m_sheets;
    qsizetype m_nextSheet = 0;
    QString m_sharedStringsPath;
    QString m_stylesPath;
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
