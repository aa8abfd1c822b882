// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "TemplatesTestSupport.h"

#include "MainWindow.h"
#include "Session.h"

using MainWindowTest = TemplatesTest;

TEST_F(MainWindowTest, Opens)
{
    Session session;
    MainWindow window(session);
    window.show();
}
