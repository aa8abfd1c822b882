// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/System.h>

#include <QGuiApplication>

bool System::isAppActive()
{
    // Qt knows whether one of this application's windows is the active one,
    // on X11 and Wayland alike.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return false;
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}
