// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// The folder that members are extracted into, opened once. Every member is
// made beneath that one descriptor, each folder on the way opened without
// following symbolic links, so a link that someone swaps in while the
// extraction runs makes a member fail; it never sends it elsewhere.
// Existing files are replaced by new ones, never written into.
//
// Member paths are results of MemberPath::inside(): relative, without "."
// or "..". Failures return false or -1 with errno set: ELOOP when the path
// goes through a symbolic link, ENOTDIR when a file is in the way of a
// folder, EISDIR when a folder is in the way of a file or link.
class Destination
{
public:
    Destination() = default;
    ~Destination();
    Destination(const Destination &) = delete;
    Destination &operator=(const Destination &) = delete;

    // Opens `path`, making the folders that are missing. A symbolic link on
    // the way is followed only when nobody but root and the user the
    // extractor runs as can change it: run by root, a link that another user
    // could swap is refused (ELOOP).
    bool open(const std::string &path);

    // A new file at `path` for writing, its folders made as needed.
    int createFile(const std::string &path, mode_t mode);
    // Removes the file at `path` (a member that could not be completed).
    void removeFile(const std::string &path);
    // The folder `path`; its permissions and time are set by finish(), so
    // that a folder without write permission can still be filled.
    bool makeFolder(const std::string &path, mode_t mode, std::time_t modified);
    bool makeSymbolicLink(const std::string &path, const std::string &target);
    // A hard link at `path` to the regular file at `existing`.
    bool makeHardLink(const std::string &path, const std::string &existing);

    // True when a symbolic link at `path` with `target` leads to a place
    // inside the destination, resolved as the folder stands now (the links in
    // it included), and keeps doing so whatever later members add: ".." may
    // only climb folders that are really there, never through a link or a
    // part that does not exist yet.
    bool linkStaysInside(const std::string &path, std::string_view target) const;

    // Gives the folders made their permissions and times.
    void finish();

private:
    struct Place;
    struct FolderTimes
    {
        std::string path;
        mode_t mode;
        std::time_t modified;
    };

    // The folder `path` beneath the destination, made when `create` is true;
    // -1 when it cannot be opened. The last one is kept open for the next
    // member, as archives list members folder by folder.
    int folder(std::string_view path, bool create);
    int walk(std::string_view path, bool create) const;
    bool resolve(Place &place, std::string_view target, int &linksFollowed, int &steps) const;

    int m_root = -1;
    int m_last = -1;
    std::string m_lastPath;
    mode_t m_umask = 022;
    std::vector<FolderTimes> m_folders;
};
