// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "VirtualDisplay.h"
#include "WidgetPrinters.h"
#include "WidgetTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct GalleryRun
{
    int exitCode = -1;
    QByteArray standardError;
};

// Runs the gallery on `display` (an X server, or the offscreen platform when
// null) and waits for it.
GalleryRun runGallery(const QStringList &arguments, const QString &display = QString())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A session's own folder, as a desktop session has (0700), and without a
    // sound server in it.
    const QTemporaryDir runtime;
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    if (display.isNull()) {
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    } else {
        environment.insert(u"DISPLAY"_s, display);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    }
    environment.remove(u"WAYLAND_DISPLAY"_s);
    // The test's X server comes without a session bus. Without this, libdbus
    // tries to start one for the display (dbus-launch --autolaunch), fails,
    // and leaks what it read, which LeakSanitizer reports in the asan build.
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"disabled:"_s);
    QProcess gallery;
    gallery.setProcessEnvironment(environment);
    gallery.start(QStringLiteral(QUARVEL_GALLERY), arguments);
    GalleryRun run;
    if (!gallery.waitForFinished(60000) || gallery.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = gallery.exitCode();
    run.standardError = gallery.readAllStandardError();
    return run;
}

class GalleryOnXServer : public testing::Test
{
protected:
    void SetUp() override
    {
        if (VirtualDisplay::program().isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        display = server.start();
        ASSERT_FALSE(display.isNull()) << "Xvfb did not start";
        ASSERT_TRUE(folder.isValid());
    }

    VirtualDisplay server;
    QString display;
    QTemporaryDir folder;
};

} // namespace

// Xvfb has no audio device: the padlock's sounds are silence, and nothing is
// written to stderr, by the gallery or by Qt Multimedia.
TEST_F(GalleryOnXServer, ScreenshotIsNotBlankAndStderrStaysClean)
{
    const QString picture = folder.filePath(u"gallery.png"_s);
    const GalleryRun run = runGallery({u"--example"_s, u"--screenshot"_s, picture}, display);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(run.standardError, QByteArray());

    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 400);
    EXPECT_GE(image.height(), 300);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 2; ++y) {
        for (int x = 0; x < image.width() && colours.size() < 2; ++x)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 1);
}

// Each control in its states; the padlock is unlocked and locked for real,
// with its sounds, so this also shows that sounds without an audio device
// make no noise on stderr.
TEST_F(GalleryOnXServer, ScreenshotsShowEachControlInItsStates)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "unlocking the padlock needs root here (no polkit agent in the test)";
    const QString pictures = folder.filePath(u"shots"_s);
    const GalleryRun run = runGallery({u"--screenshots"_s, pictures}, display);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(run.standardError, QByteArray());

    const auto picture = [&](const QString &name) {
        return QImage(QDir(pictures).filePath(name + u".png"_s));
    };
    for (const QString &name :
         {u"gallery"_s, u"drawer-open"_s, u"link-not-visited"_s, u"link-visited"_s, u"legend"_s,
          u"padlock-locked"_s, u"padlock-unlocked"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(picture(name).isNull());
    }
    const QColor blue(0x00, 0x00, 0xFF);
    const QColor brown(0x99, 0x66, 0x33);
    const QColor red(0xFF, 0x00, 0x00);
    EXPECT_TRUE(WidgetTestSupport::hasColour(picture(u"link-not-visited"_s), blue));
    EXPECT_FALSE(WidgetTestSupport::hasColour(picture(u"link-not-visited"_s), brown));
    EXPECT_TRUE(WidgetTestSupport::hasColour(picture(u"link-visited"_s), brown));
    // The wrong e-mail address is red while the drawer shows, and only then.
    EXPECT_TRUE(WidgetTestSupport::hasColour(picture(u"drawer-open"_s), red));
    EXPECT_FALSE(WidgetTestSupport::hasColour(picture(u"gallery"_s), red));
    EXPECT_NE(picture(u"drawer-open"_s), picture(u"gallery"_s));
    EXPECT_NE(picture(u"padlock-unlocked"_s), picture(u"padlock-locked"_s));
}

TEST(Gallery, AnswersItsCommandLineAsAToolShould)
{
    const GalleryRun help = runGallery({u"--help"_s});
    EXPECT_EQ(help.exitCode, 0);

    // --help and --version with no display at all (no platform named, no X
    // server, no Wayland): answered, not Qt's "could not connect" abort.
    for (const QString &option : {u"--help"_s, u"--version"_s}) {
        SCOPED_TRACE(option.toStdString());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
            environment.remove(name);
        QProcess gallery;
        gallery.setProcessEnvironment(environment);
        gallery.start(QStringLiteral(QUARVEL_GALLERY), {option});
        ASSERT_TRUE(gallery.waitForFinished(30000));
        EXPECT_EQ(gallery.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(gallery.exitCode(), 0);
        const QByteArray out = gallery.readAllStandardOutput();
        EXPECT_TRUE(out.contains(option == u"--help"_s ? "--screenshots" : "quarvel-gallery "))
            << out.constData();
        EXPECT_TRUE(gallery.readAllStandardError().isEmpty());
    }

    struct Case
    {
        const char *name;
        QStringList arguments;
        QByteArray message;
    };
    const QList<Case> cases = {
        {"unknown option", {u"--colour"_s}, "quarvel-gallery: unknown option 'colour'\n"},
        {"missing value",
         {u"--screenshots"_s},
         "quarvel-gallery: missing value after '--screenshots'\n"},
        {"stray argument", {u"extra"_s}, "quarvel-gallery: unexpected argument: extra\n"},
        {"two kinds of pictures",
         {u"--screenshot"_s, u"a.png"_s, u"--screenshots"_s, u"shots"_s},
         "quarvel-gallery: --screenshot and --screenshots cannot be used together\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const GalleryRun run = runGallery(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.standardError, c.message);
    }
}

// A picture that cannot be written is a failure, told in one line.
TEST_F(GalleryOnXServer, APictureThatCannotBeWrittenFails)
{
    const GalleryRun shot = runGallery({u"--screenshot"_s, u"/proc/gallery.png"_s}, display);
    EXPECT_EQ(shot.exitCode, 1);
    EXPECT_EQ(shot.standardError, "quarvel-gallery: cannot write /proc/gallery.png\n");
    const GalleryRun shots = runGallery({u"--screenshots"_s, u"/proc/shots"_s}, display);
    EXPECT_EQ(shots.exitCode, 1);
    EXPECT_EQ(shots.standardError, "quarvel-gallery: cannot make the folder /proc/shots\n");
}

// The files that install the gallery as a desktop application pass the
// desktop's own checkers, and name one another consistently.
TEST(GalleryInstallFiles, PassTheDesktopsCheckers)
{
    const QDir data(QStringLiteral(QUARVEL_GALLERY_DATA));
    const QString id = u"org.quarvel.Gallery"_s;
    ASSERT_TRUE(data.exists(id + u".svg"_s));
    const auto read = [&](const QString &name) {
        QFile file(data.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const QStringList entry = read(id + u".desktop"_s).split(u'\n');
    EXPECT_TRUE(entry.contains(u"Icon="_s + id));
    EXPECT_TRUE(entry.contains(u"Exec=quarvel-gallery"_s));
    const QString metainfo = read(id + u".metainfo.xml"_s);
    EXPECT_TRUE(metainfo.contains(u"<id>"_s + id + u"</id>"_s));
    EXPECT_TRUE(metainfo.contains(u"<launchable type=\"desktop-id\">"_s + id + u".desktop<"_s));
    EXPECT_TRUE(metainfo.contains(u"<binary>quarvel-gallery</binary>"_s));

    struct Checker
    {
        QString program;
        QStringList arguments;
    };
    const QList<Checker> checkers = {
        {u"desktop-file-validate"_s, {data.filePath(id + u".desktop"_s)}},
        {u"appstreamcli"_s, {u"validate"_s, u"--no-net"_s, data.filePath(id + u".metainfo.xml"_s)}},
    };
    int ran = 0;
    for (const Checker &checker : checkers) {
        SCOPED_TRACE(checker.program.toStdString());
        const QString program = QStandardPaths::findExecutable(checker.program);
        if (program.isEmpty())
            continue;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, checker.arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        const QByteArray output = process.readAll();
        EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
        // desktop-file-validate prints only what is wrong, hints included.
        if (checker.program == u"desktop-file-validate"_s)
            EXPECT_EQ(output, QByteArray()) << output.toStdString();
        ++ran;
    }
    if (ran < checkers.size())
        GTEST_SKIP() << "desktop-file-validate or appstreamcli is not installed "
                        "(desktop-file-utils, appstream)";
}
