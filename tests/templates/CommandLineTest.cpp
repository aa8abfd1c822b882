// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "TemplatesTestSupport.h"

#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

namespace {

struct AppRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the installed program as a person starts it, with `environment`
// changed from the test's (which has the test's X server in DISPLAY).
AppRun runApplication(const QStringList &arguments,
                      const std::function<void(QProcessEnvironment &)> &change = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (change)
        change(environment);
    QProcess application;
    application.setProcessEnvironment(environment);
    application.start(QStringLiteral(QUARVEL_TEMPLATES), arguments);
    AppRun run;
    if (!application.waitForFinished(60000) || application.exitStatus() != QProcess::NormalExit) {
        application.kill();
        application.waitForFinished();
        return run;
    }
    run.exitCode = application.exitCode();
    run.out = application.readAllStandardOutput();
    run.err = application.readAllStandardError();
    return run;
}

void withoutDisplay(QProcessEnvironment &environment)
{
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
}

} // namespace

using ApplicationCommandLine = TemplatesTest;

// --help and --version need no display: no X server, no Wayland, no
// platform named.
TEST_F(ApplicationCommandLine, AnswersHelpAndVersionWithoutADisplay)
{
    const AppRun help = runApplication({u"--help"_s}, withoutDisplay);
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.contains("--catalogue <FOLDER>")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("QUARVEL_PASSPHRASE"));

    const AppRun version = runApplication({u"--version"_s}, withoutDisplay);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "quarvel-templates " QUARVEL_VERSION "\n");
}

// The program finds its translations in its resources and speaks the
// user's language, with no display; English to a user who puts English
// before another language.
TEST_F(ApplicationCommandLine, SpeaksTheUsersLanguage)
{
    const struct
    {
        const char *language;
        const char *lang;
        QByteArray description;
    } cases[] = {
        {"fr", "fr_FR.UTF-8", "Trouve, prévisualise et remplit des modèles"},
        {"es", "es_ES.UTF-8", "Busca, muestra y rellena plantillas"},
        {"zh_CN", "zh_CN.UTF-8", "查找、预览和填写商务文档模板"},
        {"en:fr", "fr_FR.UTF-8", "Finds, previews and fills business-document templates"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.language);
        const AppRun help = runApplication({u"--help"_s}, [&](QProcessEnvironment &environment) {
            withoutDisplay(environment);
            environment.remove(u"LC_ALL"_s);
            environment.remove(u"LC_MESSAGES"_s);
            environment.insert(u"LANGUAGE"_s, QString::fromLatin1(row.language));
            environment.insert(u"LANG"_s, QString::fromLatin1(row.lang));
        });
        EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
        EXPECT_TRUE(help.out.contains(row.description)) << help.out.toStdString();
    }
}

TEST_F(ApplicationCommandLine, RefusesWhatItCannotUseWithAReason)
{
    const struct
    {
        const char *name;
        QStringList arguments;
        QByteArray message;
    } cases[] = {
        {"unknown option", {u"--no-such-option"_s}, "Unknown option 'no-such-option'"},
        {"a folder that is not there",
         {u"--catalogue"_s, home.filePath(u"missing"_s)},
         "quarvel-templates: " + home.filePath(u"missing"_s).toUtf8() + ": no such folder"},
        {"an argument", {u"letter.docx"_s}, "unexpected argument: letter.docx"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const AppRun run = runApplication(row.arguments, withoutDisplay);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(row.message)) << run.err.toStdString();
    }
}

// Started on an X server with no sound server and no session bus, as a
// bare X session is, it shows the catalogue and writes nothing to stderr.
TEST_F(ApplicationCommandLine, StartsOnABareXServerWithoutAWordOnStderr)
{
    sealTemplate(u"letter.qvd"_s, "Dear [CLIENT NAME],\nyours, [YOUR NAME]\n", u"letter.txt"_s, 2,
                 u"Business Letters"_s, u"letter thanks"_s);
    const QString picture = home.filePath(u"window.png"_s);
    const AppRun run = runApplication(
        {u"--catalogue"_s, templates, u"--search"_s, u"letter"_s, u"--screenshot"_s, picture},
        [](QProcessEnvironment &environment) {
            // No session bus. (Unset, libdbus would try to start one for the
            // display with dbus-launch, fail, and leak what it read, which
            // LeakSanitizer reports in the asan build.)
            environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"disabled:"_s);
            environment.remove(u"PULSE_SERVER"_s);
        });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QByteArray());

    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 800);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 10);
}

// The desktop entry and the AppStream metadata pass the desktop's own checks.
TEST_F(ApplicationCommandLine, DesktopEntryAndMetadataAreValid)
{
    const QDir data(QStringLiteral(QUARVEL_TEMPLATES_DATA));
    const struct
    {
        QString program;
        QStringList arguments;
    } checkers[] = {
        {u"desktop-file-validate"_s, {data.filePath(u"org.quarvel.Templates.desktop"_s)}},
        {u"appstreamcli"_s,
         {u"validate"_s, u"--no-net"_s, data.filePath(u"org.quarvel.Templates.metainfo.xml"_s)}},
    };
    for (const auto &checker : checkers) {
        SCOPED_TRACE(checker.program.toStdString());
        ASSERT_FALSE(QStandardPaths::findExecutable(checker.program).isEmpty())
            << "install desktop-file-utils and appstream (tools/install-dependencies --tests)";
        const TestSupport::ProcessResult result =
            TestSupport::run(checker.program, checker.arguments);
        EXPECT_EQ(result.exitCode, 0) << result.out.toStdString() << result.err.toStdString();
        // desktop-file-validate prints only what is wrong, hints included.
        if (checker.program == u"desktop-file-validate"_s)
            EXPECT_EQ(result.out, QByteArray());
    }
}
