// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include "TestSupport.h"

#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

// Runs a Python script with the interpreter found at configure time: python3's
// plistlib is the independent reader and writer of property lists in tests.
namespace PythonSupport {

inline TestSupport::ProcessResult runPython(const QString &script,
                                            const QStringList &arguments = {})
{
    return TestSupport::run(QStringLiteral(QUARVEL_TEST_PYTHON),
                            QStringList{u"-c"_s, script} + arguments);
}

} // namespace PythonSupport
