// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include "TestSupport.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// How one run of the tool differs from the usual one.
struct CliRun
{
    std::optional<QString> passphrase;       // QUARVEL_PASSPHRASE, unset without one
    QString language = QStringLiteral("en"); // LANGUAGE: the display language
    QByteArray input;                        // standard input
};

// Starts the quarvel tool as a user would, in an environment of its own: a
// temporary home folder, so that nothing touches the real one; no passphrase
// unless the run brings one; the C locale with UTF-8; and no display, which no
// command needs. Tests pass stores() so that /Library is not read either.
class Cli : public ::testing::Test
{
protected:
    Cli() { QDir().mkpath(home()); }

    QString path(const QString &name) const { return m_folder.filePath(name); }
    QString home() const { return path(QStringLiteral("home")); }
    QString userStore() const { return path(QStringLiteral("user.plist")); }
    QString systemStore() const { return path(QStringLiteral("system.plist")); }
    QStringList stores() const
    {
        return {QStringLiteral("--user-store"), userStore(), QStringLiteral("--system-store"),
                systemStore()};
    }

    TestSupport::ProcessResult quarvel(const QStringList &arguments, const CliRun &run) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name :
             {"QUARVEL_PASSPHRASE", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG",
              "LC_MESSAGES", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("HOME"), home());
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("LANGUAGE"), run.language);
        if (run.passphrase)
            environment.insert(QStringLiteral("QUARVEL_PASSPHRASE"), *run.passphrase);
        return TestSupport::run(QStringLiteral(QUARVEL_TOOL), arguments, run.input, environment);
    }

    // `language` is the LANGUAGE variable: the display language of the run.
    TestSupport::ProcessResult quarvel(const QStringList &arguments,
                                       const QString &language = QStringLiteral("en"),
                                       const QByteArray &input = QByteArray()) const
    {
        return quarvel(arguments, CliRun{std::nullopt, language, input});
    }

    QTemporaryDir m_folder;
};
