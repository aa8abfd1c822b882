// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "HomePath.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace HomePath {

// Only "~" alone or a path starting "~/" is expanded; "~other/x" comes back unchanged.
QString expand(const QString &path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    // mid(1) keeps the slash: "~/a" becomes the home folder followed by "/a".
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

QString abbreviate(const QString &path)
{
    const QString home = QDir::homePath();
    // With home at "/" every absolute path would match, so nothing is abbreviated.
    if (home.isEmpty() || home == QLatin1String("/") || path.isNull())
        return path;
    if (path == home)
        return u"~"_s;
    // The added slash keeps "/home/ux" from matching the home folder "/home/u".
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

} // namespace HomePath
