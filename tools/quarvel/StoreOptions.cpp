#include "StoreOptions.h"

#include <Quarvel/PManager.h>

#include <QDir>
#include <QFileInfo>

namespace StoreOptions {

namespace {

QCommandLineOption userOption()
{
    return QCommandLineOption(
        QStringLiteral("user-store"),
        QStringLiteral("The per-user store (default %1).").arg(PManager::defaultUserStorePath()),
        QStringLiteral("PATH"));
}

QCommandLineOption systemOption()
{
    return QCommandLineOption(QStringLiteral("system-store"),
                              QStringLiteral("The machine-wide store (default %1).")
                                  .arg(PManager::defaultSystemStorePath()),
                              QStringLiteral("PATH"));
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
            QStringLiteral("%1: not a readable property-list store; its values are not used")
                .arg(path));
    };
    if (prefs.isUserStoreUnreadable())
        warn(prefs.userStorePath());
    if (prefs.isSystemStoreUnreadable())
        warn(prefs.systemStorePath());
    return warnings;
}

} // namespace StoreOptions
