// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A D-Bus message bus of the test's own (dbus-daemon on a socket in a
// temporary folder), so that services can be started and asked without
// touching the machine's buses. Any user may connect and own any name.
class PrivateBus
{
public:
    // On any failure the constructor leaves the address empty and puts the reason in problem();
    // callers check isRunning() before using the bus.
    PrivateBus()
    {
        // The folder is opened to group and others so that programs running as another user can
        // reach the socket inside it.
        QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner | QFile::ReadOther |
                                                   QFile::ExeOther | QFile::ReadGroup |
                                                   QFile::ExeGroup);
        const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
        // The policy lets every user connect, own any name, send anywhere and eavesdrop; EXTERNAL
        // authentication takes the peer's credentials from the unix socket.
        TestSupport::writeAll(
            config,
            QStringLiteral(
                "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig>\n"
                "  <type>session</type>\n"
                "  <listen>unix:path=%1</listen>\n"
                "  <auth>EXTERNAL</auth>\n"
                "  <policy context=\"default\">\n"
                "    <allow user=\"*\"/>\n"
                "    <allow own=\"*\"/>\n"
                "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                "    <allow eavesdrop=\"true\"/>\n"
                "  </policy>\n"
                "</busconfig>\n")
                .arg(m_folder.filePath(QStringLiteral("socket")))
                .toUtf8());
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        // --nofork keeps the daemon as the child that kill() stops, and --print-address makes it
        // write the bus address as its first line on standard output.
        m_daemon.setArguments({QStringLiteral("--config-file=") + config,
                               QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // Standard error is kept separate so it cannot mix into the address line; it is read only
        // to explain a missing address.
        m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
        m_daemon.start();
        if (!m_daemon.waitForStarted(5000)) {
            m_problem = QStringLiteral("dbus-daemon cannot be started (not installed?)");
            return;
        }
        // Waits until a whole line is there, giving up when five seconds pass without new output.
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        if (m_address.isEmpty())
            m_problem = QStringLiteral("dbus-daemon gave no address: ") +
                        QString::fromUtf8(m_daemon.readAllStandardError());
    }

    // The daemon is stopped here, before the members are destroyed, so it is gone by the time the
    // temporary folder holding its socket is removed.
    ~PrivateBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    // Running only means an address was read.
    bool isRunning() const { return !m_address.isEmpty(); }
    QString problem() const { return m_problem; }
    QString address() const { return m_address; }

private:
    // Declared first, so it is destroyed last, after the process.
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QString m_problem;
};
