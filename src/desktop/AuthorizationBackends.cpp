// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/private/AuthorizationBackends.h>

#include <Quarvel/private/ChildProcess.h>
#include <Quarvel/private/PolkitBackend.h>

#include <Quarvel/Authorization.h>

#include <unistd.h>

namespace AuthorizationBackends {

// Checked at each request, not when the backend was made; no dialog exists here, so the tool path
// and the interaction flag play no part.
Authorization::Status RootBackend::obtainAdminRight(const QString &value, bool interactionAllowed)
{
    Q_UNUSED(value)
    Q_UNUSED(interactionAllowed)
    return geteuid() == 0 ? Authorization::Success : Authorization::Denied;
}

Authorization::Status RootBackend::launch(const QString &tool, const QStringList &arguments,
                                          qint64 *pid, int standardError)
{
    // A plain child of this process, running with this process's rights, which are root's here.
    const std::optional<qint64> child = ChildProcess::spawn(tool, arguments, standardError);
    if (!child)
        return Authorization::ToolExecuteFailure;
    *pid = *child;
    return Authorization::Success;
}

} // namespace AuthorizationBackends

namespace AuthorizationBackends {

std::shared_ptr<AuthorizationBackend> automatic()
{
    // Decided per call, with a new backend each time.
    if (geteuid() == 0)
        return std::make_shared<RootBackend>();
    return std::make_shared<PolkitBackend>();
}

} // namespace AuthorizationBackends
