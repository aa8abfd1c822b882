#include "CommandLine.h"
#include "CommandModule.h"
#include "Commands.h"

#include <QCoreApplication>

#include <functional>

using namespace CommandLine;
using namespace Qt::StringLiterals;

namespace {

// A command of the module `name` (see CommandModule).
std::function<int(const QStringList &)> moduleCommand(const char *name, const char *symbol)
{
    return [name, symbol](const QStringList &arguments) {
        return CommandModule::run(QLatin1String(name), symbol, arguments);
    };
}

struct Command
{
    QString name;
    QString summary;
    std::function<int(const QStringList &)> run;
};

const QList<Command> &commands()
{
    static const QList<Command> list = {
        {QStringLiteral("seal"), QStringLiteral("Seal a document into an encrypted envelope"),
         runSeal},
        {QStringLiteral("open"), QStringLiteral("Write the document held in an envelope"),
         runOpen},
        {QStringLiteral("info"), QStringLiteral("Show the metadata record of an envelope"),
         runInfo},
        {QStringLiteral("check"), QStringLiteral("Check that the passphrase opens an envelope"),
         runCheck},
        {QStringLiteral("profile"),
         QStringLiteral("Show or change the user profile and settings"), runProfile},
        {QStringLiteral("fill"),
         QStringLiteral("Fill a template's placeholders from the user profile"), runFill},
        {QStringLiteral("demo"),
         QStringLiteral("Seal, open and fill the sample business letter"), runDemo},
        {QStringLiteral("download"), QStringLiteral("Download a URL into a file"),
         moduleCommand("network", "quarvelRunDownload")},
        {QStringLiteral("sysinfo"), QStringLiteral("Show this machine's model, clock, system and serial"),
         runSysinfo},
        {QStringLiteral("xpath"), QStringLiteral("Print the nodes an XPath expression selects"),
         runXpath},
        {u"extract"_s, u"Unpack an archive, with administrator rights if asked"_s,
         moduleCommand("desktop", "quarvelRunExtract")},
        {u"mail"_s, u"Open a new message in the desktop's mail program"_s,
         moduleCommand("desktop", "quarvelRunMail")},
        {u"quit"_s, u"Ask an application to quit and wait for it"_s,
         moduleCommand("desktop", "quarvelRunQuit")},
        {u"script"_s, u"Call a handler of a Lua script and print its result"_s,
         moduleCommand("desktop", "quarvelRunScript")},
    };
    return list;
}

QString usage()
{
    QString text = QStringLiteral(
        "Usage: quarvel COMMAND [options] [arguments]\n\n"
        "Works with the encrypted document envelopes, the user profile and the\n"
        "template auto-fill of the Quarvel library; reads machine facts and XML,\n"
        "downloads files, unpacks archives, opens mail messages, quits applications\n"
        "and runs scripts.\n\n"
        "Commands:\n");
    for (const Command &command : commands())
        text += QStringLiteral("  ") + command.name.leftJustified(10) + command.summary +
                QLatin1Char('\n');
    text += QStringLiteral(
        "\nRun \"quarvel help COMMAND\" for a command's options and arguments.\n"
        "Passphrases come from --passphrase-file FILE (\"-\" for standard input), the\n"
        "QUARVEL_PASSPHRASE environment variable, or a prompt; never from an argument.\n"
        "Exit status: 0 success, 1 failure, 2 usage error.\n");
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quarvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUARVEL_VERSION));

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        printError(QStringLiteral("no command given (see quarvel --help)"));
        return UsageError;
    }
    QStringList commandArguments = arguments;
    const QString name = arguments.at(1);
    if (name == u"help"_s && arguments.size() > 2) {
        // "quarvel help seal" is "quarvel seal --help".
        commandArguments = arguments.mid(0, 1) + arguments.mid(2) + QStringList{u"--help"_s};
    } else if (name == QStringLiteral("--help") || name == QStringLiteral("-h") ||
               name == QStringLiteral("help")) {
        print(usage());
        return Success;
    }
    if (name == QStringLiteral("--version")) {
        print(QStringLiteral("quarvel %1\n").arg(QCoreApplication::applicationVersion()));
        return Success;
    }
    const QString commandName = commandArguments.at(1);
    for (const Command &command : commands()) {
        if (command.name == commandName)
            return command.run(commandArguments);
    }
    printError(
        QStringLiteral("unknown command \"%1\" (see quarvel --help)").arg(shortened(commandName)));
    return UsageError;
}
