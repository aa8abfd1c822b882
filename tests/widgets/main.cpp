// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

// Fonts, text measurement and the controls need a QApplication (the test preset runs it
// on the offscreen platform).
int main(int argc, char **argv)
{
    // Without a display (say, a test binary run by hand over ssh) use the
    // offscreen platform rather than abort.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The controls speak the application's language; the tests expect
    // English unless they choose another.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
