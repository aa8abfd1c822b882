// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include "TestSupport.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

// How one run of the tool differs from the usual one.
struct CliRun
{
    std::optional<QString> passphrase; // QUARVEL_PASSPHRASE, unset without one
    QString language = u"en"_s;        // LANGUAGE: the display language
    QByteArray input;                  // standard input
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
    QString home() const { return path(u"home"_s); }
    QString userStore() const { return path(u"user.plist"_s); }
    QString systemStore() const { return path(u"system.plist"_s); }
    QStringList stores() const
    {
        return {u"--user-store"_s, userStore(), u"--system-store"_s, systemStore()};
    }

    // The environment of a run (see the class's comment).
    QProcessEnvironment environment(const CliRun &run = CliRun()) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name :
             {"QUARVEL_PASSPHRASE", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG",
              "LC_MESSAGES", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            environment.remove(QLatin1String(name));
        environment.insert(u"HOME"_s, home());
        environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        environment.insert(u"LANGUAGE"_s, run.language);
        if (run.passphrase)
            environment.insert(u"QUARVEL_PASSPHRASE"_s, *run.passphrase);
        return environment;
    }

    TestSupport::ProcessResult quarvel(const QStringList &arguments, const CliRun &run) const
    {
        return TestSupport::run(QStringLiteral(QUARVEL_TOOL), arguments, run.input,
                                environment(run));
    }

    // `language` is the LANGUAGE variable: the display language of the run.
    TestSupport::ProcessResult quarvel(const QStringList &arguments,
                                       const QString &language = u"en"_s,
                                       const QByteArray &input = QByteArray()) const
    {
        return quarvel(arguments, CliRun{std::nullopt, language, input});
    }

    QTemporaryDir m_folder;
};
