# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quarvel developers
"""The PDF benchmark's letter, written by python-docx.

  pdf_letter.py OUT.docx   a one-page business letter of about 50 KB (a logo
                           makes up the size) with 10 placeholders, three of
                           them split across two runs
"""

import io
import os
import random
import sys

import docx
from docx.shared import Cm

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fill_bench import png  # noqa: E402 (beside this script)


def split(paragraph, before, placeholder, after):
    """`placeholder` over two runs, its end in bold, as an editor leaves it."""
    paragraph.add_run(before + placeholder[:5])
    paragraph.add_run(placeholder[5:]).bold = True
    paragraph.add_run(after)


def main(path):
    rng = random.Random(1)
    document = docx.Document()
    document.add_picture(io.BytesIO(png(64, 64, rng)), width=Cm(3))
    document.add_paragraph("[YOUR COMPANY NAME]\n[YOUR ADDRESS]\n[YOUR PHONE]")
    document.add_paragraph("[CLIENT NAME]\n[CLIENT ADDRESS]")
    split(document.add_paragraph(), "Lyon, ", "[DATE]", "")
    split(document.add_paragraph(), "Our reference: ", "[REFERENCE]", "")
    split(document.add_paragraph(), "Dear ", "[CLIENT NAME]", ",")
    for number in range(6):
        document.add_paragraph(
            "Paragraph %d of the letter, in the usual words of such letters: we thank you for "
            "your order and confirm the amount of [AMOUNT], payable by [DUE DATE]. Please "
            "quote the reference above in any correspondence about this order." % number)
    document.add_paragraph("Yours sincerely,\n[YOUR NAME]")
    document.save(path)


if __name__ == "__main__":
    main(sys.argv[1])
