// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/AuthorizationBackend.h>

#include <memory>

namespace AuthorizationBackends {

// The backend for this process: direct launches when it already runs as
// root (effective uid 0), else polkit for a desktop user.
std::shared_ptr<AuthorizationBackend> automatic();

// A process running as root holds the administrator right already: it is
// granted without a dialog and programs start as plain children.
class RootBackend : public AuthorizationBackend
{
public:
    Authorization::Status obtainAdminRight(const QString &value, bool interactionAllowed) override;
    Authorization::Status launch(const QString &tool, const QStringList &arguments, qint64 *pid,
                                 int standardError) override;
};

} // namespace AuthorizationBackends
