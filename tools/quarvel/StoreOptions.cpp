#include "StoreOptions.h"

#include <Quarvel/PManager.h>
#include <Quarvel/PropertyList.h>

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

QString checkReadable(const QString &path)
{
    QString file = path;
    if (file == QLatin1String("~") || file.startsWith(QLatin1String("~/")))
        file = QDir::homePath() + file.mid(1);
    if (!QFileInfo::exists(file))
        return QString();
    if (PropertyList::readFile(file).typeId() == QMetaType::QVariantMap)
        return QString();
    return QStringLiteral("%1: not a readable property-list store; its values are not used")
        .arg(file);
}

} // namespace StoreOptions
