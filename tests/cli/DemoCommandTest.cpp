// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CliFixture.h"

#include <QFileInfo>
#include <QRegularExpression>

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

// The next steps, typed into a shell as printed, give a letter without
// blanks: every placeholder of the sample is filled from a value the steps set.
TEST_F(Cli, DemoEndsWithTheNextCommandsToTryAndTheyFillEveryPlaceholder)
{
    const ProcessResult demo = quarvel({u"demo"_s});
    ASSERT_EQ(demo.exitCode, 0) << demo.err.constData();
    const QString out = QString::fromUtf8(demo.out);
    const QString tail = out.mid(out.lastIndexOf(u"\nNext"_s));
    ASSERT_TRUE(tail.startsWith(u"\nNext"_s)) << demo.out.constData();

    // Each suggested command as a user would run it, from the tool's folder
    // on PATH; the output file goes to the test's folder.
    QStringList commands;
    for (const QString &line : tail.split(u'\n')) {
        if (line.startsWith(u"  quarvel "_s))
            commands.append(line.trimmed());
    }
    ASSERT_GE(commands.size(), 2) << tail.toStdString();
    EXPECT_TRUE(commands.constFirst().startsWith(u"quarvel profile set "_s));
    ASSERT_TRUE(commands.constLast().startsWith(u"quarvel fill "_s));
    ASSERT_TRUE(commands.constLast().endsWith(u" my-letter.txt"_s));
    QString script = u"set -e\n"_s + commands.join(u'\n');
    script.chop(QStringLiteral("my-letter.txt").size());
    script += u"\"$1\"\n"_s;

    QProcessEnvironment environment = Cli::environment();
    environment.insert(u"PATH"_s, QFileInfo(QStringLiteral(QUARVEL_TOOL)).path() + u":"_s +
                                      environment.value(u"PATH"_s));
    const QString letterPath = path(u"my-letter.txt"_s);
    const ProcessResult steps =
        run(u"/bin/sh"_s, {u"-c"_s, script, u"sh"_s, letterPath}, QByteArray(), environment);
    ASSERT_EQ(steps.exitCode, 0) << script.toStdString() << "\n" << steps.err.constData();
    // fill names the placeholders it filled from empty values.
    EXPECT_TRUE(steps.err.isEmpty()) << steps.err.constData();

    const QString sample =
        QString::fromUtf8(readAll(commands.constLast().section(u' ', 2, 2).remove(u'\'')));
    const QString letter = QString::fromUtf8(readAll(letterPath));
    ASSERT_FALSE(sample.isEmpty());
    const QRegularExpression placeholder(u"\\[[A-Z0-9 /.@-]+\\]"_s);
    EXPECT_TRUE(sample.contains(placeholder));
    EXPECT_FALSE(letter.contains(placeholder)) << letter.toStdString();
}
