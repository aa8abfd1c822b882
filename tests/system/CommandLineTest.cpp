/*
 * Runs the built quarvel tool as a child process and checks its sysinfo and xpath commands from
 * the outside: exit codes, standard output and standard error. Every run of the tool goes through
 * quarvel(), which first strips the display variables, so the checks hold on a machine with no
 * graphical session. The xpath output is compared byte for byte with what xmllint prints for the
 * same file and expression, so xmllint has to be found on the PATH for those checks to pass.
 */
#include "TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace TestSupport;

namespace {

// Both paths are fixed at compile time by the QUARVEL_TOOL and QUARVEL_TEST_DATA macros.
const QString kTool = QStringLiteral(QUARVEL_TOOL);
const QString kData = QStringLiteral(QUARVEL_TEST_DATA);

// The tool without a display: sysinfo and xpath need none.
QProcessEnvironment headless()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM is dropped along with the display variables, so no platform forced by the
    // caller's environment reaches the child.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    return environment;
}

ProcessResult quarvel(const QStringList &arguments)
{
    // Runs with no input bytes and the stripped environment; the result carries the exit code and
    // both captured streams.
    return run(kTool, arguments, QByteArray(), headless());
}

} // namespace

TEST(SysinfoCommand, PrintsTheFiveFacts)
{
    const ProcessResult result = quarvel({QStringLiteral("sysinfo")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // trimmed() drops the final newline so that split() yields one entry per printed line; a
    // trailing empty entry would make the count six.
    const QList<QByteArray> lines = result.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 5) << result.out.toStdString();
    const QList<QByteArray> labels = {
        "Machine model:", "Clock speed:", "Disk created:", "System:", "Serial number:"};
    // The labels must come in this order, one per line, each at the start of its line.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(lines.at(i).startsWith(labels.at(i))) << lines.at(i).toStdString();
    EXPECT_TRUE(result.err.isEmpty());
}

TEST(SysinfoCommand, JsonHasTheFiveKeys)
{
    const ProcessResult result = quarvel({QStringLiteral("sysinfo"), QStringLiteral("--json")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
    const QJsonObject object = document.object();
    // QJsonObject::keys() comes back sorted, so this list is alphabetical rather than in the
    // tool's output order; the check pins exactly these five keys, not their layout.
    EXPECT_EQ(object.keys(),
              (QStringList{QStringLiteral("cpuInfo"), QStringLiteral("cpuSpeed"),
                           QStringLiteral("hdCreationDate"), QStringLiteral("osVersion"),
                           QStringLiteral("serialNumber")}));
    // A fact that is missing must still be a JSON string, possibly empty, never null or another
    // type.
    for (const QJsonValue &value : object)
        EXPECT_TRUE(value.isString());
}

TEST(SysinfoCommand, UsageErrors)
{
    // Exit code 2 marks a usage error: a stray operand or an unknown option.
    EXPECT_EQ(quarvel({QStringLiteral("sysinfo"), QStringLiteral("extra")}).exitCode, 2);
    EXPECT_EQ(quarvel({QStringLiteral("sysinfo"), QStringLiteral("--xml")}).exitCode, 2);
    // --help is not an error: it exits 0 and prints the usage on standard output.
    const ProcessResult help = quarvel({QStringLiteral("sysinfo"), QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("Usage: quarvel sysinfo"));
}

TEST(XpathCommand, PrintsWhatXmllintPrints)
{
    const QString file = kData + QStringLiteral("/catalogue.xml");
    // Three kinds of result: an attribute node set, text nodes under a positional predicate, and
    // comment nodes.
    for (const char *expression : {"//template/@id", "//category[2]//name/text()", "//comment()"}) {
        SCOPED_TRACE(expression);
        const ProcessResult ours =
            quarvel({QStringLiteral("xpath"), file, QLatin1String(expression)});
        // xmllint runs with the caller's environment and its exit code is not checked; only its
        // standard output serves as the reference.
        const ProcessResult xmllint =
            run(QStringLiteral("xmllint"),
                {QStringLiteral("--xpath"), QLatin1String(expression), file});
        EXPECT_EQ(ours.exitCode, 0) << ours.err.toStdString();
        // Without this, both tools printing nothing would let the equality pass.
        EXPECT_FALSE(ours.out.isEmpty());
        EXPECT_EQ(ours.out, xmllint.out);
    }
    // The dc prefix is used with no namespace binding given on the command line; the expected text
    // is fixed here rather than compared with xmllint.
    const ProcessResult prefixed =
        quarvel({QStringLiteral("xpath"), kData + QStringLiteral("/feed.xml"),
                 QStringLiteral("//dc:creator/text()")});
    EXPECT_EQ(prefixed.exitCode, 0);
    EXPECT_EQ(prefixed.out, "Release Team\nTemplate Studio\n");

    // An expression that matches nothing is a success with empty output, not an error.
    const ProcessResult none =
        quarvel({QStringLiteral("xpath"), file, QStringLiteral("//invoice")});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_TRUE(none.out.isEmpty());
}

TEST(XpathCommand, FailuresSayWhy)
{
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("broken.xml"));
    // The <a> element is never closed, so the file is not well-formed.
    ASSERT_TRUE(writeAll(broken, "<r><a></r>"));
    const QString file = kData + QStringLiteral("/catalogue.xml");

    struct Case
    {
        QStringList arguments;
        int exitCode;
        QByteArray message;
    };
    // Exit code 1 is for a failure while carrying out the command and 2 for a wrong argument
    // count; each message is matched as a substring of standard error.
    const QList<Case> cases = {
        {{file, QStringLiteral("//template[")}, 1, "quarvel: xpath: \"//template[\" is not"},
        {{file, QStringLiteral("count(//template)")}, 1, "is not an XPath expression that selects"},
        {{folder.filePath(QStringLiteral("missing.xml")), QStringLiteral("/")}, 1, "no such file"},
        {{broken, QStringLiteral("/")}, 1, "not a well-formed XML document"},
        {{file}, 2, "expected FILE EXPRESSION"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const ProcessResult result = quarvel(QStringList{QStringLiteral("xpath")} + c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        // Each failure is reported on exactly one line, and nothing reaches standard output.
        EXPECT_EQ(result.err.count('\n'), 1);
        EXPECT_TRUE(result.out.isEmpty());
    }
}
