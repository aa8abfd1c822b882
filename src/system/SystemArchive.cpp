// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/ChildProcess.h>
#include <Quarvel/private/ExtractorLocation.h>
#include <Quarvel/private/StandardizedPath.h>

#include <Quarvel/HeldRights.h>
#include <Quarvel/private/DesktopLogging.h>
#include <Quarvel/System.h>

using namespace Qt::StringLiterals;

namespace {

const QString kRemove = u"/bin/rm"_s;

// The extractor's command line: extract with full paths, no authenticity
// check, yes to every question (overwrite), no comments, every member.
QStringList extractorArguments(const QString &archive, const QString &destination)
{
    return {u"x"_s,
            u"-av-"_s,
            u"-y"_s,
            u"-c-"_s,
            standardizedAbsolutePath(archive),
            u"*.*"_s,
            standardizedAbsolutePath(destination)};
}

QStringList removeArguments(const QString &path)
{
    return {u"-rf"_s, standardizedAbsolutePath(path)};
}

// An empty archive or destination would mean the current folder; an empty
// path to delete means nothing to delete (never the current folder).
bool hasPaths(const QString &archive, const QString &destination)
{
    return !archive.isEmpty() && !destination.isEmpty();
}

} // namespace

bool System::extractFile(const QString &archive, const QString &destination,
                         const QString &deletePath)
{
    const QString extractor = ExtractorLocation::path();
    if (extractor.isEmpty() || !hasPaths(archive, destination)) {
        qCDebug(lcDesktop) << "no extractor, or no archive or destination";
        return false;
    }
    if (!deletePath.isEmpty()) {
        // Its result does not matter: a failed deletion does not stop the
        // extraction.
        if (const std::optional<qint64> pid =
                ChildProcess::spawn(kRemove, removeArguments(deletePath)))
            ChildProcess::wait(*pid);
    }
    const std::optional<qint64> pid =
        ChildProcess::spawn(extractor, extractorArguments(archive, destination));
    if (!pid)
        return false;
    const int status = ChildProcess::wait(*pid);
    qCDebug(lcDesktop) << "the extractor exited with" << status;
    return status == 0;
}

bool System::extractFile(const QString &archive, const QString &destination,
                         const QString &deletePath, AuthorizationRef reference)
{
    const QString extractor = ExtractorLocation::path();
    if (extractor.isEmpty() || !hasPaths(archive, destination)) {
        qCDebug(lcDesktop) << "no extractor, or no archive or destination";
        return false;
    }
    const HeldRights rights = HeldRights::borrowOrRequest(reference, extractor);
    if (!rights.isUsable())
        return false;
    qint64 pid = 0;
    // Each launch is waited for by its own process id, so another child of
    // the application that ends meanwhile is left alone.
    if (!deletePath.isEmpty() && Authorization::executeWithPrivileges(
                                     rights.reference(), kRemove, removeArguments(deletePath),
                                     &pid) == Authorization::Success)
        ChildProcess::wait(pid);
    if (Authorization::executeWithPrivileges(rights.reference(), extractor,
                                             extractorArguments(archive, destination),
                                             &pid) != Authorization::Success)
        return false;
    const int status = ChildProcess::wait(pid);
    qCDebug(lcDesktop) << "the privileged extractor exited with" << status;
    return status == 0;
}
