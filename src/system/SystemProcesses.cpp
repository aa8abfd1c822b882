// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/ChildProcess.h>
#include <Quarvel/private/DesktopLogging.h>

#include <Quarvel/Bundle.h>
#include <Quarvel/HeldRights.h>
#include <Quarvel/System.h>

namespace {

// A privileged launch passes at most this many arguments; later ones are
// dropped.
constexpr qsizetype kMaxPrivilegedArguments = 255;

} // namespace

// Launches tools and app bundles either directly or with privileges. The privileged path borrows
// the caller's authorization reference or requests new rights, launches through
// Authorization::executeWithPrivileges and hands the child's pid to ChildProcess::release. The
// plain path starts the tool with ChildProcess::spawn and releases its pid the same way. The app
// variants first turn a bundle path into its executable path. getCurrentRights gives the caller
// the reference itself.
bool System::getCurrentRights(AuthorizationRef *reference, const QString &tool)
{
    if (reference == nullptr)
        return false;
    HeldRights rights = HeldRights::request(tool);
    // Usability is read before release() hands the reference out of rights, and the reference is
    // written out even when the rights are not usable.
    const bool granted = rights.isUsable();
    *reference = rights.release();
    return granted;
}

bool System::executeTool(const QString &tool, AuthorizationRef reference,
                         const QStringList &arguments)
{
    const HeldRights rights = HeldRights::borrowOrRequest(reference, tool);
    if (!rights.isUsable())
        return false;
    qint64 pid = 0;
    // Arguments past the 255th are cut off, so 300 arguments launch with only the first 255.
    const Authorization::Status status = Authorization::executeWithPrivileges(
        rights.reference(), tool, arguments.mid(0, kMaxPrivilegedArguments), &pid);
    if (status != Authorization::Success) {
        qCDebug(lcDesktop) << "privileged launch of" << tool << "failed:" << status;
        return false;
    }
    ChildProcess::release(pid);
    return true;
}

bool System::executeTool(const QString &tool, const QStringList &arguments)
{
    const std::optional<qint64> pid = ChildProcess::spawn(tool, arguments);
    if (!pid) {
        qCDebug(lcDesktop) << "cannot start" << tool;
        return false;
    }
    ChildProcess::release(*pid);
    return true;
}

bool System::executeApp(const QString &path, AuthorizationRef reference,
                        const QStringList &arguments)
{
    const QString executable = Bundle::atPath(path).executablePath();
    // The && short-circuits, so a bundle without an executable path returns false without
    // attempting a launch.
    return !executable.isEmpty() && executeTool(executable, reference, arguments);
}

bool System::executeApp(const QString &path, const QStringList &arguments)
{
    const QString executable = Bundle::atPath(path).executablePath();
    return !executable.isEmpty() && executeTool(executable, arguments);
}
