// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include "ScopedEnvironment.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QVariant>

#include <csignal>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

// Lets GoogleTest show script results (texts and nested lists) as JSON.
inline void PrintTo(const QVariant &value, std::ostream *out)
{
    *out << QJsonDocument::fromVariant(QVariantList{value})
                .toJson(QJsonDocument::Compact)
                .toStdString();
}

// Helpers for the tests of scripts, mail and quitting applications.
namespace ScriptSupport {

using namespace Qt::StringLiterals;

using TestSupport::ScopedEnvironment;

inline bool writeProgram(const QString &path, const QByteArray &text)
{
    return TestSupport::writeAll(path, text) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A shell program at `path` that writes its arguments to `record`, each
// followed by a NUL byte, and exits with `status`.
inline bool writeArgumentRecorder(const QString &path, const QString &record, int status = 0)
{
    return writeProgram(path, "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + QFile::encodeName(record) +
                                  "'\nexit " + QByteArray::number(status) + "\n");
}

// The arguments a recorder received, or nothing when it never ran.
inline std::optional<QStringList> recordedArguments(const QString &record)
{
    if (!QFile::exists(record))
        return std::nullopt;
    QList<QByteArray> items = TestSupport::readAll(record).split('\0');
    items.removeLast(); // after the last NUL
    QStringList arguments;
    for (const QByteArray &item : items)
        arguments.append(QString::fromUtf8(item));
    return arguments;
}

// A program name of this run's own (the kernel keeps 15 bytes of a process
// name, so it stays shorter), so that tests running side by side never
// touch each other's processes.
inline QString uniqueProgramName(const QString &prefix)
{
    return prefix + QString::number(QRandomGenerator::global()->bounded(0x100000, 0xFFFFFF), 16);
}

// A copy of sleep(1) called `name` in `folder`: its processes carry that name.
inline QString copySleep(const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    QFile::copy(u"/bin/sleep"_s, path);
    return path;
}

// The child processes a test starts, killed (if still there) when it goes.
class Children
{
public:
    Children() = default;
    Children(const Children &) = delete;
    Children &operator=(const Children &) = delete;
    ~Children()
    {
        for (const auto &child : m_children) {
            if (child->state() != QProcess::NotRunning) {
                child->kill();
                child->waitForFinished();
            }
        }
    }

    // Starts `program`; the child ignores SIGTERM when asked to.
    QProcess &start(const QString &program, const QStringList &arguments,
                    bool ignoreTerminate = false)
    {
        auto &process = *m_children.emplace_back(std::make_unique<QProcess>());
        if (ignoreTerminate)
            process.setChildProcessModifier([] { ::signal(SIGTERM, SIG_IGN); });
        process.start(program, arguments);
        process.waitForStarted();
        return process;
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_children;
};

// An application of the test's own: a copy of sleep(1) under a name of this
// run, and the processes of it that the test starts.
class TestApplication
{
public:
    explicit TestApplication(const QString &prefix)
        : m_name(uniqueProgramName(prefix)), m_program(copySleep(m_folder.path(), m_name))
    {}

    QString name() const { return m_name; }
    QString program() const { return m_program; }

    // A process of it that runs until it is ended; it ignores SIGTERM when
    // asked to.
    QProcess &start(bool ignoreTerminate = false)
    {
        return m_children.start(m_program, {u"600"_s}, ignoreTerminate);
    }

private:
    QTemporaryDir m_folder;
    QString m_name;
    QString m_program;
    Children m_children;
};

// Whether `process` ended because of SIGTERM (waiting for it a while).
inline bool endedByTerminate(QProcess &process)
{
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::CrashExit &&
           process.exitCode() == SIGTERM;
}

} // namespace ScriptSupport
