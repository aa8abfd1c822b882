# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quarvel developers
"""Writes small office documents with independent writers (python-docx,
openpyxl, odfpy) for the tests of a document's text: a placeholder split over
runs, a table, page headers and footers, tabs and line breaks, text past
ASCII, two sheets.

  text_documents.py DIR     text.docx, text.xlsx, text.odt, text.ods
"""

import datetime
import os
import sys

GREETING = "Gr\u00fc\u00dfe \u2014 \u6771\u4eac"


def write_docx(path):
    import docx

    document = docx.Document()
    section = document.sections[0]
    section.header.paragraphs[0].text = "Header [YOUR NAME]"
    section.footer.paragraphs[0].text = "Page footer"
    dear = document.add_paragraph("Dear ")
    dear.add_run("[CLIENT ").italic = True
    dear.add_run("NAME]").bold = True
    dear.add_run(",")
    breaks = document.add_paragraph()
    run = breaks.add_run("Tab:")
    run.add_tab()
    run.add_text("after")
    run.add_break()
    run.add_text("next line")
    document.add_paragraph(GREETING)
    document.add_heading("Terms", level=1)
    document.add_paragraph("First item", style="List Bullet")
    table = document.add_table(rows=2, cols=2)
    table.cell(0, 0).text = "Name"
    table.cell(0, 1).text = "[CLIENT NAME]"
    table.cell(1, 0).text = "City"
    table.cell(1, 1).text = "Z\u00fcrich"
    document.save(path)


def write_xlsx(path):
    import openpyxl

    workbook = openpyxl.Workbook()
    clients = workbook.active
    clients.title = "Clients"
    clients.append(["Name", "Amount", "Date"])
    clients.append(["[CLIENT NAME]", 1234.5, datetime.datetime(2026, 3, 14)])
    clients["B2"].number_format = "#,##0.00"
    clients["C2"].number_format = "yyyy-mm-dd"
    notes = workbook.create_sheet("Notes")
    notes["A1"] = GREETING
    notes["B3"] = "after an empty row"
    workbook.save(path)


def write_odt(path):
    from odf.dc import Creator
    from odf.office import Annotation
    from odf.opendocument import OpenDocumentText
    from odf.style import Footer, Header, MasterPage, PageLayout
    from odf.table import Table, TableCell, TableColumn, TableRow
    from odf.text import H, LineBreak, List, ListItem, P, S, Span, Tab

    document = OpenDocumentText()
    layout = PageLayout(name="Page")
    document.automaticstyles.addElement(layout)
    master = MasterPage(name="Standard", pagelayoutname=layout)
    header = Header()
    header.addElement(P(text="Header [YOUR NAME]"))
    master.addElement(header)
    footer = Footer()
    footer.addElement(P(text="Page footer"))
    master.addElement(footer)
    document.masterstyles.addElement(master)

    body = document.text
    body.addElement(H(outlinelevel=1, text="Terms"))
    dear = P(text="Dear ")
    dear.addElement(Span(text="[CLIENT "))
    dear.addElement(Span(text="NAME]"))
    dear.addText(",")
    body.addElement(dear)
    breaks = P(text="Tab:")
    breaks.addElement(Tab())
    breaks.addText("after")
    breaks.addElement(LineBreak())
    breaks.addText("next line")
    body.addElement(breaks)
    spaces = P(text="a")
    spaces.addElement(S(c=3))
    spaces.addText("b")
    body.addElement(spaces)
    body.addElement(P(text=GREETING))
    items = List()
    item = ListItem()
    item.addElement(P(text="First item"))
    items.addElement(item)
    body.addElement(items)
    table = Table(name="Table1")
    table.addElement(TableColumn(numbercolumnsrepeated=2))
    for first, second in (("Name", "[CLIENT NAME]"), ("City", "Z\u00fcrich")):
        row = TableRow()
        for text in (first, second):
            cell = TableCell(valuetype="string")
            cell.addElement(P(text=text))
            row.addElement(cell)
        table.addElement(row)
    body.addElement(table)
    commented = P(text="Commented")
    comment = Annotation()
    comment.addElement(Creator(text="Reviewer"))
    comment.addElement(P(text="not the document's text"))
    commented.addElement(comment)
    body.addElement(commented)
    document.save(path)


def write_ods(path):
    from odf.opendocument import OpenDocumentSpreadsheet
    from odf.table import Table, TableCell, TableRow
    from odf.text import P

    document = OpenDocumentSpreadsheet()

    def row(*cells):
        element = TableRow()
        for cell in cells:
            element.addElement(cell)
        return element

    def text(value, **attributes):
        cell = TableCell(valuetype="string", **attributes)
        cell.addElement(P(text=value))
        return cell

    amount = TableCell(valuetype="float", value=1234.5)
    amount.addElement(P(text="1,234.50"))
    clients = Table(name="Clients")
    clients.addElement(row(text("Name"), text("Amount")))
    clients.addElement(row(text("[CLIENT NAME]"), amount))
    clients.addElement(row(TableCell()))
    clients.addElement(row(text("x", numbercolumnsrepeated=2)))
    document.spreadsheet.addElement(clients)
    notes = Table(name="Notes")
    notes.addElement(row(text(GREETING)))
    document.spreadsheet.addElement(notes)
    document.save(path)


def main():
    folder = sys.argv[1]
    write_docx(os.path.join(folder, "text.docx"))
    write_xlsx(os.path.join(folder, "text.xlsx"))
    write_odt(os.path.join(folder, "text.odt"))
    write_ods(os.path.join(folder, "text.ods"))


if __name__ == "__main__":
    main()
