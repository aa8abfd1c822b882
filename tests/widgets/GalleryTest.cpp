// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "WidgetPrinters.h"

#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A real X server for one test: Xvfb, on a display number it picks itself
// among the free ones and reports on its standard output.
class VirtualDisplay
{
public:
    ~VirtualDisplay()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(5000);
    }

    // The DISPLAY value, or a null text when the server did not start.
    QString start(const QString &program)
    {
        m_server.start(program, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1024x768x24"_s,
                                 u"-nolisten"_s, u"tcp"_s});
        if (!m_server.waitForStarted(10000))
            return QString();
        QByteArray output;
        while (!output.contains('\n') && m_server.waitForReadyRead(10000))
            output += m_server.readAllStandardOutput();
        bool isNumber = false;
        const int display = output.trimmed().toInt(&isNumber);
        return isNumber ? u":%1"_s.arg(display) : QString();
    }

private:
    QProcess m_server;
};

} // namespace

TEST(Gallery, ScreenshotUnderARealXServerIsNotBlank)
{
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay server;
    const QString display = server.start(xvfb);
    ASSERT_FALSE(display.isNull()) << "Xvfb did not start";

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath(u"gallery.png"_s);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, display);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    QProcess gallery;
    gallery.setProcessEnvironment(environment);
    gallery.start(QStringLiteral(QUARVEL_GALLERY), {u"--example"_s, u"--screenshot"_s, picture});
    ASSERT_TRUE(gallery.waitForFinished(60000));
    ASSERT_EQ(gallery.exitStatus(), QProcess::NormalExit)
        << gallery.readAllStandardError().toStdString();
    ASSERT_EQ(gallery.exitCode(), 0) << gallery.readAllStandardError().toStdString();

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
