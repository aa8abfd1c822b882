// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "CommandLine.h"
#include "ModuleCommands.h"

#include <Quarvel/Bundle.h>
#include <Quarvel/HeldRights.h>
#include <Quarvel/System.h>

#include <QFileInfo>

using namespace CommandLine;
using namespace Qt::StringLiterals;

// quarvel extract ARCHIVE DESTINATION [--delete PATH] [--admin]
int runExtract(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption deleteFirst(
        u"delete"_s, u"Delete PATH, with everything in it, before extracting."_s, u"PATH"_s);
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

    const Bundle library = Bundle::library();
    const QString extractor = library.pathForResource(u"unrar"_s);
    if (extractor.isEmpty() || !QFileInfo(extractor).isExecutable()) {
        printError(u"extract: the library's extractor \"unrar\" is missing from %1"_s.arg(
            library.isValid() ? library.resourcePath() : u"its resources"_s));
        return Failure;
    }

    bool extracted = false;
    if (parser.isSet(admin)) {
        const HeldRights rights = HeldRights::request(extractor);
        if (!rights.isUsable()) {
            printError(u"extract: administrator rights were refused"_s);
            return Failure;
        }
        extracted = System::extractFile(archive, destination, deletePath, rights.reference());
    } else {
        extracted = System::extractFile(archive, destination, deletePath);
    }
    if (!extracted) {
        printError(u"extract: %1 could not be extracted into %2 (the extractor reported an "
                   u"error; its message, if any, is above)"_s.arg(archive, destination));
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
