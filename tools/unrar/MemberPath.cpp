// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "MemberPath.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <vector>

namespace {

std::vector<std::string_view> components(std::string_view path)
{
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

} // namespace

namespace MemberPath {

std::optional<std::string> inside(std::string_view path)
{
    if (path.starts_with('/'))
        return std::nullopt;
    std::string result;
    for (const std::string_view part : components(path)) {
        if (part == "..")
            return std::nullopt;
        if (!result.empty())
            result += '/';
        result += part;
    }
    return result;
}

bool linkStaysInside(std::string_view linkPath, std::string_view target)
{
    if (target.empty() || target.starts_with('/'))
        return false;
    // The link is read from the folder that holds it.
    long depth = long(components(linkPath).size()) - 1;
    for (const std::string_view part : components(target)) {
        depth += part == ".." ? -1 : 1;
        if (depth < 0)
            return false;
    }
    return true;
}

bool passesThroughLink(const std::string &path)
{
    for (auto slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        struct stat status = {};
        if (::fstatat(AT_FDCWD, path.substr(0, slash).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return false; // the rest does not exist yet: it will be made as folders
        if (S_ISLNK(status.st_mode))
            return true;
    }
    return false;
}

} // namespace MemberPath
