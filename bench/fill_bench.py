# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quarvel developers
"""The template filler's benchmark documents, and the reference it is held
against: python-docx replacing the placeholders run by run.

  fill_bench.py make MEGABYTES OUT.docx   2 000 placeholders in the text, 500
                                          split across two runs; pictures make
                                          up the size
  fill_bench.py replace IN.docx OUT.docx  replaces run by run; prints the
                                          seconds from opening to saving, the
                                          replacements made and the peak
                                          resident size in KiB
"""

import io
import random
import struct
import sys
import time
import zlib

PLACEHOLDERS = ["[FIELD %02d]" % i for i in range(20)]


def png(width, height, rng):
    """A PNG of random pixels: it does not compress, like a photograph."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + rng.randbytes(width * 3) for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 0)) + chunk(b"IEND", b""))


def make(megabytes, path):
    import docx
    rng = random.Random(1)
    document = docx.Document()
    count = 0
    for paragraph_index in range(1000):
        paragraph = document.add_paragraph("Paragraph %d of the contract, which says " % paragraph_index)
        for _ in range(2):
            placeholder = PLACEHOLDERS[count % len(PLACEHOLDERS)]
            if count % 4 == 3:  # split: "[FIELD " then a bold "07]"
                paragraph.add_run(" and " + placeholder[:7])
                paragraph.add_run(placeholder[7:]).bold = True
            else:
                paragraph.add_run(" and " + placeholder)
            count += 1
        paragraph.add_run(" in the usual words of such documents.")
    text_size = len(document.part.blob)
    pictures = max(1, megabytes // 3)
    side = int((max(megabytes * 1024 * 1024 - text_size, 300_000) / pictures / 3) ** 0.5)
    for _ in range(pictures):
        document.add_picture(io.BytesIO(png(side, side, rng)))
    document.save(path)


def replace(source, target):
    import docx
    start = time.monotonic()
    document = docx.Document(source)
    replaced = 0
    for paragraph in document.paragraphs:
        for run in paragraph.runs:
            text = run.text
            for placeholder in PLACEHOLDERS:
                if placeholder in text:
                    replaced += text.count(placeholder)
                    text = text.replace(placeholder, "Value " + placeholder[7:9])
            if text != run.text:
                run.text = text
    document.save(target)
    seconds = time.monotonic() - start
    # The peak resident size since the interpreter started, in KiB.
    with open("/proc/self/status") as status:
        peak = next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))
    print("%f %d %d" % (seconds, replaced, peak))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(int(sys.argv[2]), sys.argv[3])
    else:
        replace(sys.argv[2], sys.argv[3])
