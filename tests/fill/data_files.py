# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quarvel developers
"""Writes the spreadsheets of the record source tests with independent
writers (openpyxl, odfpy).

  data_files.py xlsx FILE      a workbook: a "Notes" sheet, then "Clients"
  data_files.py ods FILE       a spreadsheet with a repeated row
"""

import datetime
import sys


def write_xlsx(path):
    import openpyxl

    book = openpyxl.Workbook()
    notes = book.active
    notes.title = "Notes"
    notes.append(["NOTE"])
    notes.append(["first sheet"])
    clients = book.create_sheet("Clients")
    clients.append(["CLIENT NAME", "[AMOUNT]", "DUE", "RATE", "COUNT", "TIME", "PLAIN"])
    clients.append([None])  # an empty row, skipped
    rows = [
        ["Acme Ltd", 1234.5, datetime.date(2026, 3, 14), 0.175, 3, datetime.time(9, 5), 0.1],
        ["Zed & Co", -42, datetime.date(2000, 1, 1), 1, 1500000, datetime.time(17, 30), 12345678901234],
    ]
    for row in rows:
        clients.append(row)
    for row in clients.iter_rows(min_row=3):
        row[1].number_format = '"EUR "#,##0.00;"minus "#,##0.00'
        row[2].number_format = "dd mmmm yyyy"
        row[3].number_format = "0.0%"
        row[4].number_format = "#,##0"
        row[5].number_format = "h:mm AM/PM"
    clients["A5"] = "Line one\nLine two"
    clients["B5"] = "=1+1"
    book.save(path)


def write_ods(path):
    from odf.opendocument import OpenDocumentSpreadsheet
    from odf.table import Table, TableCell, TableRow
    from odf.text import P, S

    document = OpenDocumentSpreadsheet()
    table = Table(name="Clients")

    def row(values, repeated=None):
        r = TableRow() if repeated is None else TableRow(numberrowsrepeated=repeated)
        for value in values:
            if value is None:
                r.addElement(TableCell(numbercolumnsrepeated=3))
                continue
            cell = TableCell(valuetype="string")
            paragraph = P(text=value)
            cell.addElement(paragraph)
            r.addElement(cell)
        table.addElement(r)
        return r

    row(["CLIENT NAME", "CITY"])
    row(["Acme", "Lyon"], repeated=2)
    empty = TableRow(numberrowsrepeated=1000)
    empty.addElement(TableCell(numbercolumnsrepeated=1024))
    table.addElement(empty)
    spaced = TableRow()
    cell = TableCell(valuetype="string")
    paragraph = P(text="Two")
    paragraph.addElement(S(c=3))
    paragraph.addText("spaces")
    cell.addElement(paragraph)
    spaced.addElement(cell)
    second = TableCell(valuetype="float", value="3.5")
    second.addElement(P(text="3,50 €"))
    spaced.addElement(second)
    table.addElement(spaced)
    document.spreadsheet.addElement(table)
    document.save(path)


if __name__ == "__main__":
    {"xlsx": write_xlsx, "ods": write_ods}[sys.argv[1]](sys.argv[2])
