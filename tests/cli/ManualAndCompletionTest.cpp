// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CliFixture.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace {

// The commands the tool lists in its own help.
QStringList listedCommands(const QByteArray &help)
{
    QStringList commands;
    const QString text = QString::fromUtf8(help);
    const QString list = text.section(u"Commands:\n"_s, 1).section(u"\n\n"_s, 0, 0);
    static const QRegularExpression entry(u"^  ([a-z]+) "_s);
    for (const QString &line : list.split(u'\n')) {
        const QRegularExpressionMatch match = entry.match(line);
        if (match.hasMatch())
            commands.append(match.captured(1));
    }
    return commands;
}

} // namespace

// The manual page, written from the help texts at build time, renders without
// a warning from groff and has a section for every command the tool lists.
TEST_F(Cli, TheManualPageDescribesEveryCommand)
{
    const QString page = QStringLiteral(QUARVEL_MAN_PAGE);
    ASSERT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
    const QStringList commands = listedCommands(quarvel({u"--help"_s}).out);
    ASSERT_GE(commands.size(), 10);

    QProcessEnvironment environment = Cli::environment();
    environment.insert(u"MANWIDTH"_s, u"80"_s);
    environment.insert(u"MAN_KEEP_FORMATTING"_s, u"0"_s);
    const ProcessResult rendered =
        run(u"man"_s, {u"--warnings"_s, u"-l"_s, page}, QByteArray(), environment);
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err.constData();
    EXPECT_TRUE(rendered.err.isEmpty()) << rendered.err.constData();
    // Plain text: no overstriking for bold.
    const QString text = QString::fromUtf8(rendered.out).remove(QRegularExpression(u".\b"_s));
    EXPECT_TRUE(text.startsWith(u"QUARVEL(1)"_s)) << text.left(200).toStdString();
    for (const QString &command : commands) {
        SCOPED_TRACE(command.toStdString());
        EXPECT_TRUE(text.contains(u"\n   "_s + command + u"\n"_s)) << "a section of its own";
        EXPECT_TRUE(text.contains(
            QRegularExpression(u"quarvel "_s + command + u" (\\[options\\]|SUBCOMMAND)"_s)))
            << "its usage";
    }
    // Options and arguments come from each command's own help.
    for (const QString &words : {u"--passphrase-file FILE"_s, u"--delete PATH"_s,
                                 u"--user-store PATH"_s, u"QUARVEL_PASSPHRASE"_s})
        EXPECT_TRUE(text.contains(words)) << words.toStdString();
}

// The bash completion, written from the same help texts, through
// bash-completion's framework as an interactive shell loads it, and on its own.
TEST_F(Cli, BashCompletesCommandsOptionsAndKeys)
{
    const QString completion = QStringLiteral(QUARVEL_COMPLETION);
    ASSERT_TRUE(QFileInfo(completion).isFile()) << completion.toStdString();
    const struct
    {
        QString line;
        QStringList expected;
    } cases[] = {
        {u"quarvel ex"_s, {u"extract"_s}},
        {u"quarvel seal --pa"_s, {u"--passphrase-file"_s}},
        {u"quarvel s"_s, {u"script"_s, u"seal"_s, u"sysinfo"_s}},
        {u"quarvel help sc"_s, {u"script"_s}},
        {u"quarvel extract a.rar out --"_s, {u"--admin"_s, u"--delete"_s, u"--help"_s}},
        {u"quarvel profile s"_s, {u"set"_s, u"show"_s}},
        {u"quarvel profile set Fi"_s, {u"FirstName"_s}},
        {u"quarvel profile show --js"_s, {u"--json"_s}},
        {u"quarvel fill --language "_s, {}}, // a value: left to the shell's default
        {u"quarvel nosuch --"_s, {}},
    };
    const QString framework = u"/usr/share/bash-completion/bash_completion"_s;
    for (const bool withFramework : {true, false}) {
        if (withFramework && !QFileInfo(framework).isFile()) {
            ADD_FAILURE() << "bash-completion is not installed";
            continue;
        }
        for (const auto &c : cases) {
            SCOPED_TRACE(
                (c.line + (withFramework ? u" (bash-completion)"_s : QString())).toStdString());
            // COMP_WORDS as bash splits the line, the last word possibly empty.
            const QString script =
                (withFramework ? u". \"$2\"\n"_s : QString()) +
                u". \"$3\"\n"
                "read -r -a COMP_WORDS <<< \"$1\"\n"
                "[[ $1 == *' ' ]] && COMP_WORDS+=('')\n"
                "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                "COMP_LINE=$1; COMP_POINT=${#1}\n"
                "_quarvel quarvel \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                "printf '%s\\n' \"${COMPREPLY[@]}\" | sort\n"_s;
            const ProcessResult result =
                run(u"/bin/bash"_s,
                    {u"--norc"_s, u"-c"_s, script, u"bash"_s, c.line, framework, completion});
            ASSERT_EQ(result.exitCode, 0) << result.err.constData();
            EXPECT_TRUE(result.err.isEmpty()) << result.err.constData();
            const QStringList got = QString::fromUtf8(result.out).split(u'\n', Qt::SkipEmptyParts);
            EXPECT_EQ(got, c.expected);
        }
    }
}
