// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/HeldRights.h>

#include <Quarvel/System.h>

HeldRights::HeldRights(AuthorizationRef given, const QString &tool)
{
    if (given != nullptr) {
        // Whether it holds the right is the launch's to find out.
        m_reference = given;
        m_usable = true;
        return;
    }
    m_owned = true;
    m_usable = System::getCurrentRights(&m_reference, tool);
}

HeldRights::~HeldRights()
{
    if (m_owned)
        Authorization::free(m_reference);
}
