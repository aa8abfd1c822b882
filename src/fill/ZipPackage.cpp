// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "ZipPackage.h"

#include <algorithm>
#include <libdeflate.h>
#include <memory>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Record signatures, compared with values read little-endian by get32.
constexpr quint32 LocalHeaderSignature = 0x04034b50;
constexpr quint32 CentralHeaderSignature = 0x02014b50;
constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 Zip64LocatorSignature = 0x07064b50;
constexpr quint32 DescriptorSignature = 0x08074b50;
// The fixed lengths of the local header, the central header and the end record, before their
// names, extra fields and comments.
constexpr qsizetype LocalHeaderSize = 30;
constexpr qsizetype CentralHeaderSize = 46;
constexpr qsizetype EndSize = 22;
// Flag bit 0 marks encryption. Bit 3 marks a data descriptor after the data, which carries the
// checksum and sizes.
constexpr quint16 EncryptedFlag = 0x0001;
constexpr quint16 DescriptorFlag = 0x0008;
// The only two compression methods that read() unpacks.
constexpr quint16 Stored = 0;
constexpr quint16 Deflated = 8;
// Deflate cannot pack more than about 1032 bytes into one; an entry that
// declares more is damaged or hostile, and is refused before its buffer is
// allocated.
constexpr qint64 MaximumDeflateRatio = 1032;
// libdeflate's level 6 is zlib's default: a part compresses about as small as
// the office applications write it, quickly.
constexpr int CompressionLevel = 6;

// Little-endian reads; the caller keeps at + 2 or at + 4 within `bytes`.
quint16 get16(const QByteArray &bytes, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

quint32 get32(const QByteArray &bytes, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// Little-endian writes over bytes that already exist; the caller keeps the range in bounds.
void put16(QByteArray *bytes, qsizetype at, quint16 value)
{
    (*bytes)[at] = char(value & 0xff);
    (*bytes)[at + 1] = char(value >> 8);
}

void put32(QByteArray *bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = char((value >> (8 * i)) & 0xff);
}

// Names are compared lowercased, so "Word/Document.xml" and "word/document.xml" are the same entry
// both for lookup and for the duplicate check.
QByteArray foldCase(QByteArrayView name)
{
    return name.toByteArray().toLower();
}

// Why `name` may not name an entry, or "" when it may: it must stay inside the
// package wherever it is unpacked.
QString nameProblem(const QByteArray &name)
{
    if (name.isEmpty())
        return u"an entry has no name"_s;
    for (char c : name) {
        if (uchar(c) < 0x20)
            return u"an entry's name holds a control character"_s;
        if (c == '\\')
            return u"an entry's name holds a backslash"_s;
    }
    // A leading '/' or a drive letter such as "C:" makes the name absolute.
    if (name.startsWith('/') || (name.size() >= 2 && name.at(1) == ':'))
        return u"an entry's name is an absolute path"_s;
    // A ".." segment anywhere is refused, so "word/../../x" fails even though it starts inside the
    // package.
    for (const QByteArray &segment : name.split('/')) {
        if (segment == "..")
            return u"an entry's name climbs out of the package"_s;
    }
    return QString();
}

} // namespace

bool ZipPackage::fail(const QString &reason)
{
    m_errorString = reason;
    return false;
}

// Replaces any package opened before, along with its entries and its unpacked total. Later reads
// and write() work on the copy kept in m_package.
bool ZipPackage::open(const QByteArray &package)
{
    m_package = package;
    m_entries.clear();
    m_indexByFoldedName.clear();
    m_inflated = 0;
    m_errorString.clear();

    const qsizetype size = package.size();
    if (size < EndSize)
        return fail(u"the document is not a zip package"_s);
    // The end record is the last 22 bytes, or sits before a comment of at
    // most 65535 bytes that runs exactly to the end of the file.
    qsizetype end = -1;
    // Scans back at most 65535 bytes from the last place the record could start. A candidate
    // counts only if its comment length, at offset 20, makes it end exactly at the file's end. For
    // a 1000-byte package with a 10-byte comment, the record sits at 968: 968 + 22 + 10 = 1000.
    for (qsizetype at = size - EndSize; at >= 0 && at >= size - EndSize - 0xffff; --at) {
        if (get32(package, at) == EndSignature && at + EndSize + get16(package, at + 20) == size) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return fail(u"the document is not a zip package"_s);
    m_endOfCentralDirectory = end;
    // A zip64 locator is 20 bytes long and sits just before the end record.
    if (end >= 20 && get32(package, end - 20) == Zip64LocatorSignature)
        return fail(u"zip64 packages are not supported"_s);
    // The number of this disk, at 4, and the disk where the directory starts, at 6, must both be
    // 0.
    if (get16(package, end + 4) != 0 || get16(package, end + 6) != 0)
        return fail(u"the package spans several disks"_s);
    // The total entry count is at 10, the directory's size at 12 and its offset at 16. Values with
    // all bits set mark zip64.
    const quint16 count = get16(package, end + 10);
    const quint32 directorySize = get32(package, end + 12);
    const quint32 directoryOffset = get32(package, end + 16);
    if (count == 0xffff || directorySize == 0xffffffff || directoryOffset == 0xffffffff)
        return fail(u"zip64 packages are not supported"_s);
    // The count of entries on this disk, at 8, must equal the total, since there is only one disk.
    if (get16(package, end + 8) != count)
        return fail(u"the package's directory is damaged"_s);
    // The sum is taken in 64 bits so that two large 32-bit fields cannot wrap past the check.
    if (qint64(directoryOffset) + directorySize > end)
        return fail(u"the package's directory lies outside the file"_s);
    return readCentralDirectory(directoryOffset, directorySize, count);
}

bool ZipPackage::readCentralDirectory(qsizetype offset, qsizetype size, qsizetype count)
{
    const qsizetype directoryEnd = offset + size;
    qsizetype at = offset;
    QSet<QByteArray> names;
    for (qsizetype i = 0; i < count; ++i) {
        if (at + CentralHeaderSize > directoryEnd || get32(m_package, at) != CentralHeaderSignature)
            return fail(u"the package's directory is damaged"_s);
        Entry entry;
        // Offsets within a central header: flags at 8, method at 10, checksum at 16, compressed
        // size at 20, size at 24, name, extra and comment lengths at 28, 30 and 32, and the local
        // header's offset at 42.
        entry.flags = get16(m_package, at + 8);
        entry.method = get16(m_package, at + 10);
        entry.crc = get32(m_package, at + 16);
        entry.compressedSize = get32(m_package, at + 20);
        entry.size = get32(m_package, at + 24);
        const qsizetype nameLength = get16(m_package, at + 28);
        const qsizetype extraLength = get16(m_package, at + 30);
        const qsizetype commentLength = get16(m_package, at + 32);
        entry.localOffset = get32(m_package, at + 42);
        // These let write() copy the central header whole and patch only the fields that change.
        entry.centralOffset = at;
        entry.centralLength = CentralHeaderSize + nameLength + extraLength + commentLength;
        if (at + entry.centralLength > directoryEnd)
            return fail(u"the package's directory is damaged"_s);
        entry.name = m_package.mid(at + CentralHeaderSize, nameLength);
        at += entry.centralLength;

        if (entry.compressedSize == 0xffffffff || entry.size == 0xffffffff ||
            entry.localOffset == 0xffffffff)
            return fail(u"zip64 packages are not supported"_s);
        if (entry.flags & EncryptedFlag)
            return fail(u"the package holds encrypted entries"_s);
        if (const QString problem = nameProblem(entry.name); !problem.isEmpty())
            return fail(problem);
        // Names folded alike count as duplicates, matching the case-insensitive lookup in indexOf.
        const QByteArray folded = foldCase(entry.name);
        if (names.contains(folded))
            return fail(
                u"the package holds two entries named \"%1\""_s.arg(QString::fromUtf8(entry.name)));
        names.insert(folded);
        // The directory's offset is the limit that every local record, with its data and
        // descriptor, must end before.
        if (!readLocalHeader(&entry, offset))
            return false;
        // The index is the entry's position in m_entries, and write() keeps that order.
        m_indexByFoldedName.insert(folded, m_entries.size());
        m_entries.append(entry);
    }

    // Each entry's record must end before the next begins: overlapping
    // entries would let one part's bytes be read as another's.
    QList<const Entry *> byOffset;
    // Pointers are taken only after every entry has been appended, so m_entries does not
    // reallocate under them.
    for (const Entry &entry : m_entries)
        byOffset.append(&entry);
    std::sort(byOffset.begin(), byOffset.end(),
              [](const Entry *a, const Entry *b) { return a->localOffset < b->localOffset; });
    // Once sorted by start, each record must end no later than the next one starts. Records at 0
    // to 120 and 100 to 300 overlap and are refused.
    for (qsizetype i = 1; i < byOffset.size(); ++i) {
        if (byOffset.at(i - 1)->recordEnd > byOffset.at(i)->localOffset)
            return fail(u"the package's entries overlap"_s);
    }
    return true;
}

bool ZipPackage::readLocalHeader(Entry *entry, qsizetype centralDirectoryOffset)
{
    const qsizetype at = entry->localOffset;
    if (at + LocalHeaderSize > centralDirectoryOffset ||
        get32(m_package, at) != LocalHeaderSignature)
        return fail(u"the package's entry \"%1\" is damaged"_s.arg(QString::fromUtf8(entry->name)));
    // The local header's own name and extra lengths fix where the data starts, and its extra field
    // may differ in length from the central one.
    const qsizetype nameLength = get16(m_package, at + 26);
    const qsizetype extraLength = get16(m_package, at + 28);
    // A header at 500 with a 19-byte name and 28 bytes of extra field puts the data at 500 + 30 +
    // 19 + 28 = 577.
    entry->dataOffset = at + LocalHeaderSize + nameLength + extraLength;
    const qint64 dataEnd = qint64(entry->dataOffset) + entry->compressedSize;
    // The local name and method must match the central directory's, so that both headers describe
    // the same entry.
    if (dataEnd > centralDirectoryOffset ||
        m_package.mid(at + LocalHeaderSize, nameLength) != entry->name ||
        get16(m_package, at + 8) != entry->method)
        return fail(u"the package's entry \"%1\" is damaged"_s.arg(QString::fromUtf8(entry->name)));
    entry->recordEnd = dataEnd;
    if (entry->flags & DescriptorFlag) {
        // The descriptor after the data: an optional signature, then the
        // checksum and both sizes.
        qsizetype descriptor = 12;
        // The descriptor is 12 bytes, or 16 when it starts with its optional signature; if data
        // ending at 1000 is followed by a signed descriptor, recordEnd becomes 1016.
        if (dataEnd + 4 <= centralDirectoryOffset &&
            get32(m_package, dataEnd) == DescriptorSignature)
            descriptor = 16;
        if (dataEnd + descriptor > centralDirectoryOffset)
            return fail(
                u"the package's entry \"%1\" is damaged"_s.arg(QString::fromUtf8(entry->name)));
        entry->recordEnd = dataEnd + descriptor;
    }
    return true;
}

// Returns -1 when no entry bears the name in any letter case.
qsizetype ZipPackage::indexOf(QByteArrayView name) const
{
    return m_indexByFoldedName.value(foldCase(name), -1);
}

// Returns the entry's bytes once checked, or a null array with errorString() set. The size checks
// run before any buffer is allocated.
QByteArray ZipPackage::read(qsizetype index)
{
    const Entry &entry = m_entries.at(index);
    const QString name = QString::fromUtf8(entry.name);
    if (entry.method != Stored && entry.method != Deflated) {
        fail(u"the package's entry \"%1\" uses a compression the filler cannot read"_s.arg(name));
        return QByteArray();
    }
    // m_inflated sums what earlier successful reads returned, so the limit bounds the whole
    // package rather than each entry; shifting by 20 turns the limit into MiB for the message.
    if (m_inflated + entry.size > MaximumInflatedSize) {
        fail(u"the package unpacks to more than %1 MiB"_s.arg(MaximumInflatedSize >> 20));
        return QByteArray();
    }
    // A stored entry must declare equal sizes. A deflated one is capped by the ratio: 1000
    // compressed bytes may declare at most 1000 × 1032 + 64 = 1,032,064.
    if (entry.method == Stored
            ? entry.size != entry.compressedSize
            : entry.size > qint64(entry.compressedSize) * MaximumDeflateRatio + 64) {
        fail(u"the package's entry \"%1\" declares more than it holds"_s.arg(name));
        return QByteArray();
    }
    QByteArray content;
    if (entry.method == Stored) {
        content = m_package.mid(entry.dataOffset, entry.size);
    } else {
        // The buffer is allocated at the declared size, which the check above has already bounded.
        content = QByteArray(entry.size, Qt::Uninitialized);
        std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)>
            decompressor(libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
        if (!decompressor) {
            fail(u"out of memory"_s);
            return QByteArray();
        }
        // Without an actual-size pointer, libdeflate insists on exactly the
        // declared size: an entry that unpacks to more (a bomb) or less fails.
        const libdeflate_result result = libdeflate_deflate_decompress(
            decompressor.get(), m_package.constData() + entry.dataOffset, entry.compressedSize,
            content.data(), content.size(), nullptr);
        if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
            fail(u"the package's entry \"%1\" unpacks to more than it declares"_s.arg(name));
            return QByteArray();
        }
        if (result != LIBDEFLATE_SUCCESS) {
            fail(u"the package's entry \"%1\" is damaged"_s.arg(name));
            return QByteArray();
        }
    }
    // For both methods, the unpacked bytes must match the checksum that the central directory
    // declares.
    if (libdeflate_crc32(0, content.constData(), content.size()) != entry.crc) {
        fail(u"the package's entry \"%1\" fails its checksum"_s.arg(name));
        return QByteArray();
    }
    // Only a read that succeeds counts towards the total.
    m_inflated += entry.size;
    // An empty entry comes back as a non-null empty array, so that only a failure returns a null
    // one.
    if (content.isNull())
        content = QByteArray("");
    return content;
}

// Rebuilds the package in m_entries' order. An entry missing from `replaced` is copied byte for
// byte, descriptor included, while a replaced one is deflated anew. `replaced` is keyed by entry
// index, only existing indexes are looked up, and `package` is set only on success.
bool ZipPackage::write(const QHash<qsizetype, QByteArray> &replaced, QByteArray *package)
{
    std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(CompressionLevel), &libdeflate_free_compressor);
    if (!compressor)
        return fail(u"out of memory"_s);

    QByteArray out;
    QByteArray directory;
    // An eighth is reserved on top, for recompressed parts that come out larger.
    out.reserve(m_package.size() + m_package.size() / 8);
    for (qsizetype index = 0; index < m_entries.size(); ++index) {
        const Entry &entry = m_entries.at(index);
        const qsizetype localOffset = out.size();
        QByteArray central = m_package.mid(entry.centralOffset, entry.centralLength);
        const auto content = replaced.constFind(index);
        if (content == replaced.cend()) {
            out.append(m_package.constData() + entry.localOffset,
                       entry.recordEnd - entry.localOffset);
        } else {
            // The buffer is sized to libdeflate's worst-case bound, then cut down to the bytes
            // actually written.
            QByteArray compressed(qsizetype(libdeflate_deflate_compress_bound(
                                      compressor.get(), size_t(content->size()))),
                                  Qt::Uninitialized);
            compressed.truncate(qsizetype(libdeflate_deflate_compress(
                compressor.get(), content->constData(), size_t(content->size()), compressed.data(),
                size_t(compressed.size()))));
            const quint32 crc = libdeflate_crc32(0, content->constData(), size_t(content->size()));
            // A size of 0xffffffff or more would need zip64 fields.
            if (content->size() >= 0xffffffffLL || compressed.size() >= 0xffffffffLL)
                return fail(u"the filled package would need zip64"_s);
            // The header keeps its name, times and extra fields; the sizes
            // and checksum now stand in it rather than in a descriptor.
            QByteArray local =
                m_package.mid(entry.localOffset, entry.dataOffset - entry.localOffset);
            // The same fields are patched in both headers, with the central header's lying 2 bytes
            // further on. The version needed is raised to at least 20, which deflate requires. The
            // descriptor flag is cleared because no descriptor is written, and the method becomes
            // deflate even for an entry that was stored.
            for (auto [header, base] : {std::pair{&local, 0}, std::pair{&central, 2}}) {
                put16(header, base + 4, std::max<quint16>(get16(*header, base + 4), 20));
                put16(header, base + 6, get16(*header, base + 6) & ~DescriptorFlag);
                put16(header, base + 8, Deflated);
                put32(header, base + 14, crc);
                put32(header, base + 18, quint32(compressed.size()));
                put32(header, base + 22, quint32(content->size()));
            }
            out.append(local);
            out.append(compressed);
        }
        if (localOffset >= 0xffffffffLL)
            return fail(u"the filled package would need zip64"_s);
        // The entry's new local offset goes into its central header at 42.
        put32(&central, 42, quint32(localOffset));
        directory.append(central);
    }
    const qsizetype directoryOffset = out.size();
    if (directoryOffset + directory.size() >= 0xffffffffLL)
        return fail(u"the filled package would need zip64"_s);
    out.append(directory);
    // The end record is copied with any comment after it. Its entry counts stay right because no
    // entry is added or dropped, so only the directory's size and offset are patched.
    QByteArray end = m_package.mid(m_endOfCentralDirectory);
    put32(&end, 12, quint32(directory.size()));
    put32(&end, 16, quint32(directoryOffset));
    out.append(end);
    *package = out;
    return true;
}
