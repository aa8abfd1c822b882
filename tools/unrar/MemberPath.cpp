// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "MemberPath.h"

namespace MemberPath {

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

} // namespace MemberPath
