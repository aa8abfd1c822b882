// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CliFixture.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace {

// The commands that `quarvel --help` lists, and profile's subcommands.
QList<QStringList> everyCommand(const QByteArray &usage)
{
    // One list per command line: a command alone, or "profile" followed by a subcommand.
    QList<QStringList> commands;
    const QString text = QString::fromUtf8(usage);
    // Only the text from "Commands:" on is searched, so option lines above it are not taken as
    // commands.
    const QString list = text.mid(text.indexOf(u"Commands:\n"_s));
    // MultilineOption makes ^ match at each line. A row counts as a command only if it is two
    // spaces, a lowercase word, then a space; option rows start with "-" and do not match.
    static const QRegularExpression row(u"^  ([a-z]+) "_s, QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &match : row.globalMatch(list))
        commands.append({match.captured(1)});
    // The profile subcommands are added by hand because the top-level usage is not parsed for
    // them.
    for (const QString &subcommand : {u"show"_s, u"get"_s, u"set"_s, u"ready"_s})
        commands.append({u"profile"_s, subcommand});
    return commands;
}

} // namespace

using Help = Cli;

TEST_F(Help, EveryCommandsHelpFitsEightyColumnsAndNamesItsValues)
{
    const ProcessResult usage = quarvel({u"--help"_s});
    ASSERT_EQ(usage.exitCode, 0);
    const QList<QStringList> commands = everyCommand(usage.out);
    ASSERT_TRUE(commands.contains(QStringList{u"seal"_s})) << usage.out.constData();

    // The empty list in front checks the top-level "quarvel --help" as well.
    for (const QStringList &command : QList<QStringList>{{}} + commands) {
        SCOPED_TRACE(command.join(u' ').toStdString());
        const ProcessResult help = quarvel(command + QStringList{u"--help"_s});
        EXPECT_EQ(help.exitCode, 0) << help.err.constData();
        EXPECT_TRUE(help.err.isEmpty());
        for (const QByteArray &line : help.out.split('\n')) {
            // The line is measured in characters after UTF-8 decoding, not in bytes, so accented
            // text is not counted twice. 79 leaves the last column of an 80-column terminal free.
            EXPECT_LE(QString::fromUtf8(line).size(), 79) << line.constData();
            EXPECT_FALSE(line.endsWith(' ')) << line.constData();
        }
        // Values are written as in the usage lines: "--name NAME", not "<N>".
        EXPECT_FALSE(help.out.contains('<')) << help.out.constData();
    }

    // The trailing space in each option below requires the value name to be a whole word in the
    // usage line.
    const ProcessResult seal = quarvel({u"seal"_s, u"--help"_s});
    for (const char *option :
         {"--type TYPE ", "--extension EXTENSION ", "--name NAME ", "--keywords KEYWORDS ",
          "--category CATEGORY ", "--passphrase-file FILE "})
        EXPECT_TRUE(seal.out.contains(option)) << option << '\n' << seal.out.constData();
}

TEST_F(Help, HelpCommandShowsTheCommandsHelp)
{
    const ProcessResult usage = quarvel({u"--help"_s});
    for (const QStringList &command : everyCommand(usage.out)) {
        SCOPED_TRACE(command.join(u' ').toStdString());
        // "help COMMAND" must print exactly what "COMMAND --help" prints, including for "help
        // profile show".
        const ProcessResult viaHelp = quarvel(QStringList{u"help"_s} + command);
        const ProcessResult viaOption = quarvel(command + QStringList{u"--help"_s});
        EXPECT_EQ(viaHelp.exitCode, 0) << viaHelp.err.constData();
        EXPECT_FALSE(viaHelp.out.isEmpty());
        EXPECT_EQ(viaHelp.out, viaOption.out);
    }
    EXPECT_TRUE(quarvel({u"help"_s, u"seal"_s}).out.startsWith("Usage: quarvel seal "));
    // "help" alone is the top-level usage.
    EXPECT_EQ(quarvel({u"help"_s}).out, usage.out);

    // No command at all is a usage error that shows the usage, on stderr.
    const ProcessResult none = quarvel({});
    // Exit 2, with the usage on stderr rather than stdout.
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.err, usage.out);
    EXPECT_TRUE(none.out.isEmpty()) << none.out.constData();

    // An unknown name after "help" is reported in the same way as an unknown command.
    const ProcessResult unknown = quarvel({u"help"_s, u"frobnicate"_s});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err, "quarvel: unknown command \"frobnicate\" (see quarvel --help)\n");
}

using Messages = Cli;

TEST_F(Messages, AreOneLowerCaseLineWithoutAFullStopQtsParserToo)
{
    struct Case
    {
        QStringList arguments;
        int exitCode;
        const char *message; // the whole of stderr
    };
    // Option errors use the wording of Qt's parser ('bogus', '--type') under the same "quarvel:
    // COMMAND:" prefix. Only the missing file is a runtime error, with exit 1.
    const Case cases[] = {
        {{u"seal"_s, u"--bogus"_s, u"a"_s, u"b"_s},
         2,
         "quarvel: seal: unknown option 'bogus' (see quarvel seal --help)\n"},
        {{u"seal"_s, u"a"_s, u"b"_s, u"--type"_s},
         2,
         "quarvel: seal: missing value after '--type' (see quarvel seal --help)\n"},
        {{u"info"_s, u"a"_s, u"--json=yes"_s},
         2,
         "quarvel: info: unexpected value after '--json' (see quarvel info --help)\n"},
        {{u"sysinfo"_s, u"--xml"_s, u"--csv"_s},
         2,
         "quarvel: sysinfo: unknown options: xml, csv (see quarvel sysinfo --help)\n"},
        {{u"open"_s, u"only-one"_s},
         2,
         "quarvel: open: expected ENVELOPE OUTPUT (see quarvel open --help)\n"},
        {{u"check"_s, u"missing.qvd"_s}, 1, "quarvel: missing.qvd: no such file\n"},
        {{u"profile"_s}, 2, "quarvel: profile: no subcommand given (see quarvel profile --help)\n"},
        {{u"frobnicate"_s}, 2, "quarvel: unknown command \"frobnicate\" (see quarvel --help)\n"},
    };
    // Every case must leave stdout empty.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ProcessResult result = quarvel(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err, c.message);
        EXPECT_TRUE(result.out.isEmpty());
    }

    // A passphrase file that cannot be read: the system's reason, in the same style.
    const QString envelope = path(u"eight-bytes.qvd"_s);
    // Eight bytes are enough for an existing envelope file, so the error can only concern the
    // passphrase file.
    ASSERT_TRUE(writeAll(envelope, "12345678"));
    const ProcessResult unreadable =
        quarvel({u"check"_s, envelope, u"--passphrase-file"_s, path(u"none"_s)});
    // The system's reason appears in lower case, as in the tool's own messages.
    EXPECT_EQ(unreadable.err, "quarvel: cannot read the passphrase file " +
                                  path(u"none"_s).toUtf8() + ": no such file or directory\n");
}
