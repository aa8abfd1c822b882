// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CommandLine.h"
#include "CommandModule.h"
#include "Commands.h"

#include <QCoreApplication>

#include <cstdio>

#include <functional>

using namespace CommandLine;
using namespace Qt::StringLiterals;

namespace {

// A command of the module `name` (see CommandModule).
std::function<int(const QStringList &)> moduleCommand(const char *name, const char *symbol)
{
    // name and symbol are kept as raw pointers; the callers pass string literals, which outlive
    // the closure. CommandModule::run is reached only when the command runs, not when the table is
    // built.
    return [name, symbol](const QStringList &arguments) {
        return CommandModule::run(QLatin1String(name), symbol, arguments);
    };
}

// One entry of the command table. run receives the whole argument list, program name first, and
// returns the exit status.
struct Command
{
    QString name;
    QString summary;
    std::function<int(const QStringList &)> run;
};

const QList<Command> &commands()
{
    // The table is built once, on first use, as a function-local static. Its order is the order of
    // the usage listing. A name must appear only once, because main takes the first match. Several
    // commands share a module and differ only in the symbol they name.
    static const QList<Command> list = {
        {u"seal"_s, u"Seal a document into an encrypted envelope"_s, runSeal},
        {u"open"_s, u"Write the document held in an envelope"_s, runOpen},
        {u"info"_s, u"Show the metadata record of an envelope"_s, runInfo},
        {u"check"_s, u"Check that the passphrase opens an envelope"_s, runCheck},
        {u"profile"_s, u"Show or change the user profile and settings"_s, runProfile},
        {u"fill"_s, u"Fill a template's placeholders from the user profile"_s,
         moduleCommand("fill", "quarvelRunFill")},
        {u"catalogue"_s, u"Index folders of templates and search them"_s,
         moduleCommand("catalogue", "quarvelRunCatalogue")},
        {u"merge"_s, u"Fill a template once for each record of a table"_s,
         moduleCommand("fill", "quarvelRunMerge")},
        {u"demo"_s, u"Seal, open and fill the sample business letter"_s, runDemo},
        {u"download"_s, u"Download a URL into a file"_s,
         moduleCommand("network", "quarvelRunDownload")},
        {u"sysinfo"_s, u"Show this machine's model, clock, system and serial"_s, runSysinfo},
        {u"xpath"_s, u"Print the nodes an XPath expression selects"_s, runXpath},
        {u"extract"_s, u"Unpack an archive, with administrator rights if asked"_s,
         moduleCommand("desktop", "quarvelRunExtract")},
        {u"mail"_s, u"Open a new message in the desktop's mail program"_s,
         moduleCommand("script", "quarvelRunMail")},
        {u"quit"_s, u"Ask an application to quit and wait for it"_s,
         moduleCommand("script", "quarvelRunQuit")},
        {u"script"_s, u"Call a handler of a Lua script and print its result"_s,
         moduleCommand("script", "quarvelRunScript")},
    };
    return list;
}

// This text serves --help on stdout and a bare "quarvel" on stderr.
QString usage()
{
    QString text = u"Usage: quarvel COMMAND [options] [arguments]\n\n"
                   "Works with the encrypted document envelopes, the user profile and the\n"
                   "template auto-fill of the Quarvel library; reads machine facts and XML,\n"
                   "downloads files, unpacks archives, opens mail messages, quits applications\n"
                   "and runs scripts.\n\n"
                   "Commands:\n"_s;
    for (const Command &command : commands())
        text += u"  "_s + command.name.leftJustified(11) + command.summary + QLatin1Char('\n');
    text += u"\nRun \"quarvel help COMMAND\" for a command's options and arguments.\n"
            "Passphrases come from --passphrase-file FILE (\"-\" for standard input), the\n"
            "QUARVEL_PASSPHRASE environment variable, or a prompt; never from an argument.\n"
            "Exit status: 0 success, 1 failure, 2 usage error.\n"_s;
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    // The application object must exist before arguments() and applicationVersion() are read.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"quarvel"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUARVEL_VERSION));

    const QStringList arguments = QCoreApplication::arguments();
    // With only the program name there is no command, so main exits with UsageError.
    if (arguments.size() < 2) {
        // The usage, as --help shows it, but on stderr: no command is a
        // usage error.
        std::fputs(usage().toLocal8Bit().constData(), stderr);
        return UsageError;
    }
    QStringList commandArguments = arguments;
    const QString name = arguments.at(1);
    if (name == u"help"_s && arguments.size() > 2) {
        // "quarvel help seal" is "quarvel seal --help".
        commandArguments = arguments.mid(0, 1) + arguments.mid(2) + QStringList{u"--help"_s};
    } else if (name == u"--help"_s || name == u"-h"_s || name == u"help"_s) {
        print(usage());
        return Success;
    }
    // --version is recognised only as the first argument; after a command name, it belongs to that
    // command's parser.
    if (name == u"--version"_s) {
        print(u"quarvel %1\n"_s.arg(QCoreApplication::applicationVersion()));
        return Success;
    }
    // Both paths keep at least two entries, so index 1 always exists.
    const QString commandName = commandArguments.at(1);
    // The lookup is a linear search by exact, case-sensitive name.
    for (const Command &command : commands()) {
        if (command.name == commandName)
            return command.run(commandArguments);
    }
    // shortened() keeps a long mistyped name from filling the message; an unknown command is a
    // usage error, not a failure.
    printError(u"unknown command \"%1\" (see quarvel --help)"_s.arg(shortened(commandName)));
    return UsageError;
}
