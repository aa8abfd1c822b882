// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/System.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

// A program without a QGuiApplication has no window to be active.
TEST(IsAppActive, FalseWithoutAGuiApplication)
{
    EXPECT_FALSE(System::isAppActive());
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
