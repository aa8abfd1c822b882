// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a RAR file header says about one member.
struct RarMember
{
    std::string name; // UTF-8, as the reader gives it
    std::uint64_t size = 0;
    bool stored = false;
    bool hasCrc = false;
    std::uint32_t crc = 0; // CRC-32 of the whole unpacked file
    bool encrypted = false;
};

// The members of a RAR 4 or RAR 5 archive as its headers describe them, read
// without the data. libarchive checks neither the checksum of stored members
// nor (before 3.7) the encryption record of RAR 5 members; the extractor
// does, from here. Any other file gives an empty catalog, and a damaged one
// the members before the damage. The walk only moves forward within each
// volume, so whatever the headers say it ends.
class RarCatalog
{
public:
    RarCatalog() = default;
    explicit RarCatalog(const std::vector<std::string> &volumes);

    // The header of every member after the archive header is encrypted.
    bool headersEncrypted() const { return m_headersEncrypted; }
    // The member at `index` in the order the reader lists them (continued
    // parts of split files and service headers are no members), or null.
    const RarMember *member(std::size_t index) const;

private:
    enum class Next
    {
        Volume,
        End
    };
    Next readRar4(int file);
    Next readRar5(int file);

    std::vector<RarMember> m_members;
    bool m_headersEncrypted = false;
};
