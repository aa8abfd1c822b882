// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "VirtualDisplay.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

// The application's windows run on a real X server of the tests' own, as a
// person's would: Xvfb, started here before the QApplication. Without Xvfb
// the tests fail rather than skip: they are the application's only tests.
int main(int argc, char **argv)
{
    // A session's own folder (0700), as a desktop session has; Qt warns
    // without one.
    const QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // Listing the tests (which the build does) needs no X server.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--gtest_list_tests") == 0) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QApplication application(argc, argv);
            ::testing::InitGoogleTest(&argc, argv);
            return RUN_ALL_TESTS();
        }
    }
    VirtualDisplay server;
    const QString display = VirtualDisplay::program().isEmpty() ? QString() : server.start();
    if (display.isNull()) {
        std::fprintf(stderr, "Xvfb could not be started (install xvfb)\n");
        return 1;
    }
    qputenv("DISPLAY", display.toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    // No session bus in the tests' X session: libdbus would otherwise try to
    // start one for the display.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
