# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quarvel developers
"""The merge benchmark's letters and records, and the reference it is held
against: docxtpl rendering the same letters one after the other.

  merge_bench.py make DIR COUNT...   letter.docx (10 bracketed placeholders,
                                     3 split across runs), letter-docxtpl.docx
                                     (the same letter with Jinja tags), and
                                     clients-COUNT.csv for each COUNT
  merge_bench.py docxtpl TEMPLATE CSV OUTDIR
                                     renders one letter per record; prints
                                     the seconds it took
"""

import csv
import io
import os
import random
import struct
import sys
import time
import zlib

FIELDS = ["CLIENT NAME", "CLIENT ADDRESS", "CITY", "POSTCODE", "COUNTRY", "DATE",
          "REFERENCE", "AMOUNT", "CONTACT", "PRODUCT"]
SPLIT = {"CLIENT NAME", "AMOUNT", "REFERENCE"}


def jinja(field):
    return "{{ %s }}" % field.lower().replace(" ", "_")


def logo():
    """A 64 x 64 PNG of random pixels, which does not compress, as a letterhead's."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rng = random.Random(1)
    rows = b"".join(b"\0" + rng.randbytes(64 * 3) for _ in range(64))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 64, 64, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 0)) + chunk(b"IEND", b""))


def write_letter(path, tags):
    import docx

    document = docx.Document()
    document.add_picture(io.BytesIO(logo()))
    document.add_heading("Quotation", level=1)
    for field in FIELDS:
        paragraph = document.add_paragraph("%s: " % field.title())
        if tags == "brackets" and field in SPLIT:
            half = len(field) // 2
            paragraph.add_run("[" + field[:half])
            paragraph.add_run(field[half:] + "]").bold = True
        else:
            paragraph.add_run("[%s]" % field if tags == "brackets" else jinja(field))
    for index in range(60):
        document.add_paragraph(
            "Clause %d. The supplier delivers the goods described above within thirty days of "
            "the order, in the packaging agreed, and invoices them at the prices quoted here, "
            "which hold for ninety days from the date of this quotation." % index)
    document.save(path)


def make(folder, counts):
    write_letter(os.path.join(folder, "letter.docx"), "brackets")
    write_letter(os.path.join(folder, "letter-docxtpl.docx"), "jinja")
    for count in counts:
        with open(os.path.join(folder, "clients-%d.csv" % count), "w", newline="") as out:
            writer = csv.writer(out)
            writer.writerow(FIELDS)
            for i in range(count):
                writer.writerow(["Client %d Ltd" % i, "%d Main Street" % i, "Lyon", "69%03d" % (i % 1000),
                                 "France", "2026-03-14", "Q-%06d" % i, "%d.00" % (1000 + i),
                                 "Ann Smith", "Widgets"])


def render(template, data, folder):
    from docxtpl import DocxTemplate

    start = time.monotonic()
    with open(data, newline="") as source:
        for number, row in enumerate(csv.DictReader(source), 1):
            letter = DocxTemplate(template)
            letter.render({key.lower().replace(" ", "_"): value for key, value in row.items()})
            letter.save(os.path.join(folder, "letter-%04d.docx" % number))
    print(time.monotonic() - start)


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], [int(count) for count in sys.argv[3:]])
    else:
        render(sys.argv[2], sys.argv[3], sys.argv[4])
