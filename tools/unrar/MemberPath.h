// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a member may go: a relative path below the destination folder.
namespace MemberPath {

// `path` as a relative path below the destination: components split on '/',
// empty and "." components dropped (an empty result names the destination
// itself). No value for an absolute path or one with a ".." component.
std::optional<std::string> inside(std::string_view path);

// The parts of `path` between slashes, without empty and "." parts.
std::vector<std::string_view> components(std::string_view path);

} // namespace MemberPath
