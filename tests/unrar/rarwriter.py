#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quarvel developers
"""Writes the archives that the extractor's tests and benchmark read.

Debian ships no program that writes RAR, so this one does, from the published
descriptions of the two RAR block formats:

- RAR 4 (the 1.5 to 4.x format): a marker block, the archive header, one file
  header per member (the low 16 bits of a CRC-32 protect each header) and an
  end-of-archive block.
- RAR 5: the eight-byte signature, then blocks of variable-length integers,
  each protected by a CRC-32: the main header, file headers and the end of
  archive.

Members are stored. On request a file is "compressed" instead: its data is
coded with a Huffman table in which every byte value has a code of its own, so
the archive exercises the decoders of compressed RAR data without a real
compressor. Archives may be solid and split into volumes.

The same description of members also gives tar archives (with tarfile), zip
archives (with zipfile, or by hand when a member is encrypted with the
traditional PKWARE cipher) for the extractor's other formats.

Usage:
    rarwriter.py OUTPUT [MANIFEST]   the manifest is JSON, on stdin without a path
    rarwriter.py --tree FOLDER --format=rar5 OUTPUT

The manifest is an object:
    format        "rar4", "rar5", "tar" or "zip"
    solid         RAR only: a solid archive (compressed members share a stream)
    volumeSize    RAR only: split file data into volumes of about this many bytes,
                  named OUTPUT with ".partN.rar" in place of ".rar"
    encryptedHeaders  RAR only: the headers after the archive header are encrypted
    members       a list of objects:
        name      the member's path as stored (any text: "../x" and "/x" too)
        type      "file" (default), "dir", "symlink", "hardlink", "fifo", "chardev"
        text      the content as UTF-8 text, or
        size, seed  that many pseudo-random bytes, or
        source    a file whose content is stored
        target    the link target of a symlink or hardlink
        mode      permission bits (default 0644 for files, 0755 for folders)
        badCrc    the stored checksum of the data is wrong
        encrypted the member is marked encrypted (RAR 4: header flag; RAR 5: the
                  file encryption record; zip: traditional PKWARE cipher, with
                  the password in "password", default "secret")
        compressed  RAR only: literal-coded data instead of stored
        declaredSize  the size the archive states, whatever the data holds:
                  zip: the data deflated under that size; tar: a header
                  without the data
"""

import json
import os
import random
import stat
import struct
import sys
import time
import zlib

CHUNK = 1 << 20
FIXED_MTIME = 1714564800  # 2024-05-01 12:00:00 UTC, so archives are reproducible


def crc32(data, value=0):
    return zlib.crc32(data, value) & 0xFFFFFFFF


class Member:
    def __init__(self, entry):
        self.name = entry["name"]
        self.type = entry.get("type", "file")
        self.target = entry.get("target", "")
        default_mode = 0o755 if self.type == "dir" else 0o777 if self.type == "symlink" else 0o644
        self.mode = entry.get("mode", default_mode)
        self.bad_crc = entry.get("badCrc", False)
        self.encrypted = entry.get("encrypted", False)
        self.password = entry.get("password", "secret").encode()
        self.compressed = entry.get("compressed", False)
        self.mtime = entry.get("mtime", FIXED_MTIME)
        self.text = entry.get("text")
        self.source = entry.get("source")
        self.given_size = entry.get("size")
        self.seed = entry.get("seed", 1)
        self.declared_size = entry.get("declaredSize")

    @property
    def size(self):
        if self.type == "symlink":
            return len(self.target.encode())
        if self.type != "file":
            return 0
        if self.text is not None:
            return len(self.text.encode())
        if self.source is not None:
            return os.path.getsize(self.source)
        return self.given_size or 0

    def chunks(self):
        """The content in pieces of at most CHUNK bytes, never all at once."""
        if self.type == "symlink":
            yield self.target.encode()
        elif self.type != "file":
            return
        elif self.text is not None:
            yield self.text.encode()
        elif self.source is not None:
            with open(self.source, "rb") as f:
                while piece := f.read(CHUNK):
                    yield piece
        else:
            block = random.Random(self.seed).randbytes(min(CHUNK, self.size))
            left = self.size
            while left > 0:
                piece = block[: min(left, len(block))]
                left -= len(piece)
                yield piece


FILE_TYPES = {
    "file": stat.S_IFREG,
    "hardlink": stat.S_IFREG,
    "dir": stat.S_IFDIR,
    "symlink": stat.S_IFLNK,
    "fifo": stat.S_IFIFO,
    "chardev": stat.S_IFCHR,
}


def unix_attributes(member):
    return FILE_TYPES[member.type] | (0o777 if member.type == "symlink" else member.mode)


def content(member):
    return b"".join(member.chunks())


# --- Literal-only Huffman coding -------------------------------------------------


class BitWriter:
    """Bits, most significant first, as both RAR decoders read them."""

    def __init__(self):
        self.out = bytearray()
        self.pending = 0
        self.count = 0

    def put(self, value, bits):
        self.pending = (self.pending << bits) | (value & ((1 << bits) - 1))
        self.count += bits
        while self.count >= 8:
            self.count -= 8
            self.out.append((self.pending >> self.count) & 0xFF)
        self.pending &= (1 << self.count) - 1

    def to_bytes(self):
        """The bytes, the last one padded with zeros, and how many bits of it count."""
        if not self.count:
            return bytes(self.out), 8
        return bytes(self.out) + bytes(((self.pending << (8 - self.count)) & 0xFF,)), self.count


def put_zero_run(writer, count, code_for_19, code_bits):
    """Zero lengths with the "11 + 7 bits" run symbol; `count` must be >= 11."""
    while count > 0:
        run = min(count, 138)
        if 0 < count - run < 11:  # keep the rest long enough for another run
            run = count - 11
        writer.put(code_for_19, code_bits)
        writer.put(run - 11, 7)
        count -= run


def rar5_packed(data, first_block_tables=True):
    """RAR 5 compressed blocks: each of the 256 literals has an 8-bit code
    equal to its value and nothing else is coded, so after the tables every
    byte is itself. The pre-code gives symbol 8 ("length 8") the code 0 and
    symbol 19 ("run of zeros") the code 1."""
    tables = BitWriter()
    # Pre-code lengths as nibbles: 8 zeros (15, 6), 1, 10 zeros (15, 8), 1.
    for nibble in (15, 6, 1, 15, 8, 1):
        tables.put(nibble, 4)
    for _ in range(256):
        tables.put(0, 1)
    # 306 main + 64 distance + 16 low distance + 44 length codes: 174 zeros.
    put_zero_run(tables, 306 + 64 + 16 + 44 - 256, 1, 1)
    table_bytes, bits = tables.to_bytes()
    assert bits == 8
    out = bytearray()
    pieces = [data[i : i + 0xFFFF - len(table_bytes)] for i in range(0, len(data), 0xFFFF - len(table_bytes))]
    if not pieces:
        pieces = [b""]
    for index, piece in enumerate(pieces):
        body = (table_bytes if index == 0 and first_block_tables else b"") + piece
        flags = (0x80 if index == 0 and first_block_tables else 0) | (
            0x40 if index == len(pieces) - 1 else 0
        )
        flags |= 1 << 3  # two bytes of block size
        flags |= 7  # all eight bits of the last byte are used
        size = len(body)
        check = 0x5A ^ flags ^ (size & 0xFF) ^ (size >> 8) ^ (size >> 16)
        out += bytes((flags, check & 0xFF)) + struct.pack("<H", size) + body
    return bytes(out)


def rar4_packed(data):
    """RAR 2.9 (RAR 3.x/4.x) LZ data with literals only. Bytes 0-254 have
    8-bit codes equal to their value, byte 255 and the end-of-block symbol 256
    9-bit codes; the file ends with symbol 256 and "new file, new table"."""
    w = BitWriter()
    w.put(0, 1)  # not PPMd
    w.put(0, 1)  # do not keep the previous table
    # Pre-code: symbol 8 -> length 1 (code 0), 9 -> 2 (10), 19 -> 2 (11).
    for nibble in (15, 6, 1, 2, 15, 7, 2):
        w.put(nibble, 4)
    for _ in range(255):
        w.put(0b0, 1)
    w.put(0b10, 2)
    w.put(0b10, 2)
    put_zero_run(w, 299 + 60 + 17 + 28 - 257, 0b11, 2)
    for byte in data:
        if byte == 255:
            w.put(0b111111110, 9)
        else:
            w.put(byte, 8)
    w.put(0b111111111, 9)  # end of block
    w.put(0, 1)  # new file follows
    w.put(1, 1)  # with a new table
    packed, _ = w.to_bytes()
    return packed


# --- RAR 5 ------------------------------------------------------------------


def vint(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def rar5_block(body):
    """A header block: CRC-32 of the size field and the header, the size, the header."""
    size = vint(len(body))
    return struct.pack("<I", crc32(size + body)) + size + body


def rar5_extra(record_type, data):
    body = vint(record_type) + data
    return vint(len(body)) + body


class Rar5Writer:
    SIGNATURE = b"Rar!\x1a\x07\x01\x00"

    def __init__(self, manifest):
        self.solid = manifest.get("solid", False)
        self.encrypted_headers = manifest.get("encryptedHeaders", False)

    def start_volume(self, out, number, volumes):
        out.write(self.SIGNATURE)
        flags = (0x0001 if volumes else 0) | (0x0002 if number > 0 else 0) | (0x0004 if self.solid else 0)
        body = vint(1) + vint(0) + vint(flags) + (vint(number) if number > 0 else b"")
        out.write(rar5_block(body))
        if self.encrypted_headers:
            # Archive encryption header: AES-256, KDF count 15, salt. What follows
            # would be encrypted; a reader without the password stops here.
            salt = random.Random(7).randbytes(16)
            body = vint(4) + vint(0) + vint(0) + vint(0) + bytes((15,)) + salt
            out.write(rar5_block(body))
            out.write(random.Random(8).randbytes(64))

    def end_volume(self, out, last):
        out.write(rar5_block(vint(5) + vint(0) + vint(0 if last else 1)))

    @staticmethod
    def data_size(member):
        """Links keep their target in the header's redirection record."""
        return member.size if member.type == "file" else 0

    def file_header(self, member, data_size, data_crc, split_before, split_after, solid):
        is_dir = member.type == "dir"
        extra = b""
        if member.type in ("symlink", "hardlink"):
            kind = 1 if member.type == "symlink" else 4
            target = member.target.encode()
            extra += rar5_extra(5, vint(kind) + vint(0) + vint(len(target)) + target)
        if member.encrypted:
            # File encryption record: AES-256, password check present, KDF
            # count 15, salt, IV, check value.
            rnd = random.Random(member.name)
            extra += rar5_extra(
                1, vint(0) + vint(0x0001) + bytes((15,)) + rnd.randbytes(16) + rnd.randbytes(16) + rnd.randbytes(12)
            )
        flags = 0x0002 | (0x0001 if extra else 0) | (0x0008 if split_before else 0) | (0x0010 if split_after else 0)
        file_flags = 0x0002 | (0x0001 if is_dir else 0) | (0x0004 if member.type == "file" else 0)
        attributes = unix_attributes(member)
        method = 3 if member.compressed else 0
        compression = (method << 7) | (0x40 if solid else 0)
        name = member.name.encode()
        body = vint(2) + vint(flags)
        if extra:
            body += vint(len(extra))
        body += vint(data_size)
        body += vint(file_flags) + vint(member.size if member.type == "file" else 0) + vint(attributes)
        body += struct.pack("<I", member.mtime)
        if member.type == "file":
            body += struct.pack("<I", data_crc)
        body += vint(compression) + vint(1) + vint(len(name)) + name + extra
        return rar5_block(body)


# --- RAR 4 ------------------------------------------------------------------


def dos_time(seconds):
    t = time.gmtime(seconds)
    return (
        ((t.tm_year - 1980) << 25)
        | (t.tm_mon << 21)
        | (t.tm_mday << 16)
        | (t.tm_hour << 11)
        | (t.tm_min << 5)
        | (t.tm_sec // 2)
    )


def rar4_block(head_type, flags, rest):
    """HEAD_CRC, HEAD_TYPE, HEAD_FLAGS, HEAD_SIZE and the rest of the header;
    HEAD_CRC is the low 16 bits of the CRC-32 of everything after it."""
    body = struct.pack("<BHH", head_type, flags, 7 + len(rest)) + rest
    return struct.pack("<H", crc32(body) & 0xFFFF) + body


def rar4_unicode_name(name):
    """The name field with the unicode flag: an ASCII stand-in, a zero byte and
    the encoded UTF-16 name (every character in the two-byte form)."""
    ascii_name = name.encode("ascii", "replace").replace(b"?", b"_")
    units = name.encode("utf-16-le")
    encoded = bytearray((0,))  # high byte, unused by the two-byte form
    for i in range(0, len(units), 8):  # four characters per flag byte
        group = units[i : i + 8]
        encoded.append(sum(2 << (6 - 2 * k) for k in range(len(group) // 2)))
        encoded += group
    return ascii_name + b"\0" + bytes(encoded)


class Rar4Writer:
    MARKER = b"Rar!\x1a\x07\x00"

    def __init__(self, manifest):
        self.solid = manifest.get("solid", False)
        self.encrypted_headers = manifest.get("encryptedHeaders", False)

    def start_volume(self, out, number, volumes):
        out.write(self.MARKER)
        flags = 0
        if volumes:
            flags |= 0x0001 | 0x0010  # volume, new numbering
            if number == 0:
                flags |= 0x0100  # first volume
        if self.solid:
            flags |= 0x0008
        if self.encrypted_headers:
            flags |= 0x0080
        out.write(rar4_block(0x73, flags, b"\0" * 6))
        if self.encrypted_headers:
            out.write(random.Random(8).randbytes(64))

    def end_volume(self, out, last):
        out.write(rar4_block(0x7B, 0 if last else 0x0001, b""))

    @staticmethod
    def data_size(member):
        """A symbolic link keeps its target as its data."""
        return member.size if member.type in ("file", "symlink") else 0

    def file_header(self, member, data_size, data_crc, split_before, split_after, solid):
        flags = 0x8000 | (0x01 if split_before else 0) | (0x02 if split_after else 0)
        if member.encrypted:
            flags |= 0x04 | 0x400  # encrypted, with salt
        if solid:
            flags |= 0x10
        if member.type == "hardlink":
            raise SystemExit("RAR 4 has no hard links")
        if member.type == "dir":
            flags |= 0xE0
        attributes = unix_attributes(member)
        unpacked = self.data_size(member)
        large = data_size > 0xFFFFFFFF or unpacked > 0xFFFFFFFF
        if large:
            flags |= 0x100
        if any(ord(c) > 127 for c in member.name):
            flags |= 0x200
            name = rar4_unicode_name(member.name)
        else:
            name = member.name.encode()
        method = 0x33 if member.compressed else 0x30
        version = 29 if member.compressed else 20
        rest = struct.pack(
            "<IIBIIBBHI",
            data_size & 0xFFFFFFFF,
            unpacked & 0xFFFFFFFF,
            3,  # Unix
            data_crc,
            dos_time(member.mtime),
            version,
            method,
            len(name),
            attributes,
        )
        if large:
            rest += struct.pack("<II", data_size >> 32, unpacked >> 32)
        rest += name
        if member.encrypted:
            rest += random.Random(member.name).randbytes(8)
        return rar4_block(0x74, flags, rest)


# --- Writing RAR archives ---------------------------------------------------------


def volume_name(output, number):
    if output.endswith(".rar"):
        return "%s.part%d.rar" % (output[:-4], number + 1)
    return "%s.part%d" % (output, number + 1)


class RarArchive:
    def __init__(self, manifest, output):
        self.format = manifest["format"]
        self.writer = (Rar5Writer if self.format == "rar5" else Rar4Writer)(manifest)
        self.volume_size = manifest.get("volumeSize", 0)
        self.output = output
        self.number = 0
        self.out = None
        self.solid = manifest.get("solid", False)
        self.first_data = True

    def open_volume(self):
        name = volume_name(self.output, self.number) if self.volume_size else self.output
        self.out = open(name, "wb")
        self.writer.start_volume(self.out, self.number, bool(self.volume_size))
        self.used = 0

    def next_volume(self):
        self.writer.end_volume(self.out, last=False)
        self.out.close()
        self.number += 1
        self.open_volume()

    def write_member(self, member):
        solid = self.solid and member.type == "file" and not self.first_data
        if member.type == "file":
            self.first_data = False
        if member.compressed or member.encrypted:
            if self.volume_size:
                raise SystemExit("compressed or encrypted members are not split into volumes")
            self.write_whole(member, solid)
        else:
            self.write_streamed(member, solid)

    def write_whole(self, member, solid):
        """Compressed or encrypted members, made in memory (tests keep them
        small). Encrypted data is AES blocks nobody can read without the
        password: random bytes stand for them."""
        data = content(member)
        if member.encrypted:
            packed = random.Random(member.name).randbytes((len(data) + 15) // 16 * 16)
        elif self.format == "rar5":
            packed = rar5_packed(data)
        else:
            packed = rar4_packed(data)
        crc = crc32(data) ^ (0xFFFFFFFF if member.bad_crc else 0)
        self.out.write(self.writer.file_header(member, len(packed), crc, False, False, solid))
        self.out.write(packed)

    def write_streamed(self, member, solid):
        """Stored members: the header is written with a blank checksum, the data
        streamed, then the header written again with the checksum."""
        remaining = self.writer.data_size(member)
        pieces = member.chunks()
        pending = b""
        split_before = False
        while True:
            if self.volume_size and remaining > 0 and self.used >= self.volume_size:
                self.next_volume()
            room = min(remaining, self.volume_size - self.used) if self.volume_size else remaining
            split_after = room < remaining
            header_at = self.out.tell()
            self.out.write(self.writer.file_header(member, room, 0, split_before, split_after, solid))
            crc = 0
            written = 0
            while written < room:
                if not pending:
                    pending = next(pieces)
                piece, pending = pending[: room - written], pending[room - written :]
                self.out.write(piece)
                crc = crc32(piece, crc)
                written += len(piece)
            remaining -= room
            self.used += room
            # Every part but the last carries the checksum of its own data, the
            # last one that of the whole file.
            if split_before and not split_after:
                crc = self.file_crc
            if member.bad_crc:
                crc ^= 0xFFFFFFFF
            end = self.out.tell()
            self.out.seek(header_at)
            self.out.write(self.writer.file_header(member, room, crc, split_before, split_after, solid))
            self.out.seek(end)
            if not split_after:
                return
            split_before = True
            self.next_volume()

    def write(self, members):
        self.open_volume()
        for member in members:
            if member.type == "file" and self.volume_size and not member.compressed:
                self.file_crc = 0
                for piece in member.chunks():
                    self.file_crc = crc32(piece, self.file_crc)
            self.write_member(member)
        self.writer.end_volume(self.out, last=True)
        self.out.close()


# --- tar and zip --------------------------------------------------------------


class ChunkReader:
    def __init__(self, member):
        self.pieces = member.chunks()
        self.pending = b""

    def read(self, size=-1):
        while size < 0 or len(self.pending) < size:
            try:
                self.pending += next(self.pieces)
            except StopIteration:
                break
        if size < 0:
            size = len(self.pending)
        piece, self.pending = self.pending[:size], self.pending[size:]
        return piece


def write_tar(members, output):
    import tarfile  # here: loading it costs every RAR run time
    types = {
        "file": tarfile.REGTYPE,
        "dir": tarfile.DIRTYPE,
        "symlink": tarfile.SYMTYPE,
        "hardlink": tarfile.LNKTYPE,
        "fifo": tarfile.FIFOTYPE,
        "chardev": tarfile.CHRTYPE,
    }
    with tarfile.open(output, "w", format=tarfile.PAX_FORMAT) as tar:
        for member in members:
            info = tarfile.TarInfo(member.name)
            info.type = types[member.type]
            info.mode = member.mode
            info.mtime = member.mtime
            info.linkname = member.target
            if member.type == "chardev":
                info.devmajor, info.devminor = 1, 3
            if member.declared_size is not None:
                info.size = member.declared_size
                tar.addfile(info)
            elif member.type == "file":
                info.size = member.size
                tar.addfile(info, ChunkReader(member))
            else:
                tar.addfile(info)


def zip_crypto_keys(password):
    keys = [0x12345678, 0x23456789, 0x34567890]

    def update(byte):
        keys[0] = crc32(bytes((byte,)), keys[0] ^ 0xFFFFFFFF) ^ 0xFFFFFFFF
        keys[1] = ((keys[1] + (keys[0] & 0xFF)) * 134775813 + 1) & 0xFFFFFFFF
        keys[2] = crc32(bytes(((keys[1] >> 24) & 0xFF,)), keys[2] ^ 0xFFFFFFFF) ^ 0xFFFFFFFF

    for byte in password:
        update(byte)

    def encrypt(data):
        out = bytearray()
        for byte in data:
            temp = (keys[2] | 2) & 0xFFFF
            out.append(byte ^ (((temp * (temp ^ 1)) >> 8) & 0xFF))
            update(byte)
        return bytes(out)

    return encrypt


def zip_name(member):
    """Folders end with a slash in zip archives."""
    return member.name + ("/" if member.type == "dir" and not member.name.endswith("/") else "")


def write_zip_by_hand(members, output):
    """Stored members, some under the traditional PKWARE cipher, and deflated
    ones that state a size of their choosing, which zipfile cannot write."""
    central = bytearray()
    with open(output, "wb") as out:
        for member in members:
            data = content(member)
            name = zip_name(member).encode()
            crc = crc32(data)
            flags = 0x0800  # UTF-8 name
            payload = data
            method, size = 0, len(data)
            if member.declared_size is not None:
                packer = zlib.compressobj(9, zlib.DEFLATED, -15)
                payload = packer.compress(data) + packer.flush()
                method, size = 8, member.declared_size
            if member.encrypted:
                flags |= 0x0001
                header = random.Random(member.name).randbytes(11) + bytes((crc >> 24,))
                payload = zip_crypto_keys(member.password)(header + data)
            if member.bad_crc:
                crc ^= 0xFFFFFFFF
            offset = out.tell()
            version, extra = 20, b""
            if size >= 0xFFFFFFFF:  # the sizes move to a ZIP64 record
                version, extra = 45, struct.pack("<HHQQ", 1, 16, size, len(payload))
            fields = struct.pack("<HHHHHI", version, flags, method, 0, 0x21, crc)
            fields += struct.pack("<II", 0xFFFFFFFF, 0xFFFFFFFF) if extra else struct.pack("<II", len(payload), size)
            out.write(b"PK\x03\x04" + fields + struct.pack("<HH", len(name), len(extra)) + name + extra + payload)
            external = unix_attributes(member) << 16 | (0x10 if member.type == "dir" else 0)
            central += b"PK\x01\x02" + struct.pack("<H", (3 << 8) | version) + fields
            central += struct.pack("<HHHHHII", len(name), len(extra), 0, 0, 0, external, offset) + name + extra
        start = out.tell()
        out.write(central)
        out.write(b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, len(members), len(members), len(central), start, 0))


def write_zip(members, output):
    import zipfile  # here: loading it costs every RAR run time
    if any(m.encrypted or m.bad_crc or m.declared_size is not None for m in members):
        write_zip_by_hand(members, output)
        return
    with zipfile.ZipFile(output, "w", zipfile.ZIP_STORED) as archive:
        for member in members:
            info = zipfile.ZipInfo(zip_name(member), time.gmtime(member.mtime)[:6])
            info.create_system = 3
            info.external_attr = unix_attributes(member) << 16 | (0x10 if member.type == "dir" else 0)
            with archive.open(info, "w") as target:
                for piece in member.chunks():
                    target.write(piece)


# --- Command line -----------------------------------------------------------------


def tree_members(folder):
    members = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(dirs):
            path = os.path.join(root, name)
            members.append(Member({"name": os.path.relpath(path, folder), "type": "dir"}))
        for name in sorted(files):
            path = os.path.join(root, name)
            members.append(Member({"name": os.path.relpath(path, folder), "source": path}))
    return members


def write_archive(manifest, output, members):
    kind = manifest["format"]
    if kind in ("rar4", "rar5"):
        RarArchive(manifest, output).write(members)
    elif kind == "tar":
        write_tar(members, output)
    elif kind == "zip":
        write_zip(members, output)
    else:
        raise SystemExit("unknown format %r" % kind)


def main(arguments):
    if len(arguments) == 4 and arguments[0] == "--tree" and arguments[2].startswith("--format="):
        folder, kind, output = arguments[1], arguments[2][len("--format=") :], arguments[3]
        write_archive({"format": kind}, output, tree_members(folder))
        return 0
    if len(arguments) not in (1, 2):
        print(__doc__, file=sys.stderr)
        return 2
    if len(arguments) == 2:
        with open(arguments[1], encoding="utf-8") as f:
            manifest = json.load(f)
    else:
        manifest = json.load(sys.stdin)
    write_archive(manifest, arguments[0], [Member(entry) for entry in manifest["members"]])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
