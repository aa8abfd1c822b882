// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

class QDBusConnection;

// How long ago the user's last input was, for System::isUserIdle().
namespace IdleTime {

// Seconds since the last input, or nothing when the source cannot tell.
using Source = std::function<std::optional<double>()>;

// From the current source: the one set with setSource(), else the first of
// the X server of DISPLAY and the session bus that answers.
std::optional<double> secondsSinceLastInput();

// Replaces the source (tests use fixed times); an empty one restores the
// automatic choice.
void setSource(Source source);

// The X server `display`, through the MIT-SCREEN-SAVER extension (libXss,
// loaded when first needed).
std::optional<double> fromX11(const QByteArray &display);

// org.freedesktop.ScreenSaver's GetSessionIdleTime, else GNOME's
// org.gnome.Mutter.IdleMonitor, on `bus`.
std::optional<double> fromSessionBus(const QDBusConnection &bus);

} // namespace IdleTime
