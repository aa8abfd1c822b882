// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/ExtractorLocation.h>

#include <Quarvel/private/LibraryPrograms.h>

#include <QFileInfo>
#include <QMutex>

using namespace Qt::StringLiterals;

namespace ExtractorLocation {

namespace {
QMutex mutex;
// Null until setPath() gives a program; read and written only under `mutex`, as setPath() and
// path() may run on different threads.
QString chosen;
} // namespace

QString path()
{
    QString program;
    {
        const QMutexLocker locker(&mutex);
        // Copied under the lock, so the file check below runs without holding it.
        program = chosen;
    }
    // Only a null text falls back to the library's program; an empty text set by a test fails the
    // check below and gives a null text.
    if (program.isNull())
        program = LibraryPrograms::path(u"unrar"_s);
    return QFileInfo(program).isExecutable() ? program : QString();
}

void setPath(const QString &program)
{
    const QMutexLocker locker(&mutex);
    chosen = program;
}

} // namespace ExtractorLocation
