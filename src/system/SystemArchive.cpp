// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/ChildProcess.h>
#include <Quarvel/private/ExtractorLocation.h>
#include <Quarvel/private/LibraryPrograms.h>
#include <Quarvel/private/StandardizedPath.h>
#include <Quarvel/private/SystemFailure.h>

#include <Quarvel/HeldRights.h>
#include <Quarvel/private/DesktopLogging.h>
#include <Quarvel/System.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kRemove = u"/bin/rm"_s;

// The extractor's command line: `command` ("x" extract with full paths, "t"
// check that the archive opens, lists and fits), no authenticity check, yes
// to every question (overwrite), no comments, every member.
QStringList extractorArguments(const QString &command, const QString &archive,
                               const QString &destination)
{
    return {command,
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

// Records why the extractor, which has printed its own messages, failed.
bool extractorFailed(int status)
{
    qCDebug(lcDesktop) << "the extractor exited with" << status;
    switch (status) {
    case -1:
        return SystemFailure::fail(u"the extractor could not be run, or was stopped"_s);
    case 1:
        return SystemFailure::fail(u"some members were skipped as unsafe"_s);
    case 3:
        return SystemFailure::fail(u"the archive is damaged"_s);
    case 5:
        return SystemFailure::fail(u"the files could not be written, or would not fit"_s);
    case 6:
        return SystemFailure::fail(u"the archive cannot be opened"_s);
    case 9:
        return SystemFailure::fail(u"a file or folder could not be created"_s);
    case 10:
        return SystemFailure::fail(u"the archive holds no files to extract"_s);
    case 11:
        return SystemFailure::fail(u"encrypted archives are not supported"_s);
    default:
        return SystemFailure::fail(u"the extractor failed with status %1"_s.arg(status));
    }
}

// Runs `program` as the user and waits for it: its exit status, or -1.
int runAsUser(const QString &program, const QStringList &arguments)
{
    const std::optional<qint64> pid = ChildProcess::spawn(program, arguments);
    return pid ? ChildProcess::wait(*pid) : -1;
}

// The same with `rights`; each launch is waited for by its own process id,
// so another child of the application that ends meanwhile is left alone.
int runWithRights(AuthorizationRef rights, const QString &program, const QStringList &arguments)
{
    qint64 pid = 0;
    if (Authorization::executeWithPrivileges(rights, program, arguments, &pid) !=
        Authorization::Success)
        return -1;
    return ChildProcess::wait(pid);
}

// Checks the archive, deletes `deletePath`, extracts, with `run` starting
// each program. The deletion replaces an old copy with the archive's
// content, so it comes only once the archive is known to open, list and
// fit: a bad archive leaves the old copy in place.
bool missingExtractor()
{
    const QString programs = LibraryPrograms::folder();
    return SystemFailure::fail(u"the library's extractor \"unrar\" is missing from %1"_s.arg(
        programs.isNull() ? u"its programs' folder"_s : programs));
}

bool checkDeleteAndExtract(const std::function<int(const QString &, const QStringList &)> &run,
                           const QString &extractor, const QString &archive,
                           const QString &destination, const QString &deletePath)
{
    if (!deletePath.isEmpty()) {
        if (const int status = run(extractor, extractorArguments(u"t"_s, archive, destination));
            status != 0)
            return extractorFailed(status);
        // Its result does not matter: a failed deletion does not stop the
        // extraction.
        run(kRemove, removeArguments(deletePath));
    }
    const int status = run(extractor, extractorArguments(u"x"_s, archive, destination));
    return status == 0 || extractorFailed(status);
}

} // namespace

bool System::extractFile(const QString &archive, const QString &destination,
                         const QString &deletePath)
{
    const QString extractor = ExtractorLocation::path();
    if (extractor.isEmpty())
        return missingExtractor();
    if (!hasPaths(archive, destination))
        return SystemFailure::fail(u"no archive or no destination was given"_s);
    return checkDeleteAndExtract(runAsUser, extractor, archive, destination, deletePath);
}

bool System::extractFile(const QString &archive, const QString &destination,
                         const QString &deletePath, AuthorizationRef reference)
{
    const QString extractor = ExtractorLocation::path();
    if (extractor.isEmpty())
        return missingExtractor();
    if (!hasPaths(archive, destination))
        return SystemFailure::fail(u"no archive or no destination was given"_s);
    const HeldRights rights = HeldRights::borrowOrRequest(reference, extractor);
    if (!rights.isUsable())
        return SystemFailure::fail(u"administrator rights were refused"_s);
    const auto run = [&rights](const QString &program, const QStringList &arguments) {
        return runWithRights(rights.reference(), program, arguments);
    };
    return checkDeleteAndExtract(run, extractor, archive, destination, deletePath);
}
