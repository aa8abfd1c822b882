// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "RarCatalog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

constexpr unsigned char kRar4Marker[] = {0x52, 0x61, 0x72, 0x21, 0x1a, 0x07, 0x00};
constexpr unsigned char kRar5Signature[] = {0x52, 0x61, 0x72, 0x21, 0x1a, 0x07, 0x01, 0x00};
// RAR 5 headers are at most 2 MiB; RAR 4 headers at most 64 KiB.
constexpr std::uint64_t kLongestHeader = 2 * 1024 * 1024;
// Far more members than any real archive holds; the catalog of a hostile one
// stops there (the members beyond it are extracted without a record).
constexpr std::size_t kMostMembers = 4 * 1024 * 1024;

using Bytes = std::vector<unsigned char>;

// Where the next header starts when a header at `offset` of `headerSize`
// bytes is followed by `dataSize` bytes of data; nothing when that is not
// further on within the file (sizes that wrap round or lead past the end).
std::optional<std::uint64_t> nextHeader(std::uint64_t offset, std::uint64_t headerSize,
                                        std::uint64_t dataSize, std::uint64_t fileSize)
{
    if (offset > fileSize || headerSize == 0 || headerSize > fileSize - offset ||
        dataSize > fileSize - offset - headerSize) {
        return std::nullopt;
    }
    return offset + headerSize + dataSize;
}

std::uint64_t sizeOf(int file)
{
    struct stat status = {};
    return ::fstat(file, &status) == 0 ? std::uint64_t(status.st_size) : 0;
}

// `length` bytes at `offset`, or fewer at the end of the file.
Bytes readAt(int file, std::uint64_t offset, std::uint64_t length)
{
    Bytes bytes(length);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(file, bytes.data() + done, length - done, off_t(offset + done));
        if (got <= 0)
            break;
        done += std::size_t(got);
    }
    bytes.resize(done);
    return bytes;
}

// Reads a file through a window of kWindow bytes. Headers follow each other
// closely when members are small, and one read then brings in dozens of
// them, where reading each header on its own took two system calls.
class Window
{
public:
    static constexpr std::uint64_t kWindow = 64 * 1024;

    explicit Window(int file) : m_file(file) {}

    // `length` bytes at `offset`, or fewer at the end of the file.
    Bytes read(std::uint64_t offset, std::uint64_t length)
    {
        if (!holds(offset, length)) {
            if (length > kWindow)
                return readAt(m_file, offset, length);
            m_start = offset;
            m_bytes = readAt(m_file, offset, kWindow);
            m_atEnd = m_bytes.size() < kWindow;
        }
        const std::uint64_t from = std::min<std::uint64_t>(offset - m_start, m_bytes.size());
        const std::uint64_t to = std::min<std::uint64_t>(from + length, m_bytes.size());
        return Bytes(m_bytes.begin() + std::ptrdiff_t(from), m_bytes.begin() + std::ptrdiff_t(to));
    }

private:
    // Whether the window has all of the bytes asked for, or all there are
    // up to the end of the file.
    bool holds(std::uint64_t offset, std::uint64_t length) const
    {
        if (offset < m_start || offset - m_start > m_bytes.size())
            return false;
        const std::uint64_t left = m_bytes.size() - (offset - m_start);
        return length <= left || m_atEnd;
    }

    int m_file;
    std::uint64_t m_start = 0;
    Bytes m_bytes;
    bool m_atEnd = false; // the window ends where the file does
};

std::uint32_t le16(const unsigned char *p)
{
    return p[0] | p[1] << 8;
}

std::uint32_t le32(const unsigned char *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void appendUtf8(std::string &out, std::uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// A RAR 4 name with the unicode flag: the ASCII name, a zero byte, then the
// UTF-16 name coded against the ASCII one. Without the zero byte it is UTF-8.
std::string rar4UnicodeName(std::string_view field)
{
    const auto zero = field.find('\0');
    if (zero == std::string_view::npos)
        return std::string(field);
    const std::string_view ascii = field.substr(0, zero);
    const std::string_view coded = field.substr(zero + 1);
    std::vector<std::uint32_t> units;
    std::size_t pos = 0;
    const auto byte = [&]() -> std::uint32_t {
        return pos < coded.size() ? (unsigned char)coded[pos++] : 0;
    };
    const std::uint32_t high = byte() << 8;
    unsigned flags = 0;
    int flagBits = 0;
    while (pos < coded.size()) {
        if (flagBits == 0) {
            flags = byte();
            flagBits = 8;
        }
        flagBits -= 2;
        switch ((flags >> flagBits) & 3) {
        case 0:
            units.push_back(byte());
            break;
        case 1:
            units.push_back(byte() | high);
            break;
        case 2: {
            const std::uint32_t low = byte();
            units.push_back(low | byte() << 8);
            break;
        }
        default: {
            const std::uint32_t length = byte();
            const std::uint32_t correction = length & 0x80 ? byte() : 0;
            for (std::uint32_t i = 0; i < (length & 0x7F) + 2 && units.size() < ascii.size(); ++i) {
                const std::uint32_t c = (unsigned char)ascii[units.size()];
                units.push_back(length & 0x80 ? ((c + correction) & 0xFF) | high : c);
            }
        }
        }
    }
    std::string name;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        appendUtf8(name, c);
    }
    return name;
}

// Reads RAR 5 variable-length integers from a header.
class Fields
{
public:
    explicit Fields(const Bytes &bytes, std::size_t from = 0, std::size_t to = SIZE_MAX)
        : m_bytes(bytes), m_end(std::min(to, bytes.size())), m_pos(std::min(from, m_end))
    {}

    bool ok() const { return m_ok; }
    std::size_t position() const { return m_pos; }

    std::uint64_t number()
    {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_pos >= m_end) {
                m_ok = false;
                return 0;
            }
            const unsigned char byte = m_bytes[m_pos++];
            value |= std::uint64_t(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return value;
        }
        m_ok = false;
        return 0;
    }

    std::uint32_t word()
    {
        if (m_end - m_pos < 4) {
            m_ok = false;
            return 0;
        }
        m_pos += 4;
        return le32(&m_bytes[m_pos - 4]);
    }

    std::string text(std::uint64_t length)
    {
        if (length > m_end - m_pos) {
            m_ok = false;
            return {};
        }
        m_pos += length;
        return std::string(reinterpret_cast<const char *>(&m_bytes[m_pos - length]), length);
    }

    void skip(std::uint64_t length)
    {
        if (length > m_end - m_pos)
            m_ok = false;
        else
            m_pos += length;
    }

private:
    const Bytes &m_bytes;
    std::size_t m_end;
    std::size_t m_pos;
    bool m_ok = true;
};

} // namespace

RarCatalog::RarCatalog(const std::vector<std::string> &volumes)
{
    for (const std::string &volume : volumes) {
        const int file = ::open(volume.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return;
        const Bytes start = readAt(file, 0, sizeof kRar5Signature);
        Next next = Next::End;
        if (start.size() == sizeof kRar5Signature &&
            std::memcmp(start.data(), kRar5Signature, sizeof kRar5Signature) == 0) {
            next = readRar5(file);
        } else if (start.size() >= sizeof kRar4Marker &&
                   std::memcmp(start.data(), kRar4Marker, sizeof kRar4Marker) == 0) {
            next = readRar4(file);
        }
        ::close(file);
        if (next == Next::End)
            return;
    }
}

const RarMember *RarCatalog::member(std::size_t index) const
{
    return index < m_members.size() ? &m_members[index] : nullptr;
}

RarCatalog::Next RarCatalog::readRar4(int file)
{
    enum : unsigned
    {
        MainHead = 0x73,
        FileHead = 0x74,
        ServiceHead = 0x7a,
        EndHead = 0x7b
    };
    const std::uint64_t fileSize = sizeOf(file);
    std::uint64_t offset = sizeof kRar4Marker;
    Window window(file);
    while (m_members.size() < kMostMembers) {
        const Bytes head = window.read(offset, 7);
        if (head.size() < 7)
            return Next::End;
        const unsigned type = head[2];
        const unsigned flags = le16(&head[3]);
        const unsigned size = le16(&head[5]);
        if (size < 7)
            return Next::End;
        const Bytes header = window.read(offset, size);
        if (header.size() < size)
            return Next::End;
        std::uint64_t dataSize = 0;
        if ((flags & 0x8000) && size >= 11)
            dataSize = le32(&header[7]);
        if ((type == FileHead || type == ServiceHead) && (flags & 0x100) && size >= 40)
            dataSize |= std::uint64_t(le32(&header[32])) << 32;

        if (type == MainHead && (flags & 0x0080)) {
            m_headersEncrypted = true;
            return Next::End;
        }
        if (type == EndHead)
            return (flags & 0x0001) ? Next::Volume : Next::End;
        if (type == FileHead) {
            if (size < 32)
                return Next::End;
            const bool large = flags & 0x100;
            const std::size_t nameAt = large ? 40 : 32;
            const std::size_t nameSize = le16(&header[26]);
            if (nameAt + nameSize > size)
                return Next::End;
            const std::uint32_t crc = le32(&header[16]);
            if (flags & 0x01) { // continued from the previous volume
                if (!(flags & 0x02) && !m_members.empty())
                    m_members.back().crc = crc;
            } else {
                RarMember member;
                const std::string_view field(reinterpret_cast<const char *>(&header[nameAt]),
                                             nameSize);
                member.name = (flags & 0x200) ? rar4UnicodeName(field)
                                              : std::string(field.substr(0, field.find('\0')));
                for (char &c : member.name) {
                    if (c == '\\')
                        c = '/';
                }
                member.size =
                    le32(&header[11]) | (large ? std::uint64_t(le32(&header[36])) << 32 : 0);
                member.stored = header[25] == 0x30;
                member.hasCrc = true;
                member.crc = crc;
                member.encrypted = flags & 0x04;
                m_members.push_back(std::move(member));
            }
        }
        const auto next = nextHeader(offset, size, dataSize, fileSize);
        if (!next)
            return Next::End;
        offset = *next;
    }
    return Next::End;
}

RarCatalog::Next RarCatalog::readRar5(int file)
{
    enum : std::uint64_t
    {
        CryptHead = 4,
        FileHead = 2,
        EndHead = 5
    };
    const std::uint64_t fileSize = sizeOf(file);
    std::uint64_t offset = sizeof kRar5Signature;
    Window window(file);
    while (m_members.size() < kMostMembers) {
        // CRC-32, then the header size in at most three bytes.
        const Bytes start = window.read(offset, 7);
        Fields sizeField(start, 4);
        const std::uint64_t size = sizeField.number();
        if (!sizeField.ok() || size == 0 || size > kLongestHeader)
            return Next::End;
        const std::uint64_t headerAt = offset + sizeField.position();
        const Bytes header = window.read(headerAt, size);
        if (header.size() < size)
            return Next::End;

        Fields fields(header);
        const std::uint64_t type = fields.number();
        const std::uint64_t flags = fields.number();
        const std::uint64_t extraSize = (flags & 0x0001) ? fields.number() : 0;
        const std::uint64_t dataSize = (flags & 0x0002) ? fields.number() : 0;
        if (!fields.ok() || extraSize > size)
            return Next::End;

        if (type == CryptHead) {
            m_headersEncrypted = true;
            return Next::End;
        }
        if (type == EndHead)
            return (fields.number() & 0x0001) ? Next::Volume : Next::End;
        if (type == FileHead) {
            RarMember member;
            const std::uint64_t fileFlags = fields.number();
            member.size = fields.number();
            fields.number(); // attributes
            if (fileFlags & 0x0002)
                fields.word(); // modification time
            member.hasCrc = fileFlags & 0x0004;
            if (member.hasCrc)
                member.crc = fields.word();
            const std::uint64_t compression = fields.number();
            member.stored = ((compression >> 7) & 7) == 0;
            fields.number(); // host system
            member.name = fields.text(fields.number());
            // The extra area ends the header: records of size, type, data.
            for (std::size_t at = header.size() - extraSize; at < header.size();) {
                Fields record(header, at);
                const std::uint64_t recordSize = record.number();
                const std::size_t typeAt = record.position();
                if (!record.ok() || recordSize == 0 || recordSize > header.size() - typeAt)
                    break;
                if (record.number() == 0x01)
                    member.encrypted = true;
                at = typeAt + recordSize;
            }
            if (!fields.ok())
                return Next::End;
            if (flags & 0x0008) { // continued from the previous volume
                if (!(flags & 0x0010) && member.hasCrc && !m_members.empty()) {
                    m_members.back().crc = member.crc;
                    m_members.back().hasCrc = true;
                }
            } else {
                m_members.push_back(std::move(member));
            }
        }
        const auto next = nextHeader(offset, headerAt - offset + size, dataSize, fileSize);
        if (!next)
            return Next::End;
        offset = *next;
    }
    return Next::End;
}
