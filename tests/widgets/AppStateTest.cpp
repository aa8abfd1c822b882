// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/System.h>

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// The application is the active one while one of its windows is.
TEST(IsAppActive, FollowsTheActiveWindow)
{
    QWidget window;
    EXPECT_FALSE(System::isAppActive()) << "no window yet";
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(QTest::qWaitFor([] { return System::isAppActive(); }));
}
