// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/Authorization.h>
#include <Quarvel/quarveldesktop_export.h>

#include <QString>
#include <QStringList>

/// How the administrator right is obtained and programs are started with it.
/// Each reference keeps the backend it was created with.
class QUARVELDESKTOP_EXPORT AuthorizationBackend
{
public:
    virtual ~AuthorizationBackend();

    /// Asks for the administrator right; `value` is the tool path the right
    /// is for, or a null text.
    virtual Authorization::Status obtainAdminRight(const QString &value,
                                                   bool interactionAllowed) = 0;
    /// Starts `tool` with administrator rights as a child of this process and
    /// stores its process id in *pid. Its standard error is the descriptor
    /// `standardError`, or this process's own when it is -1.
    virtual Authorization::Status launch(const QString &tool, const QStringList &arguments,
                                         qint64 *pid, int standardError) = 0;
    /// Called when a reference that used this backend is freed.
    virtual void release() {}
};
