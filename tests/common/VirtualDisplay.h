// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

// A real X server for one test: Xvfb, on a display number it picks itself
// among the free ones and reports on its standard output. It ends with the
// object.
class VirtualDisplay
{
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;
    ~VirtualDisplay() { stop(); }

    static QString program() { return QStandardPaths::findExecutable(u"Xvfb"_s); }

    // The DISPLAY value (":N"), or a null text when the server did not start.
    // `screen` is the size and depth of screen 0; `moreArguments` are added
    // to the server's command line.
    QString start(const QString &screen = u"1024x768x24"_s,
                  const QStringList &moreArguments = QStringList())
    {
        m_server.start(program(), QStringList{u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, screen,
                                              u"-nolisten"_s, u"tcp"_s} +
                                      moreArguments);
        if (!m_server.waitForStarted(10000))
            return QString();
        QByteArray output;
        while (!output.contains('\n') && m_server.waitForReadyRead(10000))
            output += m_server.readAllStandardOutput();
        bool isNumber = false;
        const int display = output.trimmed().toInt(&isNumber);
        return isNumber ? u":%1"_s.arg(display) : QString();
    }

    // What the server said on its standard error, to explain a failure.
    QByteArray errors() { return m_server.readAllStandardError(); }

    void stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(5000);
    }

private:
    QProcess m_server;
};
