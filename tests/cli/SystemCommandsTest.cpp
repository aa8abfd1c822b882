// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CliFixture.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "QtPrinters.h"

using namespace Qt::StringLiterals;

using namespace TestSupport;

namespace {

// The folder of the tests' data files, given as a build-time macro; catalogue.xml and feed.xml are
// read from it.
const QString kData = QStringLiteral(QUARVEL_TEST_DATA);

} // namespace

// The fixture runs the tool without a display: sysinfo and xpath need none.
using SysinfoCommand = Cli;
using XpathCommand = Cli;

TEST_F(SysinfoCommand, PrintsTheFiveFacts)
{
    const ProcessResult result = quarvel({u"sysinfo"_s});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Trimming drops the final newline, so the split gives exactly the five lines and no sixth
    // empty one.
    const QList<QByteArray> lines = result.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 5) << result.out.toStdString();
    const QList<QByteArray> labels = {
        "Machine model:", "Clock speed:", "Disk created:", "System:", "Serial number:"};
    // The labels must come in this order, one per line, each at the start of its line.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(lines.at(i).startsWith(labels.at(i))) << lines.at(i).toStdString();
    EXPECT_TRUE(result.err.isEmpty());
}

TEST_F(SysinfoCommand, JsonHasTheFiveKeys)
{
    const ProcessResult result = quarvel({u"sysinfo"_s, u"--json"_s});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
    const QJsonObject object = document.object();
    // QJsonObject keeps its keys sorted, so this checks which keys there are, not the order the
    // tool wrote them in.
    EXPECT_EQ(object.keys(), (QStringList{u"cpuInfo"_s, u"cpuSpeed"_s, u"hdCreationDate"_s,
                                          u"osVersion"_s, u"serialNumber"_s}));
    // Every value must be a string, numeric-sounding ones such as cpuSpeed included.
    for (const QJsonValue &value : object)
        EXPECT_TRUE(value.isString());
}

TEST_F(SysinfoCommand, UsageErrors)
{
    // Usage errors (an extra argument, an unknown option) exit with 2, while --help exits with 0
    // and prints the usage on standard output.
    EXPECT_EQ(quarvel({u"sysinfo"_s, u"extra"_s}).exitCode, 2);
    EXPECT_EQ(quarvel({u"sysinfo"_s, u"--xml"_s}).exitCode, 2);
    const ProcessResult help = quarvel({u"sysinfo"_s, u"--help"_s});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("Usage: quarvel sysinfo"));
}

TEST_F(XpathCommand, PrintsWhatXmllintPrints)
{
    const QString file = kData + u"/catalogue.xml"_s;
    // Nodes, one per line; numbers, texts and truth values as xmllint prints
    // them, on a line of their own.
    for (const char *expression :
         {"//template/@id", "//category[2]//name/text()", "//comment()", "count(//template)",
          "count(//template) div 8", "count(//template) * 500000", "(0 - 1) div 0", "number('x')",
          "string(//template[2]/@id)", "concat(name(/*), ': ', count(//category))",
          "count(//template) > 2", "boolean(//invoice)"}) {
        SCOPED_TRACE(expression);
        const ProcessResult ours = quarvel({u"xpath"_s, file, QLatin1String(expression)});
        // xmllint is the reference, and the assertion ends the whole test if it fails, so the
        // remaining expressions are not compared then.
        const ProcessResult xmllint =
            run(u"xmllint"_s, {u"--xpath"_s, QLatin1String(expression), file});
        ASSERT_EQ(xmllint.exitCode, 0) << xmllint.err.toStdString();
        EXPECT_EQ(ours.exitCode, 0) << ours.err.toStdString();
        EXPECT_FALSE(ours.out.isEmpty());
        // xmllint may leave out the final newline, so one is added before comparing; our output
        // must end with one either way.
        EXPECT_EQ(ours.out, xmllint.out.endsWith('\n') ? xmllint.out : xmllint.out + '\n');
    }
    // The dc prefix is not bound in the expression itself, yet the expression must still find the
    // two creators, one text per line.
    const ProcessResult prefixed =
        quarvel({u"xpath"_s, kData + u"/feed.xml"_s, u"//dc:creator/text()"_s});
    EXPECT_EQ(prefixed.exitCode, 0);
    EXPECT_EQ(prefixed.out, "Release Team\nTemplate Studio\n");

    // A query that matches nothing still succeeds (exit 0) with empty output, unlike a failure,
    // which exits with 1.
    const ProcessResult none = quarvel({u"xpath"_s, file, u"//invoice"_s});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_TRUE(none.out.isEmpty());
}

TEST_F(XpathCommand, FailuresSayWhy)
{
    const QString broken = path(u"broken.xml"_s);
    ASSERT_TRUE(writeAll(broken, "<r>\n<a></r>"));
    // Well-formed, but deeper than libxml2 reads without its "huge" option.
    const QString deep = path(u"deep.xml"_s);
    // The 300 nested elements exceed the 256 levels named in the expected message.
    ASSERT_TRUE(writeAll(deep, QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300)));
    const QString file = kData + u"/catalogue.xml"_s;

    struct Case
    {
        QStringList arguments;
        int exitCode;
        QByteArray message;
    };
    // Each message is matched as a substring of standard error; the first case gives the whole
    // line, prefix and newline included.
    const QList<Case> cases = {
        {{file, u"//template["_s},
         1,
         "quarvel: xpath: \"//template[\" is not a valid XPath expression\n"},
        {{file, u"count(//template"_s}, 1, "is not a valid XPath expression"},
        {{file, u"//undeclared:name"_s}, 1, "cannot be evaluated"},
        {{file, u"frobnicate(//template)"_s}, 1, "cannot be evaluated"},
        {{path(u"missing.xml"_s), u"/"_s}, 1, "no such file"},
        {{broken, u"/"_s}, 1, "not a well-formed XML document (line 2: "},
        {{deep, u"/"_s}, 1, "deep.xml: nested too deeply (more than 256 levels"},
        {{file}, 2, "expected FILE EXPRESSION"},
    };
    // Every failure must produce exactly one line on standard error and nothing on standard
    // output.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const ProcessResult result = quarvel(QStringList{u"xpath"_s} + c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        EXPECT_EQ(result.err.count('\n'), 1);
        EXPECT_TRUE(result.out.isEmpty());
    }
}

TEST_F(XpathCommand, ALongExpressionIsNotEchoedWhole)
{
    // The expression is 511 characters long: 11 for "//template[" and 500 for the x's.
    const QString expression = u"//template["_s + QString(500, u'x');
    const ProcessResult result = quarvel({u"xpath"_s, kData + u"/catalogue.xml"_s, expression});
    EXPECT_EQ(result.exitCode, 1);
    // The echo keeps the start of the expression and ends it with an ellipsis before the closing
    // quote.
    EXPECT_TRUE(result.err.contains("\"//template[xxx")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("\u2026\" is not a valid XPath expression"))
        << result.err.toStdString();
    // Under 120 bytes in all, far less than the 511-character expression, so it cannot have been
    // echoed whole.
    EXPECT_LT(result.err.size(), 120);
}
