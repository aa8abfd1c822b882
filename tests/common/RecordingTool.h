// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

// A stand-in program made by a test: a shell script that records how it was
// run (its arguments, user id and folder) and exits with a chosen status.
// Tests start it where the library would start a real tool.
class RecordingTool
{
public:
    // Writes the script `name` into `folder`. `before` is shell text run
    // first (to look at the file system at the moment the tool starts).
    RecordingTool(const QString &folder, const QString &name, int exitStatus = 0,
                  const QString &before = QString())
        : m_path(QDir(folder).filePath(name)), m_record(m_path + u".record"_s)
    {
        // The record appears whole (renamed into place), so a test that
        // does not wait for the tool can poll for it.
        const QString script = u"#!/bin/sh\n"
                               "%1\n"
                               "{ id -u; pwd; printf '%s\\n' \"$#\"; "
                               "for argument in \"$@\"; do printf '%s\\n' "
                               "\"$argument\"; done; } > '%2.part'\n"
                               "mv '%2.part' '%2'\n"
                               "exit %3\n"_s.arg(before, m_record)
                                   .arg(exitStatus);
        TestSupport::writeAll(m_path, script.toUtf8());
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::ExeOther);
    }

    QString path() const { return m_path; }
    bool ran() const { return QFile::exists(m_record); }
    // Waits up to ten seconds for a run that nobody waits for.
    bool waitUntilRan() const
    {
        return TestSupport::waitUntil([this] { return ran(); }, std::chrono::seconds(10));
    }
    // The arguments of the last run (UTF-8), without the program name.
    QStringList arguments() const { return lines().mid(3); }
    QString userId() const { return lines().value(0); }
    QString folder() const { return lines().value(1); }
    void forget() const { QFile::remove(m_record); }

private:
    QStringList lines() const
    {
        QString text = QString::fromUtf8(TestSupport::readAll(m_record));
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return text.split(QLatin1Char('\n'));
    }

    QString m_path;
    QString m_record;
};
