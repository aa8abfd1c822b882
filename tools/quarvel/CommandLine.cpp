#include "CommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <limits>

namespace CommandLine {

void printError(const QString &message)
{
    std::fprintf(stderr, "quarvel: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

void print(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

Parsed parse(QCommandLineParser &parser, const QStringList &arguments, const QString &command,
             const QString &description, const QStringList &positionalNames)
{
    parser.setApplicationDescription(description);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    parser.addOption(help);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);

    // QCommandLineParser names the program in its usage line; name the command too.
    QStringList forParser = arguments;
    forParser.removeAt(1);
    forParser[0] = QStringLiteral("quarvel ") + command;

    Parsed result;
    if (!parser.parse(forParser)) {
        printError(command + QStringLiteral(": ") + parser.errorText() +
                   QStringLiteral(" (see quarvel ") + command + QStringLiteral(" --help)"));
        result.exitCode = UsageError;
        return result;
    }
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // The usage line names the program as it was started; show the command.
        const QString started = QCoreApplication::arguments().value(0);
        text.replace(QStringLiteral("Usage: ") + started, QStringLiteral("Usage: quarvel ") + command);
        print(text);
        result.exitCode = Success;
        return result;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != positionalNames.size()) {
        const QString expected = positionalNames.isEmpty()
                                     ? QStringLiteral("no arguments")
                                     : positionalNames.join(QLatin1Char(' '));
        printError(command + QStringLiteral(": expected ") + expected +
                   QStringLiteral(" (see quarvel ") + command + QStringLiteral(" --help)"));
        result.exitCode = UsageError;
        return result;
    }
    result.ok = true;
    return result;
}

bool toInt32(const QString &text, qint32 &value)
{
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<qint32>::min() ||
        number > std::numeric_limits<qint32>::max())
        return false;
    value = qint32(number);
    return true;
}

bool toUInt32(const QString &text, quint32 &value)
{
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok || number < 0 || number > qint64(std::numeric_limits<quint32>::max()))
        return false;
    value = quint32(number);
    return true;
}

QString describeReadFailure(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("%1: no such file").arg(path);
    if (info.isDir())
        return QStringLiteral("%1: is a folder").arg(path);
    if (!info.isReadable())
        return QStringLiteral("%1: permission denied").arg(path);
    return QStringLiteral("%1: cannot be read").arg(path);
}

bool requireReadableFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile() && info.isReadable())
        return true;
    printError(describeReadFailure(path));
    return false;
}

QString describeOutputProblem(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("%1: is a folder").arg(path);
    if (!info.absoluteDir().exists())
        return QStringLiteral("%1: the folder %2 does not exist").arg(path, info.absolutePath());
    return QString();
}

} // namespace CommandLine
