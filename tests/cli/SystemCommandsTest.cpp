#include "CliFixture.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "QtPrinters.h"

using namespace TestSupport;

namespace {

const QString kData = QStringLiteral(QUARVEL_TEST_DATA);

} // namespace

// The fixture runs the tool without a display: sysinfo and xpath need none.
using SysinfoCommand = Cli;
using XpathCommand = Cli;

TEST_F(SysinfoCommand, PrintsTheFiveFacts)
{
    const ProcessResult result = quarvel({QStringLiteral("sysinfo")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QList<QByteArray> lines = result.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 5) << result.out.toStdString();
    const QList<QByteArray> labels = {
        "Machine model:", "Clock speed:", "Disk created:", "System:", "Serial number:"};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(lines.at(i).startsWith(labels.at(i))) << lines.at(i).toStdString();
    EXPECT_TRUE(result.err.isEmpty());
}

TEST_F(SysinfoCommand, JsonHasTheFiveKeys)
{
    const ProcessResult result = quarvel({QStringLiteral("sysinfo"), QStringLiteral("--json")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
    const QJsonObject object = document.object();
    EXPECT_EQ(object.keys(),
              (QStringList{QStringLiteral("cpuInfo"), QStringLiteral("cpuSpeed"),
                           QStringLiteral("hdCreationDate"), QStringLiteral("osVersion"),
                           QStringLiteral("serialNumber")}));
    for (const QJsonValue &value : object)
        EXPECT_TRUE(value.isString());
}

TEST_F(SysinfoCommand, UsageErrors)
{
    EXPECT_EQ(quarvel({QStringLiteral("sysinfo"), QStringLiteral("extra")}).exitCode, 2);
    EXPECT_EQ(quarvel({QStringLiteral("sysinfo"), QStringLiteral("--xml")}).exitCode, 2);
    const ProcessResult help = quarvel({QStringLiteral("sysinfo"), QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("Usage: quarvel sysinfo"));
}

TEST_F(XpathCommand, PrintsWhatXmllintPrints)
{
    const QString file = kData + QStringLiteral("/catalogue.xml");
    // Nodes, one per line; numbers, texts and truth values as xmllint prints
    // them, on a line of their own.
    for (const char *expression :
         {"//template/@id", "//category[2]//name/text()", "//comment()", "count(//template)",
          "count(//template) div 8", "count(//template) * 500000", "(0 - 1) div 0", "number('x')",
          "string(//template[2]/@id)", "concat(name(/*), ': ', count(//category))",
          "count(//template) > 2", "boolean(//invoice)"}) {
        SCOPED_TRACE(expression);
        const ProcessResult ours =
            quarvel({QStringLiteral("xpath"), file, QLatin1String(expression)});
        const ProcessResult xmllint =
            run(QStringLiteral("xmllint"),
                {QStringLiteral("--xpath"), QLatin1String(expression), file});
        ASSERT_EQ(xmllint.exitCode, 0) << xmllint.err.toStdString();
        EXPECT_EQ(ours.exitCode, 0) << ours.err.toStdString();
        EXPECT_FALSE(ours.out.isEmpty());
        EXPECT_EQ(ours.out, xmllint.out.endsWith('\n') ? xmllint.out : xmllint.out + '\n');
    }
    const ProcessResult prefixed =
        quarvel({QStringLiteral("xpath"), kData + QStringLiteral("/feed.xml"),
                 QStringLiteral("//dc:creator/text()")});
    EXPECT_EQ(prefixed.exitCode, 0);
    EXPECT_EQ(prefixed.out, "Release Team\nTemplate Studio\n");

    const ProcessResult none =
        quarvel({QStringLiteral("xpath"), file, QStringLiteral("//invoice")});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_TRUE(none.out.isEmpty());
}

TEST_F(XpathCommand, FailuresSayWhy)
{
    const QString broken = path(QStringLiteral("broken.xml"));
    ASSERT_TRUE(writeAll(broken, "<r><a></r>"));
    // Well-formed, but deeper than libxml2 reads without its "huge" option.
    const QString deep = path(QStringLiteral("deep.xml"));
    ASSERT_TRUE(writeAll(deep, QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300)));
    const QString file = kData + QStringLiteral("/catalogue.xml");

    struct Case
    {
        QStringList arguments;
        int exitCode;
        QByteArray message;
    };
    const QList<Case> cases = {
        {{file, QStringLiteral("//template[")},
         1,
         "quarvel: xpath: \"//template[\" is not a valid XPath expression\n"},
        {{file, QStringLiteral("count(//template")}, 1, "is not a valid XPath expression"},
        {{file, QStringLiteral("//undeclared:name")}, 1, "cannot be evaluated"},
        {{file, QStringLiteral("frobnicate(//template)")}, 1, "cannot be evaluated"},
        {{path(QStringLiteral("missing.xml")), QStringLiteral("/")}, 1, "no such file"},
        {{broken, QStringLiteral("/")}, 1, "not a well-formed XML document"},
        {{deep, QStringLiteral("/")}, 1, "deep.xml: nested too deeply (more than 256 levels"},
        {{file}, 2, "expected FILE EXPRESSION"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const ProcessResult result = quarvel(QStringList{QStringLiteral("xpath")} + c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        EXPECT_EQ(result.err.count('\n'), 1);
        EXPECT_TRUE(result.out.isEmpty());
    }
}

TEST_F(XpathCommand, ALongExpressionIsNotEchoedWhole)
{
    const QString expression = QStringLiteral("//template[") + QString(500, u'x');
    const ProcessResult result =
        quarvel({QStringLiteral("xpath"), kData + QStringLiteral("/catalogue.xml"), expression});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("\"//template[xxx")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("\u2026\" is not a valid XPath expression"))
        << result.err.toStdString();
    EXPECT_LT(result.err.size(), 120);
}
