// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <Quarvel/Authorization.h>

// The rights a privileged operation works with: the caller's reference,
// which stays the caller's, or one asked for on the spot for `tool` and freed
// when the operation is done.
class HeldRights
{
public:
    HeldRights(AuthorizationRef given, const QString &tool);
    ~HeldRights();
    HeldRights(const HeldRights &) = delete;
    HeldRights &operator=(const HeldRights &) = delete;

    // False when rights were asked for and refused.
    bool isUsable() const { return m_usable; }
    AuthorizationRef reference() const { return m_reference; }

private:
    AuthorizationRef m_reference = nullptr;
    bool m_owned = false;
    bool m_usable = false;
};
