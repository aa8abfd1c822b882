// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "CommandLine.h"
#include "ModuleCommands.h"

#include <Quarvel/System.h>

#include <QFile>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

using namespace CommandLine;
using namespace Qt::StringLiterals;

namespace {

// The extractor writes its reasons, one line each, to the standard error it
// inherits. They are gathered while it runs, so that a failure is told in
// one line with the first reason in it.
class GatheredErrors
{
public:
    GatheredErrors()
    {
        std::fflush(stderr);
        m_file = ::memfd_create("quarvel-extract", MFD_CLOEXEC);
        m_saved = m_file >= 0 ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0) : -1;
        if (m_saved >= 0)
            ::dup2(m_file, STDERR_FILENO);
    }
    ~GatheredErrors() { lines(); }
    GatheredErrors(const GatheredErrors &) = delete;
    GatheredErrors &operator=(const GatheredErrors &) = delete;

    // What was written, standard error given back. Lines that are not the
    // extractor's (the platform's own messages) are passed on as they are.
    QStringList lines()
    {
        if (m_saved < 0)
            return m_lines;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
        QFile written;
        if (written.open(m_file, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) &&
            written.seek(0)) {
            for (const QByteArray &line : written.readAll().split('\n')) {
                if (line.startsWith("unrar: "))
                    m_lines << QString::fromLocal8Bit(line.mid(7));
                else if (!line.isEmpty())
                    std::fprintf(stderr, "%s\n", line.constData());
            }
        }
        return m_lines;
    }

private:
    int m_file = -1;
    int m_saved = -1;
    QStringList m_lines;
};

} // namespace

// quarvel extract ARCHIVE DESTINATION [--delete PATH] [--admin]
int runExtract(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption deleteFirst(
        u"delete"_s,
        u"Delete PATH, with everything in it, before extracting, once the "
        u"archive is known to open, list and fit."_s,
        u"PATH"_s);
    const QCommandLineOption admin(
        u"admin"_s, u"Extract (and delete) with administrator rights; the desktop asks for "
                    u"the password unless the rights are held already."_s);
    parser.addPositionalArgument(u"ARCHIVE"_s, u"The archive to unpack."_s);
    parser.addPositionalArgument(u"DESTINATION"_s,
                                 u"The folder to unpack into; made when missing."_s);
    parser.addOption(deleteFirst);
    parser.addOption(admin);
    const Parsed parsed =
        parse(parser, arguments, u"extract"_s,
              u"Unpacks ARCHIVE (RAR; zip, 7z and tar too) with full paths into DESTINATION,\n"
              u"overwriting files, with the library's extractor. Exit status: 0 extracted,\n"
              u"1 failed (rights refused, extractor missing or reporting an error), 2 usage."_s,
              {u"ARCHIVE"_s, u"DESTINATION"_s});
    if (!parsed.ok)
        return parsed.exitCode;
    const QString archive = parser.positionalArguments().at(0);
    const QString destination = parser.positionalArguments().at(1);
    const QString deletePath = parser.value(deleteFirst);
    if (parser.isSet(deleteFirst) && deletePath.isEmpty()) {
        printError(u"extract: --delete needs a path (see quarvel extract --help)"_s);
        return UsageError;
    }
    if (destination.isEmpty()) {
        printError(u"extract: the destination is empty"_s);
        return UsageError;
    }
    // With administrator rights the archive may be one only root can read.
    if (!parser.isSet(admin) && !requireReadableFile(archive))
        return Failure;

    // The library finds its extractor and, with --admin, asks for the right
    // for it; either failure comes back as the reason below.
    GatheredErrors errors;
    const bool extracted = parser.isSet(admin)
                               ? System::extractFile(archive, destination, deletePath, nullptr)
                               : System::extractFile(archive, destination, deletePath);
    const QStringList reasons = errors.lines();
    if (!extracted) {
        QString reason = reasons.isEmpty() ? System::errorString() : reasons.first();
        if (reasons.size() > 1)
            reason += u" (and %1 more)"_s.arg(reasons.size() - 1);
        printError(
            u"extract: %1 could not be extracted into %2: %3"_s.arg(archive, destination, reason));
        return Failure;
    }
    print(u"Extracted %1 into %2\n"_s.arg(archive, destination));
    return Success;
}

// The entry point of the desktop commands module, which the tool loads only
// when one of its commands is asked for.
int quarvelRunExtract(const QStringList &arguments)
{
    return runExtract(arguments);
}
