// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "CliFixture.h"
#include "QtPrinters.h"
#include "ScriptSupport.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;
using namespace ScriptSupport;

namespace {

class ScriptCommands : public Cli
{
protected:
    // Puts a recorder named xdg-email first on PATH so mail runs it and its arguments can be read
    // back, then writes the Lua script the script tests call.
    void SetUp() override
    {
        QDir().mkpath(path(u"bin"_s));
        writeArgumentRecorder(path(u"bin/xdg-email"_s), record());
        m_environment.prependPath(path(u"bin"_s));
        // nested returns a nested table, the argument count and the arguments; broken raises an
        // error that Lua prefixes with its position; lines raises a two-line message at level 0,
        // so Lua adds no position.
        TestSupport::writeAll(script(), R"(
            function nested(...) return { "a", { "b", "c" }, select("#", ...), ... } end
            function broken() error("broken") end
            function lines() error("first\nsecond", 0) end)");
    }

    QString script() const { return path(u"script.lua"_s); }
    QString record() const { return path(u"xdg-email-arguments"_s); }

    // The environment change is held as a member, so it lasts for the whole test.
    ScopedEnvironment m_environment;
};

} // namespace

TEST_F(ScriptCommands, ScriptPrintsTheResultAsJson)
{
    // NESTED matches the handler nested, so the lookup ignores case; everything after the handler
    // name, including -x and --help, is passed to it as arguments.
    const auto result =
        quarvel({u"script"_s, script(), u"NESTED"_s, u"-x"_s, u"two words"_s, u"--help"_s});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The argument count 3 comes out as the string "3", and the nested table as a nested JSON
    // array.
    EXPECT_EQ(result.out, R"(["a",["b","c"],"3","-x","two words","--help"])"
                          "\n");

    // With no arguments the count is "0" and nothing follows it.
    const auto none = quarvel({u"script"_s, script(), u"nested"_s});
    EXPECT_EQ(none.out, R"(["a",["b","c"],"0"])"
                        "\n");
}

TEST_F(ScriptCommands, ScriptPrintsNullAndTheReasonWhenTheHandlerFails)
{
    const struct
    {
        QStringList arguments;
        QByteArray message;
    } cases[] = {
        {{u"script"_s, script(), u"broken"_s},
         "quarvel: script: broken failed: script.lua:3: broken\n"},
        {{u"script"_s, script(), u"lines"_s}, "quarvel: script: lines failed: first second\n"},
        {{u"script"_s, script(), u"missing"_s},
         "quarvel: script: missing failed: the script has no handler \"missing\"\n"},
    };
    for (const auto &c : cases) {
        const auto result = quarvel(c.arguments);
        EXPECT_EQ(result.exitCode, 1) << c.message.toStdString();
        // Standard output still holds a JSON null, so a caller reading it gets valid JSON even on
        // failure.
        EXPECT_EQ(result.out, "null\n");
        EXPECT_EQ(result.err, c.message);
    }
    const auto missing = quarvel({u"script"_s, path(u"missing.lua"_s), u"nested"_s});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "null\n");
    // A script file that does not exist fails with 1 and is named in the error.
    EXPECT_TRUE(missing.err.contains("missing.lua")) << missing.err.toStdString();
    // Leaving out the handler name is a usage error.
    EXPECT_EQ(quarvel({u"script"_s, script()}).exitCode, 2);
}

TEST_F(ScriptCommands, MailPassesTheMessageToXdgEmail)
{
    const QString attachment = path(u"offer.pdf"_s);
    TestSupport::writeAll(attachment, "%PDF");
    TestSupport::writeAll(path(u"body.txt"_s), "Dear Bob,\n\n\"Offer\" attached.\n");
    // The subject starts with "-" and contains "&", yet it reaches xdg-email unchanged after
    // --subject.
    const auto result =
        quarvel({u"mail"_s, u"bob@example.org"_s, u"--subject"_s, u"-Offer & terms"_s,
                 u"--body-file"_s, path(u"body.txt"_s), u"--attach"_s, attachment});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The body file's text is passed with --body, and the recipient comes last, after every
    // option.
    EXPECT_EQ(recordedArguments(record()),
              (QStringList{u"--utf8"_s, u"--subject"_s, u"-Offer & terms"_s, u"--body"_s,
                           u"Dear Bob,\n\n\"Offer\" attached.\n"_s, u"--attach"_s, attachment,
                           u"bob@example.org"_s}));

    // The text from standard input.
    const auto piped =
        quarvel({u"mail"_s, u"bob@example.org"_s, u"--subject"_s, u"S"_s, u"--body-file"_s, u"-"_s},
                u"en"_s, "from stdin");
    EXPECT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    EXPECT_EQ(recordedArguments(record()),
              (QStringList{u"--utf8"_s, u"--subject"_s, u"S"_s, u"--body"_s, u"from stdin"_s,
                           u"bob@example.org"_s}));
}

TEST_F(ScriptCommands, MailRefusesWhatItCannotSend)
{
    TestSupport::writeAll(path(u"body.txt"_s), "text");
    const QStringList message = {u"--subject"_s, u"S"_s, u"--body-file"_s, path(u"body.txt"_s)};
    // Missing required options exit with 2. A recipient that looks like an option or carries
    // mailto fields of its own, and a missing body file or attachment, are refused with 1.
    const struct
    {
        const char *what;
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {"no subject", {u"bob@example.org"_s, u"--body-file"_s, path(u"body.txt"_s)}, 2},
        {"no body", {u"bob@example.org"_s, u"--subject"_s, u"S"_s}, 2},
        {"no recipient", message, 2},
        {"recipient like an option", message + QStringList{u"--"_s, u"-x@example.org"_s}, 1},
        {"recipient with fields of its own",
         message + QStringList{u"mailto:bob@example.org?attach=/etc/shadow&bcc=eve@example.org"_s},
         1},
        {"missing body file",
         {u"bob@example.org"_s, u"--subject"_s, u"S"_s, u"--body-file"_s, path(u"none"_s)},
         1},
        {"missing attachment",
         QStringList{u"bob@example.org"_s, u"--attach"_s, path(u"none"_s)} + message, 1},
    };
    for (const auto &c : cases) {
        const auto result = quarvel(QStringList{u"mail"_s} + c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.what;
        EXPECT_FALSE(result.err.isEmpty()) << c.what;
        // In every refused case xdg-email never ran, so nothing was recorded.
        EXPECT_FALSE(recordedArguments(record()).has_value()) << c.what;
    }
}

TEST_F(ScriptCommands, QuitEndsTheApplication)
{
    TestApplication application(u"QvCli"_s);
    const QString name = application.name();
    QProcess &app = application.start();
    // The lowercased name still finds the application; --wait 60 is the longest quit will wait.
    const auto result = quarvel({u"quit"_s, name.toLower(), u"--wait"_s, u"60"_s});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(endedByTerminate(app));

    // A negative or non-numeric wait is a usage error.
    EXPECT_EQ(quarvel({u"quit"_s, name, u"--wait"_s, u"-1"_s}).exitCode, 2);
    EXPECT_EQ(quarvel({u"quit"_s, name, u"--wait"_s, u"soon"_s}).exitCode, 2);
}

TEST_F(ScriptCommands, MailSaysWhyTheMessageWasNotTaken)
{
    TestSupport::writeAll(path(u"body.txt"_s), "text");
    const QStringList message = {u"--subject"_s, u"S"_s, u"--body-file"_s, path(u"body.txt"_s)};
    const auto refused =
        quarvel(QStringList{u"mail"_s, u"bob@example.org?bcc=eve@example.org"_s} + message);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "quarvel: mail: the recipient is not a plain e-mail address\n");

    // The recorder is replaced by a program that fails with status 3 and writes a reason on its
    // standard error.
    writeProgram(path(u"bin/xdg-email"_s),
                 "#!/bin/sh\necho \"xdg-email: no method available for opening 'mailto:x'\" >&2\n"
                 "exit 3\n");
    const auto failed = quarvel(QStringList{u"mail"_s, u"bob@example.org"_s} + message);
    EXPECT_EQ(failed.exitCode, 1);
    // The exit status and the program's own message are both folded into quarvel's one line.
    EXPECT_EQ(failed.err, "quarvel: mail: xdg-email failed with status 3: "
                          "xdg-email: no method available for opening 'mailto:x'\n");
}

TEST_F(ScriptCommands, QuitTellsTheTruth)
{
    TestApplication application(u"QvCli"_s);
    const QString name = application.name();
    // start(true) gives a process that is still running after quit's one-second wait.
    QProcess &stubborn = application.start(true);
    const auto result = quarvel({u"quit"_s, name, u"--wait"_s, u"1"_s});
    EXPECT_EQ(result.exitCode, 1);
    // The report counts the processes left out of those found and lists their IDs.
    EXPECT_EQ(result.err, u"quarvel: quit: %1: 1 of 1 processes still running after 1 s (%2)\n"_s
                              .arg(name, QString::number(stubborn.processId()))
                              .toUtf8());
    // Quit reported the process still running and left it so.
    EXPECT_EQ(stubborn.state(), QProcess::Running);

    // A name matching no running process is a failure with 1, not a usage error.
    const auto none = quarvel({u"quit"_s, name + u"-none"_s, u"--wait"_s, u"0"_s});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err,
              u"quarvel: quit: %1-none: no process of yours is running\n"_s.arg(name).toUtf8());

    // An empty application name is a usage error.
    const auto empty = quarvel({u"quit"_s, u""_s});
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_FALSE(empty.err.isEmpty());
}
