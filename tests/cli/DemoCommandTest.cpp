// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CliFixture.h"

using namespace Qt::StringLiterals;
using namespace TestSupport;

TEST_F(Cli, DemoSealsOpensAndFillsTheSampleLetterInItsOwnFolder)
{
    const ProcessResult result = quarvel({u"demo"_s});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_TRUE(result.err.isEmpty()) << result.err.constData();
    EXPECT_TRUE(result.out.contains("identical to the sample")) << result.out.constData();
    EXPECT_TRUE(result.out.contains("5. Fill"));
    EXPECT_TRUE(
        result.out.contains("1 Main St, Suite 5, Springfield, Oregon, 97000, United States"));
    EXPECT_TRUE(result.out.contains("\nSample Person\n"));
    // The text letter, before the Word letter's report, has every placeholder filled.
    const QByteArray textLetter = result.out.left(result.out.indexOf("6. Fill"));
    EXPECT_FALSE(textLetter.contains("[YOUR NAME]\n"));
    // The Word letter, made at run time, filled through quarvel fill: the
    // placeholder split over a plain and a bold run is found too.
    EXPECT_TRUE(result.out.contains("6. Fill a Word letter")) << result.out.constData();
    EXPECT_TRUE(result.out.contains("business-letter-filled.docx: 5 placeholders filled (DOCX)"))
        << result.out.constData();
    EXPECT_TRUE(result.out.contains("    1  [YOUR NAME]\n")) << result.out.constData();
    // The demo keeps to its temporary folder: the home folder stays empty.
    EXPECT_TRUE(QDir(home()).isEmpty());
}

TEST_F(Cli, DemoEndsWithTheNextCommandsToTryAndTheyWork)
{
    const ProcessResult demo = quarvel({u"demo"_s});
    ASSERT_EQ(demo.exitCode, 0) << demo.err.constData();
    const QString out = QString::fromUtf8(demo.out);
    const QString tail = out.mid(out.lastIndexOf(u"\nNext"_s));
    ASSERT_TRUE(tail.startsWith(u"\nNext"_s)) << demo.out.constData();

    // Each suggested command, as a user would type it (the output file goes
    // to the test's folder instead of the working directory).
    QList<QStringList> commands;
    for (const QString &line : tail.split(u'\n')) {
        if (line.startsWith(u"  quarvel "_s))
            commands.append(line.trimmed().split(u' ').mid(1));
    }
    ASSERT_EQ(commands.size(), 2) << tail.toStdString();
    EXPECT_EQ(commands.at(0).mid(0, 2), (QStringList{u"profile"_s, u"set"_s}));
    EXPECT_EQ(commands.at(1).value(0), u"fill"_s);
    commands[0].last() = u"Ada"_s;
    commands[1].last() = path(u"my-letter.txt"_s);
    for (const QStringList &command : commands) {
        const ProcessResult result = quarvel(command);
        EXPECT_EQ(result.exitCode, 0)
            << command.join(u' ').toStdString() << ": " << result.err.constData();
    }
    const QByteArray letter = readAll(path(u"my-letter.txt"_s));
    EXPECT_TRUE(letter.contains("Ada")) << letter.constData();
}
