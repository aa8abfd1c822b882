// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where a member may go. The extractor works inside the destination folder
// (its current folder), so a member's place is a relative path below it.
namespace MemberPath {

// `path` as a relative path below the destination: components split on '/',
// empty and "." components dropped (an empty result names the destination
// itself). No value for an absolute path or one with a ".." component.
std::optional<std::string> inside(std::string_view path);

// True when a symbolic link at `linkPath` (a result of inside()) whose
// target is `target` stays within the destination when read as text: the
// target is relative and its ".." components never climb above the
// destination.
bool linkStaysInside(std::string_view linkPath, std::string_view target);

// True when one of the folders leading to `path` (a result of inside()) is a
// symbolic link on disk, so that writing `path` would follow it.
bool passesThroughLink(const std::string &path);

} // namespace MemberPath
