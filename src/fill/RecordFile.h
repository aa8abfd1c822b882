// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarveltemplates_export.h>
#include <Quarvel/RecordSource.h>

#include <QString>
#include <QStringList>

#include <memory>

/// The records of a data file: a CSV file, a spreadsheet (XLSX or ODS) or
/// JSON, read one at a time.
///
/// - **CSV** (RFC 4180): the first record names the fields. Quoted fields
///   may hold separators, quotes and line breaks. The separator, ",", ";"
///   or a tab, is the one the first line holds most often. UTF-8 with or
///   without a byte-order mark, UTF-16 with one, or Latin-1 (when the first
///   64 KiB are not UTF-8). The file is read as it is needed: memory does
///   not grow with the number of records.
/// - **XLSX, ODS**: the first sheet, or the one named; its first row with a
///   value names the fields, and empty rows are skipped. Every record has
///   a field for each name, a blank cell giving an empty value. A cell's value is
///   the text the sheet shows: ODS stores it; for XLSX it comes from the
///   cell's number format: General, digits, decimals, grouping, percent,
///   literal text and currencies, a section for negative numbers, and dates
///   and times (day, month and its English name, year, hour, minute,
///   second, AM/PM). The short date Excel shows in the reader's own style
///   is written 2026-03-14. The sheet is inflated whole (at most 256 MiB),
///   its rows read as needed.
/// - **JSON**: an array of objects, one record each, or one object. Strings
///   are the values, numbers keep their digits as written, true and false
///   are "true" and "false", and null gives no value.
///
/// A record that cannot be used (more values than the header names, an
/// element that is not an object) is a BadRecord and the reading goes on;
/// hostile data is refused with a reason: a record longer than 16 Mi
/// characters, more than 10 000 fields, a NUL character, JSON nested deeper
/// than 512 levels, a quote never closed, a package bomb.
///
/// \code
/// RecordFile data;
/// if (!data.open(u"clients.csv"_s))
///     qWarning() << data.errorString();
/// RecordSource::Record record;
/// while (data.readRecord(&record) == RecordSource::RecordRead)
///     use(RecordSource::replacements(record, profileReplacements));
/// \endcode
class QUARVELTEMPLATES_EXPORT RecordFile : public RecordSource
{
public:
    /// The kinds of data file.
    enum Kind
    {
        UnknownKind, ///< not open
        Csv,         ///< comma-, semicolon- or tab-separated values
        Xlsx,        ///< Excel workbook
        Ods,         ///< OpenDocument spreadsheet
        Json,        ///< an array of objects, or one object
    };

    /// A file not open yet: readRecord() gives ReadError.
    RecordFile();
    ~RecordFile() override;

    /// Opens the data file at `path` and reads its header; for a
    /// spreadsheet, the sheet named `sheet` or the first. The kind comes
    /// from the content (a zip package, JSON's "{" or "[{") and the file's
    /// extension (".csv", ".tsv" and ".txt" are CSV). Only regular files are
    /// read (a FIFO or a device is refused without waiting on it). False,
    /// with the reason in errorString(), when it cannot be read.
    bool open(const QString &path, const QString &sheet = QString());

    /// The kind of the file open.
    Kind kind() const;
    /// The header's field names (CSV and sheets); empty for JSON, whose
    /// records name their own.
    QStringList fieldNames() const;

    /// See RecordSource::readRecord().
    ReadResult readRecord(Record *record) override;
    /// Why open() or the last readRecord() failed.
    QString errorString() const override;
    /// See RecordSource::progress().
    double progress() const override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
