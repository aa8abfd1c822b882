// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QString>

// The text a spreadsheet shows for a number in an XLSX cell, from the cell's
// number format, for the formats letters and quotes use:
//
// - General: up to 11 significant digits, no exponent below 10^11;
// - numbers: "0", "0.00", "#,##0.000", with "%" (times 100), literal text in
//   quotes or after "\", a currency of "[$€-407]", colours and conditions
//   left out, and a section for negative numbers and for zero;
// - dates and times: y, yy, yyyy, m, mm, mmm, mmmm, d, dd, ddd, dddd, h, hh,
//   m and mm after an hour or before seconds (minutes), s, ss, AM/PM, in
//   English, with the 1900 and 1904 date systems.
//
// The built-in formats that Excel shows in the reader's locale (14, 22: the
// short date) are written as ISO 8601 dates (2026-03-14, 2026-03-14 09:30).
// Fractions, exponents and anything else show as General.
class CellFormat
{
public:
    // The format code of built-in format `id`; "" when the id has none
    // (General).
    static QString builtInCode(int id);

    // `value` as `code` shows it; `date1904`: the workbook counts days from
    // 1904.
    static QString display(double value, const QString &code, bool date1904 = false);

    // General's text for `value`.
    static QString general(double value);
};
