// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/LibraryPrograms.h>

#include <Quarvel/Bundle.h>

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace LibraryPrograms {

QString folder()
{
    // The resources' folder is found from the library's real path; the
    // programs' folder is at a fixed place from it.
    const Bundle library = Bundle::library();
    if (!library.isValid())
        return QString();
    return QDir::cleanPath(library.path() + u"/"_s + QStringLiteral(QUARVEL_DATA_TO_LIBEXEC));
}

QString path(const QString &name)
{
    const QString programs = folder();
    if (programs.isNull())
        return QString();
    const QFileInfo program(programs + u"/"_s + name);
    return program.isFile() && program.isExecutable() ? program.filePath() : QString();
}

} // namespace LibraryPrograms
