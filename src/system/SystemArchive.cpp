// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/ChildProcess.h>
#include <Quarvel/private/ExtractorLocation.h>
#include <Quarvel/private/ExtractorMessages.h>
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

// What a program that extractFile() started did: its exit status (-1 when
// it could not be run or a signal ended it), and what it said of a failure.
struct Ran
{
    int status = -1;
    QString detail;
};

// Why the extractor failed with `status`.
QString extractorFailure(int status)
{
    switch (status) {
    case -1:
        return u"the extractor could not be run, or was stopped"_s;
    case 1:
        return u"some members were skipped as unsafe"_s;
    case 3:
        return u"the archive is damaged"_s;
    case 5:
        return u"the files could not be written, or would not fit"_s;
    case 6:
        return u"the archive cannot be opened"_s;
    case 9:
        return u"a file or folder could not be created"_s;
    case 10:
        return u"the archive holds no files to extract"_s;
    case 11:
        return u"encrypted archives are not supported"_s;
    default:
        return u"the extractor failed with status %1"_s.arg(status);
    }
}

// Records why the extractor failed, followed by its own message that says
// most about it.
bool extractorFailed(const Ran &ran)
{
    qCDebug(lcDesktop) << "the extractor exited with" << ran.status << ran.detail;
    const QString reason = extractorFailure(ran.status);
    return SystemFailure::fail(ran.detail.isEmpty() ? reason : reason + u": "_s + ran.detail);
}

// Starts a program with its standard error on the given descriptor: its
// process id, or nothing.
using Start = std::function<std::optional<qint64>(const QString &program,
                                                  const QStringList &arguments, int standardError)>;

// Runs `program` with `start` and waits for exactly that child, so that
// another child of the application that ends meanwhile is left alone. What
// it writes on its standard error is read here and never reaches the
// application's; only what ExtractorMessages keeps of it stays.
Ran run(const Start &start, const QString &program, const QStringList &arguments)
{
    ExtractorMessages messages;
    const int status = ChildProcess::runWithErrorsTo(
        [&](int standardError) { return start(program, arguments, standardError); },
        [&messages](QByteArrayView piece) { messages.append(piece); });
    return {status, messages.detail(status)};
}

bool missingExtractor()
{
    const QString programs = LibraryPrograms::folder();
    return SystemFailure::fail(u"the library's extractor \"unrar\" is missing from %1"_s.arg(
        programs.isNull() ? u"its programs' folder"_s : programs));
}

// Checks the archive, deletes `deletePath`, extracts, with `start` starting
// each program. The deletion replaces an old copy with the archive's
// content, so it comes only once the archive is known to open, list and
// fit: a bad archive leaves the old copy in place.

bool checkDeleteAndExtract(const Start &start, const QString &extractor, const QString &archive,
                           const QString &destination, const QString &deletePath)
{
    if (!deletePath.isEmpty()) {
        if (const Ran checked =
                run(start, extractor, extractorArguments(u"t"_s, archive, destination));
            checked.status != 0)
            return extractorFailed(checked);
        // Its result does not matter: a failed deletion does not stop the
        // extraction.
        run(start, kRemove, removeArguments(deletePath));
    }
    const Ran extracted = run(start, extractor, extractorArguments(u"x"_s, archive, destination));
    return extracted.status == 0 || extractorFailed(extracted);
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
    return checkDeleteAndExtract(ChildProcess::spawn, extractor, archive, destination, deletePath);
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
    const auto start = [&rights](const QString &program, const QStringList &arguments,
                                 int standardError) -> std::optional<qint64> {
        qint64 pid = 0;
        if (Authorization::executeWithPrivileges(rights.reference(), program, arguments, &pid,
                                                 standardError) != Authorization::Success)
            return std::nullopt;
        return pid;
    };
    return checkDeleteAndExtract(start, extractor, archive, destination, deletePath);
}
