// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "StoreOptions.h"

#include <Quarvel/PManager.h>

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace StoreOptions {

namespace {

QCommandLineOption userOption()
{
    return QCommandLineOption(
        u"user-store"_s,
        u"The per-user store (default %1)."_s.arg(PManager::defaultUserStorePath()), u"PATH"_s);
}

QCommandLineOption systemOption()
{
    return QCommandLineOption(
        u"system-store"_s,
        u"The machine-wide store (default %1)."_s.arg(PManager::defaultSystemStorePath()),
        u"PATH"_s);
}

} // namespace

void addOptions(QCommandLineParser &parser)
{
    parser.addOption(userOption());
    parser.addOption(systemOption());
}

QString userStore(const QCommandLineParser &parser)
{
    return parser.isSet(userOption()) ? parser.value(userOption())
                                      : PManager::defaultUserStorePath();
}

QString systemStore(const QCommandLineParser &parser)
{
    return parser.isSet(systemOption()) ? parser.value(systemOption())
                                        : PManager::defaultSystemStorePath();
}

QStringList unreadableWarnings(const PManager &prefs)
{
    QStringList warnings;
    const auto warn = [&](QString path) {
        if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
            path = QDir::homePath() + path.mid(1);
        warnings.append(
            u"%1: not a readable property-list store; its values are not used"_s.arg(path));
    };
    if (prefs.isUserStoreUnreadable())
        warn(prefs.userStorePath());
    if (prefs.isSystemStoreUnreadable())
        warn(prefs.systemStorePath());
    return warnings;
}

} // namespace StoreOptions
