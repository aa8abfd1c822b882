// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "MainWindow.h"
#include "Session.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    Session session;
    MainWindow window(session);
    window.show();
    return application.exec();
}
