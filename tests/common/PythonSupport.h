#pragma once

#include "TestSupport.h"

#include <QString>
#include <QStringList>

// Runs a Python script with the interpreter found at configure time: python3's
// plistlib is the independent reader and writer of property lists in tests.
namespace PythonSupport {

inline TestSupport::ProcessResult runPython(const QString &script,
                                            const QStringList &arguments = {})
{
    return TestSupport::run(QStringLiteral(QUARVEL_TEST_PYTHON),
                            QStringList{QStringLiteral("-c"), script} + arguments);
}

} // namespace PythonSupport
