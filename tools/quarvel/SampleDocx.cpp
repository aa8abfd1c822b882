// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "SampleDocx.h"

#include <QList>
#include <QtEndian>

#include <zlib.h>

namespace {

// Content-types part: every .rels and .xml part gets a default type, and the main document's part
// name overrides it, which is how a reader finds the part holding the body.
const char kContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(</Types>)";

// Package-level relationships: the one relationship, rId1, leads from the package root to
// word/document.xml, the same part the content types override names.
const char kRelationships[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(</Relationships>)";

// "[YOUR NAME]" is split as editors split it: "[YOUR " plain, a spelling
// mark, then "NAME]" in bold.
const char kDocument[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)"
    R"(<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>[YOUR COMPANY NAME]</w:t></w:r></w:p>)"
    R"(<w:p><w:r><w:t>[YOUR COMPLETE ADDRESS]</w:t></w:r></w:p>)"
    R"(<w:p><w:r><w:t xml:space="preserve">Phone: [YOUR PHONE NUMBER]</w:t></w:r></w:p>)"
    R"(<w:p/><w:p><w:r><w:t>Dear Sir or Madam,</w:t></w:r></w:p>)"
    R"(<w:p><w:r><w:t>Thank you for meeting us last week. Our proposal is enclosed.</w:t></w:r></w:p>)"
    R"(<w:p><w:r><w:t>Yours faithfully,</w:t></w:r></w:p><w:p/>)"
    R"(<w:p><w:r><w:t xml:space="preserve">[YOUR </w:t></w:r><w:proofErr w:type="spellStart"/>)"
    R"(<w:r><w:rPr><w:b/></w:rPr><w:t>NAME]</w:t></w:r><w:proofErr w:type="spellEnd"/></w:p>)"
    R"(<w:p><w:r><w:rPr><w:i/></w:rPr><w:t>[YOUR TITLE]</w:t></w:r></w:p>)"
    R"(</w:body></w:document>)";

// Writes value as two bytes, low byte first, whatever the host order, as zip header fields are
// laid out; 0x0102 becomes the bytes 02 01.
void append16(QByteArray &bytes, quint16 value)
{
    char little[2];
    qToLittleEndian(value, little);
    bytes.append(little, 2);
}

// Four-byte form of append16: 0x01020304 becomes the bytes 04 03 02 01.
void append32(QByteArray &bytes, quint32 value)
{
    char little[4];
    qToLittleEndian(value, little);
    bytes.append(little, 4);
}

// One archive member: name is its path inside the zip, written without a leading slash, and data
// is its bytes as they are written.
struct Entry
{
    QByteArray name;
    QByteArray data;
};

// A zip of stored entries (method 0), dated 1980-01-01.
QByteArray storedZip(const QList<Entry> &entries)
{
    constexpr quint16 kVersion = 10; // stored entries need zip 1.0
    // DOS date packing: years after 1980 sit in bits 9 and up, the month in bits 5 to 8, the day
    // in bits 0 to 4, so 0, 1 and 1 give 32 + 1 = 33.
    constexpr quint16 kDate = (0 << 9) | (1 << 5) | 1;
    QByteArray zip;
    QByteArray directory;
    for (const Entry &entry : entries) {
        // A zero seed starts a fresh checksum; it covers the bytes exactly as stored, because
        // nothing is compressed.
        const auto crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(entry.data.constData()),
                                       uInt(entry.data.size())));
        // Taken before this member's header is appended, so the directory entry points at the
        // first byte of that header.
        const auto offset = quint32(zip.size());
        // The fields the local header and the directory entry share.
        QByteArray common;
        append16(common, kVersion);
        append16(common, 0); // flags
        append16(common, 0); // method: stored
        append16(common, 0); // time
        append16(common, kDate);
        append32(common, crc);
        // Compressed and uncompressed sizes are the same number because method 0 writes the data
        // unchanged.
        append32(common, quint32(entry.data.size()));
        append32(common, quint32(entry.data.size()));
        append16(common, quint16(entry.name.size()));
        append16(common, 0); // extra field

        append32(zip, 0x04034b50);
        // The local record is its signature, the shared fields, the name, and then the data
        // straight after, since the extra-field length is 0.
        zip += common + entry.name + entry.data;

        // Directory entries are built in a separate buffer and appended only after every member's
        // data, because the directory must follow the last member.
        append32(directory, 0x02014b50);
        append16(directory, kVersion); // made by
        directory += common;
        append16(directory, 0); // comment
        append16(directory, 0); // disk
        append16(directory, 0); // internal attributes
        append32(directory, 0); // external attributes
        append32(directory, offset);
        directory += entry.name;
    }
    // The directory starts where the last member ends, so its offset is the length of everything
    // written so far.
    const auto directoryOffset = quint32(zip.size());
    zip += directory;
    append32(zip, 0x06054b50);
    append16(zip, 0); // this disk
    append16(zip, 0); // the directory's disk
    // Entries on this disk and entries in total are the same count, because the archive is one
    // disk.
    append16(zip, quint16(entries.size()));
    append16(zip, quint16(entries.size()));
    append32(zip, quint32(directory.size()));
    append32(zip, directoryOffset);
    append16(zip, 0); // comment
    return zip;
}

} // namespace

namespace SampleDocx {

QByteArray letter()
{
    // Entry names carry no leading slash, yet they match the part name "/word/document.xml" and
    // the relationship target, both of which resolve from the package root.
    return storedZip({{"[Content_Types].xml", kContentTypes},
                      {"_rels/.rels", kRelationships},
                      {"word/document.xml", kDocument}});
}

} // namespace SampleDocx
