#pragma once

#include "TestSupport.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs the quarvel tool with a temporary home folder and stores of its own:
// nothing touches the real home folder or /Library.
class Cli : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_folder.filePath(name); }
    QString userStore() const { return path(QStringLiteral("user.plist")); }
    QString systemStore() const { return path(QStringLiteral("system.plist")); }
    QStringList stores() const
    {
        return {QStringLiteral("--user-store"), userStore(), QStringLiteral("--system-store"),
                systemStore()};
    }

    // `language` is the LANGUAGE variable: the display language of the run.
    TestSupport::ProcessResult quarvel(const QStringList &arguments,
                                       const QString &language = QStringLiteral("en"),
                                       const QByteArray &input = QByteArray()) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        environment.insert(QStringLiteral("LANGUAGE"), language);
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.remove(QStringLiteral("QUARVEL_PASSPHRASE"));
        return TestSupport::run(QStringLiteral(QUARVEL_TOOL), arguments, input, environment);
    }

    QTemporaryDir m_folder;
};
