// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include "Destination.h"
#include "ExitStatus.h"
#include "RarCatalog.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct archive;
struct archive_entry;

// Extracts every member of an archive into a destination folder: libarchive
// reads, streaming each member's data block by block, and the extractor
// writes, beneath one descriptor of the destination (see Destination).
//
// Nothing is written outside the destination: the extractor refuses
// absolute paths, ".." components, paths through symbolic links, links that
// lead outside, device nodes, fifos and sockets, and drops set-user-id,
// set-group-id and sticky bits and the archive's owners. A refused member is
// reported and skipped and the others are extracted; the exit status is then
// Warning, so that callers that want everything (status 0) still learn that
// something was left out, while the status tells it from damaged data.
// Before anything is written, the archive is listed and what its members
// declare is compared with the free space.
class Extractor
{
public:
    enum class Mode
    {
        Extract,
        // Opens and lists the archive and compares what it unpacks to with
        // the free space, with the statuses the extraction would give;
        // writes nothing.
        Check,
    };

    // `volumes` are absolute paths, the first volume first.
    Extractor(std::vector<std::string> volumes, std::string destination, Mode mode = Mode::Extract);
    ~Extractor();
    Extractor(const Extractor &) = delete;
    Extractor &operator=(const Extractor &) = delete;

    ExitStatus run();

private:
    struct Listing
    {
        std::uint64_t members = 0;
        std::uint64_t bytes = 0; // the sizes the members declare
    };

    bool openVolumes();
    bool openReader();
    void walk(const std::function<void(archive_entry *, std::size_t)> &visit);
    Listing list();
    bool fits(const Listing &listing);
    bool enterDestination();
    void extract(archive_entry *entry, std::size_t index);
    void writeFile(archive_entry *entry, const std::string &name, const std::string &path,
                   const RarMember *record);
    bool copyData(archive_entry *entry, const std::string &name, int file, const RarMember *record);
    void cannotMake(const std::string &name);
    const RarMember *recordFor(archive_entry *entry, std::size_t index) const;
    void refuse(const std::string &name, const char *why);
    void report(ExitStatus status, const std::string &message);

    std::vector<std::string> m_volumes;
    std::string m_destination;
    std::vector<int> m_files;             // the volumes, opened once
    std::vector<std::string> m_readNames; // what libarchive opens them by
    archive *m_reader = nullptr;
    Destination m_target;
    bool m_entered = false; // the destination is made and open
    RarCatalog m_catalog;
    Mode m_mode;
    ExitStatus m_status = ExitStatus::Success;
    bool m_quiet = false; // the listing before an extraction reports nothing
    bool m_stop = false;  // the archive cannot be read any further
};
