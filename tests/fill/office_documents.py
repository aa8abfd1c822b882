# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quarvel developers
"""Writes office templates with independent writers (python-docx, openpyxl,
odfpy), placeholders split across runs on purpose, and reads filled documents
back with the same libraries.

  office_documents.py write DIR     letter.docx, sheet.xlsx, letter.odt, sheet.ods
  office_documents.py read FILE     what FILE holds, as JSON on standard output
"""

import base64
import io
import json
import sys
import zipfile

# A one-pixel PNG: the picture whose bytes must come through unchanged.
PNG = base64.b64decode(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==")


def write_docx(path):
    import docx
    from docx.oxml import OxmlElement
    from docx.oxml.ns import qn

    document = docx.Document()
    document.add_paragraph("Dear [YOUR NAME],")
    split = document.add_paragraph("Signed: ")
    split.add_run("[YOUR ").italic = True
    split.add_run("NAME]").bold = True
    split.add_run(" of [VOTRE VILLE].")
    # A bookmark and a proofing mark inside the placeholder.
    marked = document.add_paragraph()
    marked.add_run("[VOTRE")
    start = OxmlElement("w:bookmarkStart")
    start.set(qn("w:id"), "7")
    start.set(qn("w:name"), "city")
    end = OxmlElement("w:bookmarkEnd")
    end.set(qn("w:id"), "7")
    proof = OxmlElement("w:proofErr")
    proof.set(qn("w:type"), "spellStart")
    marked._p.append(start)
    marked._p.append(proof)
    marked.add_run(" VIL")
    marked._p.append(end)
    marked.add_run("LE]").underline = True
    document.add_paragraph("[YOUR ADDRESS]")
    document.add_paragraph("Untouched [NOT A PLACEHOLDER] text.")
    table = document.add_table(rows=1, cols=2)
    table.cell(0, 0).text = "Company:"
    table.cell(0, 1).text = "[YOUR COMPANY]"
    document.add_picture(io.BytesIO(PNG))
    section = document.sections[0]
    section.header.paragraphs[0].text = "[YOUR NAME] - [YOUR PHONE]"
    section.footer.paragraphs[0].text = "[VOTRE VILLE]"
    document.save(path)


def write_xlsx(path):
    import openpyxl
    from openpyxl.styles import Font

    workbook = openpyxl.Workbook()
    sheet = workbook.active
    sheet.title = "Letter"
    sheet["A1"] = "[YOUR NAME]"
    sheet["A1"].font = Font(bold=True)
    sheet["A2"] = "Lives in [VOTRE VILLE]"
    sheet["A3"] = "[YOUR ADDRESS]"
    sheet["B1"] = 42
    sheet["B2"] = "Untouched"
    sheet["A90"] = "Second page"
    # Print headers and footers: placeholders among "&" codes, one split by
    # a font change.
    sheet.oddHeader.left.text = "[YOUR NAME]"
    sheet.oddHeader.left.font = "Arial,Bold"
    sheet.oddHeader.left.size = 14
    sheet.oddHeader.center.text = "Page &P of &N"
    sheet.oddHeader.right.text = "[VOTRE VILLE]"
    sheet.oddFooter.center.text = "[YOUR &ICOMPANY]"
    sheet.HeaderFooter.differentFirst = True
    sheet.firstHeader.center.text = "[YOUR ADDRESS]"
    workbook.save(path)


def write_odf(path, spreadsheet):
    from odf.dc import Creator
    from odf.namespaces import OFFICENS
    from odf.office import Annotation, AnnotationEnd
    from odf.opendocument import OpenDocumentSpreadsheet, OpenDocumentText
    from odf.style import Style, TextProperties
    from odf.table import Table, TableCell, TableRow
    from odf.text import Bookmark, P, S, Span

    document = OpenDocumentSpreadsheet() if spreadsheet else OpenDocumentText()
    bold = Style(name="Bold", family="text")
    bold.addElement(TextProperties(fontweight="bold"))
    document.automaticstyles.addElement(bold)

    def paragraphs():
        if spreadsheet:
            yield P(text="Dear [YOUR NAME],")
        else:
            # A comment on part of the placeholder, inside it.
            dear = P(text="Dear [YOUR ")
            # LibreOffice pairs a comment with its end by office:name, which
            # odfpy's keyword would write as draw:name.
            comment = Annotation()
            comment.setAttrNS(OFFICENS, "name", "check")
            comment.addElement(Creator(text="Reviewer"))
            comment.addElement(P(text="Is this the right name?"))
            dear.addElement(comment)
            dear.addText("NA")
            dear.addElement(AnnotationEnd(name="check"))
            dear.addText("ME],")
            yield dear
        split = P(text="Signed: [YOUR")
        split.addElement(S())
        span = Span(stylename=bold, text="NAM")
        span.addElement(Bookmark(name="name"))
        span.addText("E]")
        split.addElement(span)
        split.addText(" of [VOTRE VILLE].")
        yield split
        yield P(text="[YOUR ADDRESS]")
        yield P(text="Untouched [NOT A PLACEHOLDER] text.")

    if spreadsheet:
        table = Table(name="Letter")
        for paragraph in paragraphs():
            row = TableRow()
            cell = TableCell(valuetype="string")
            cell.addElement(paragraph)
            row.addElement(cell)
            table.addElement(row)
        document.spreadsheet.addElement(table)
    else:
        for paragraph in paragraphs():
            document.text.addElement(paragraph)
    document.save(path)


def read_docx(path):
    import docx
    from docx.oxml.ns import qn

    document = docx.Document(path)

    def paragraph(p):
        return {
            "text": p.text,
            "runs": [{"text": r.text, "bold": bool(r.bold), "italic": bool(r.italic),
                      "underline": bool(r.underline)} for r in p.runs],
        }

    body = [paragraph(p) for p in document.paragraphs]
    cells = [paragraph(p) for row in document.tables[0].rows for c in row.cells for p in c.paragraphs]
    section = document.sections[0]
    # Every w:t of the body in order, runs inside revisions and bookmarks too.
    texts = ["".join(t.text or "" for t in p.iter(qn("w:t")))
             for p in document.element.body.iter(qn("w:p"))]
    return {
        "body": body,
        "cells": cells,
        "header": [paragraph(p) for p in section.header.paragraphs],
        "footer": [paragraph(p) for p in section.footer.paragraphs],
        "texts": texts,
    }


def read_xlsx(path):
    import openpyxl

    sheet = openpyxl.load_workbook(path)["Letter"]

    def header(part):
        return {"text": part.text, "font": part.font, "size": part.size}

    headers = {name: {side: header(getattr(getattr(sheet, name), side))
                      for side in ("left", "center", "right")}
               for name in ("oddHeader", "oddFooter", "firstHeader")}
    return {"cells": {c.coordinate: {"value": c.value, "bold": bool(c.font.b)}
                      for row in sheet.iter_rows() for c in row if c.value is not None},
            "headers": headers}


def read_odf(path):
    from odf import teletype
    from odf.namespaces import OFFICENS
    from odf.office import Annotation, AnnotationEnd
    from odf.opendocument import load
    from odf.text import P, Span

    document = load(path)
    # Comments are read on their own, then taken out of the paragraphs,
    # whose text they are not.
    annotations = []
    for element in document.getElementsByType(Annotation):
        annotations.append({"name": element.getAttrNS(OFFICENS, "name"),
                            "text": teletype.extractText(element.getElementsByType(P)[0])})
    annotation_ends = [e.getAttrNS(OFFICENS, "name")
                       for e in document.getElementsByType(AnnotationEnd)]
    for element in document.getElementsByType(Annotation):
        element.parentNode.removeChild(element)
    paragraphs = []
    for p in document.getElementsByType(P):
        spans = [teletype.extractText(s) for s in p.getElementsByType(Span)]
        paragraphs.append({"text": teletype.extractText(p), "spans": spans})
    return {"paragraphs": paragraphs, "annotations": annotations,
            "annotation_ends": annotation_ends}


def read(path):
    result = {"entries": []}
    with zipfile.ZipFile(path) as package:
        for info in package.infolist():
            result["entries"].append({"name": info.filename, "compression": info.compress_type,
                                      "content": base64.b64encode(package.read(info)).decode()})
    if path.endswith(".docx"):
        result.update(read_docx(path))
    elif path.endswith(".xlsx"):
        result.update(read_xlsx(path))
    else:
        result.update(read_odf(path))
    return result


def main():
    if sys.argv[1] == "write":
        folder = sys.argv[2]
        write_docx(folder + "/letter.docx")
        write_xlsx(folder + "/sheet.xlsx")
        write_odf(folder + "/letter.odt", spreadsheet=False)
        write_odf(folder + "/sheet.ods", spreadsheet=True)
    else:
        json.dump(read(sys.argv[2]), sys.stdout)


if __name__ == "__main__":
    main()
