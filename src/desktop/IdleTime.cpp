// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/IdleTime.h>

#include <Quarvel/private/DesktopLogging.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QMutex>

#include <dlfcn.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/Xlib.h>

using namespace Qt::StringLiterals;

namespace IdleTime {

namespace {

// An idle query must never hold its caller up for long.
constexpr int kBusTimeoutMs = 1000;

QMutex sourceMutex;
// An empty function means the automatic choice; read and written only under `sourceMutex`.
Source chosenSource;

// libX11 and libXss, opened on first use and kept: a program without a
// display never loads them, and one on Wayland may not have them at all.
struct ScreenSaverLibrary
{
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XDefaultRootWindow) defaultRootWindow = nullptr;
    decltype(&XFree) free = nullptr;
    decltype(&XScreenSaverQueryExtension) queryExtension = nullptr;
    decltype(&XScreenSaverAllocInfo) allocInfo = nullptr;
    decltype(&XScreenSaverQueryInfo) queryInfo = nullptr;

    // load() returns either a library with every pointer set or a default one, so one pointer
    // tells both.
    bool isLoaded() const { return queryInfo != nullptr; }

    static const ScreenSaverLibrary &instance()
    {
        // Loaded once by the first caller (a function-local static is initialized once even across
        // threads); a failed load is not tried again.
        static const ScreenSaverLibrary library = load();
        return library;
    }

private:
    template <typename Function>
    static bool resolve(void *handle, const char *name, Function &function)
    {
        // dlsym() gives a plain pointer; it is cast to the exact type of the Xlib function.
        function = reinterpret_cast<Function>(dlsym(handle, name));
        return function != nullptr;
    }

    static ScreenSaverLibrary load()
    {
        ScreenSaverLibrary library;
        void *x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        void *xss = dlopen("libXss.so.1", RTLD_LAZY | RTLD_LOCAL);
        // Both libraries are needed: without either, every pointer of the returned library stays
        // null.
        if (x11 == nullptr || xss == nullptr)
            return ScreenSaverLibrary();
        // The && chain stops at the first missing symbol, and any missing one discards the partly
        // filled library.
        const bool complete = resolve(x11, "XOpenDisplay", library.openDisplay) &&
                              resolve(x11, "XCloseDisplay", library.closeDisplay) &&
                              resolve(x11, "XDefaultRootWindow", library.defaultRootWindow) &&
                              resolve(x11, "XFree", library.free) &&
                              resolve(xss, "XScreenSaverQueryExtension", library.queryExtension) &&
                              resolve(xss, "XScreenSaverAllocInfo", library.allocInfo) &&
                              resolve(xss, "XScreenSaverQueryInfo", library.queryInfo);
        return complete ? library : ScreenSaverLibrary();
    }
};

// The first answer of `method` on `service` as a number, or nothing.
std::optional<qulonglong> askNumber(const QDBusConnection &bus, const QString &service,
                                    const QString &path, const QString &interface,
                                    const QString &method)
{
    // A blocking call: a missing service or one that does not answer within kBusTimeoutMs gives an
    // error reply, which is treated as no answer.
    const QDBusMessage reply =
        bus.call(QDBusMessage::createMethodCall(service, path, interface, method), QDBus::Block,
                 kBusTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = reply.arguments().first();
    // Only an unsigned 32- or 64-bit answer counts; any other type is treated as no answer.
    if (value.typeId() != QMetaType::UInt && value.typeId() != QMetaType::ULongLong)
        return std::nullopt;
    return value.toULongLong();
}

// Only a session bus that exists is asked: libdbus would otherwise try to
// start one of its own for the display.
bool hasSessionBus()
{
    // A bus address in the environment is taken as a session bus without checking it.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Else the usual socket: for XDG_RUNTIME_DIR "/run/user/1000" that is "/run/user/1000/bus".
    return !runtime.isEmpty() && QFileInfo::exists(runtime + u"/bus"_s);
}

std::optional<double> automatic()
{
    const QByteArray display = qgetenv("DISPLAY");
    // An X server that answers wins; the session bus is asked only when there is no DISPLAY or the
    // X query gives nothing.
    if (!display.isEmpty()) {
        if (const std::optional<double> seconds = fromX11(display))
            return seconds;
    }
    if (hasSessionBus())
        return fromSessionBus(QDBusConnection::sessionBus());
    return std::nullopt;
}

} // namespace

std::optional<double> secondsSinceLastInput()
{
    Source source;
    {
        const QMutexLocker locker(&sourceMutex);
        source = chosenSource;
    }
    // The source is called after the lock is released, so a slow source holds no other caller up
    // and may itself call setSource().
    return source ? source() : automatic();
}

void setSource(Source source)
{
    const QMutexLocker locker(&sourceMutex);
    chosenSource = std::move(source);
}

std::optional<double> fromX11(const QByteArray &display)
{
    const ScreenSaverLibrary &x = ScreenSaverLibrary::instance();
    if (!x.isLoaded() || display.isEmpty())
        return std::nullopt;
    // Each query opens its own connection and closes it below, on every path once it is open.
    Display *connection = x.openDisplay(display.constData());
    if (connection == nullptr)
        return std::nullopt;
    std::optional<double> seconds;
    int eventBase = 0;
    int errorBase = 0;
    if (x.queryExtension(connection, &eventBase, &errorBase)) {
        XScreenSaverInfo *info = x.allocInfo();
        if (info != nullptr) {
            // A zero status means the server could not fill `info`, and `seconds` stays empty.
            if (x.queryInfo(connection, x.defaultRootWindow(connection), info) != 0)
                seconds = double(info->idle) / 1000.0;
            x.free(info);
        }
    }
    x.closeDisplay(connection);
    if (!seconds)
        qCDebug(lcDesktop) << "the X server has no MIT-SCREEN-SAVER extension";
    return seconds;
}

std::optional<double> fromSessionBus(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return std::nullopt;
    // Both answer in milliseconds (KDE's screen saver among them, whatever
    // the interface's old text says).
    std::optional<qulonglong> milliseconds =
        askNumber(bus, u"org.freedesktop.ScreenSaver"_s, u"/org/freedesktop/ScreenSaver"_s,
                  u"org.freedesktop.ScreenSaver"_s, u"GetSessionIdleTime"_s);
    // GNOME's monitor is asked only when the first service gives no number.
    if (!milliseconds)
        milliseconds = askNumber(bus, u"org.gnome.Mutter.IdleMonitor"_s,
                                 u"/org/gnome/Mutter/IdleMonitor/Core"_s,
                                 u"org.gnome.Mutter.IdleMonitor"_s, u"GetIdletime"_s);
    if (!milliseconds)
        return std::nullopt;
    // For example 120000 milliseconds gives 120.0 seconds.
    return double(*milliseconds) / 1000.0;
}

} // namespace IdleTime
