// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "VolumeNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

namespace {

// Stat follows symlinks, so a link to a regular file counts, while a directory or missing name
// ends the volume scan.
bool isFile(const std::string &path)
{
    struct stat status = {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool endsWithNoCase(const std::string &text, const std::string &suffix)
{
    // The size check comes first so the reverse comparison never runs past the start of `text`.
    return text.size() >= suffix.size() &&
           std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), [](char a, char b) {
               return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
           });
}

std::string absolute(const std::string &path)
{
    if (path.starts_with('/'))
        return path;
    std::string folder(4096, '\0');
    // The buffer doubles only on ERANGE; any other getcwd failure returns the relative path
    // unchanged.
    while (!::getcwd(folder.data(), folder.size())) {
        if (errno != ERANGE)
            return path;
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    // The slash is skipped when the working directory is "/", so no "//" appears.
    return folder + (folder.ends_with('/') ? "" : "/") + path;
}

// "name.partN.rar" volumes: N counts up from 1 with the first volume's width.
// False when the name is not of that form.
bool addNumberedParts(const std::string &first, std::vector<std::string> &volumes)
{
    const std::string::size_type extension = first.size() - 4;
    std::string::size_type digits = extension;
    while (digits > 0 && std::isdigit((unsigned char)first[digits - 1]))
        --digits;
    const std::string::size_type width = extension - digits;
    // For "a.part01.rar", `extension` is 8 and `digits` is 6, so `width` is 2 and the prefix
    // "a.part" ends with ".part"; `digits` < 5 means there is no room for ".part".
    if (width == 0 || width > 6 || digits < 5 || !endsWithNoCase(first.substr(0, digits), ".part"))
        return false;
    // A later volume such as "part2" still counts as the numbered form, so the list keeps only
    // itself.
    if (std::stoul(first.substr(digits, width)) != 1)
        return true;
    for (unsigned long number = 2;; ++number) {
        char counter[16];
        // Width 2 turns 2 into "02"; a number wider than `width` is printed in full.
        std::snprintf(counter, sizeof counter, "%0*lu", int(width), number);
        const std::string next = first.substr(0, digits) + counter + first.substr(extension);
        if (!isFile(next))
            return true;
        volumes.push_back(next);
    }
}

// "name.rar", "name.r00" ... "name.r99", "name.s00" ...
void addLetteredParts(const std::string &first, std::vector<std::string> &volumes)
{
    // The stem keeps the dot: "a.rar" gives "a.".
    const std::string stem = first.substr(0, first.size() - 3);
    const bool upper = first.back() == 'R';
    for (char letter = 'r'; letter <= 'z'; ++letter) {
        for (int number = 0; number < 100; ++number) {
            char extension[8];
            // Subtracting 32 gives the ASCII upper-case letter when the name ended in 'R'.
            std::snprintf(extension, sizeof extension, "%c%02d", upper ? letter - 32 : letter,
                          number);
            const std::string next = stem + extension;
            if (!isFile(next))
                return;
            volumes.push_back(next);
        }
    }
}

} // namespace

namespace VolumeNames {

std::vector<std::string> of(const std::string &archive)
{
    std::vector<std::string> volumes{absolute(archive)};
    if (!endsWithNoCase(archive, ".rar"))
        return volumes;
    const std::string first = volumes.front(); // a copy: the list grows
    // The numbered form is tried first because "x.part1.rar" also ends in ".rar".
    if (!addNumberedParts(first, volumes))
        addLetteredParts(first, volumes);
    return volumes;
}

} // namespace VolumeNames
