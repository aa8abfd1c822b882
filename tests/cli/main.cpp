// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <QCoreApplication>

#include <gtest/gtest.h>

// The loopback HTTP server that the download command fetches from starts on
// its own thread, through the event loop: it needs an application object.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
