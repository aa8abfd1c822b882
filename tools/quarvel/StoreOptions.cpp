// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "StoreOptions.h"

#include <Quarvel/PManager.h>

#include <QDir>
#include <QFileInfo>

#include <utility>

using namespace Qt::StringLiterals;

namespace StoreOptions {

namespace {

// A new option is built on each call; QCommandLineParser looks options up by their first name, so
// the fresh copies used in userStore and systemStore find the option that addOptions registered.
QCommandLineOption userOption()
{
    // The help text shows the default path that PManager reports.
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

// The file a store path names; PManager reads a leading "~" as the home folder.
QString expandedPath(const QString &path)
{
    // Only "~" by itself or "~/…" is expanded: "~/prefs" becomes the home path plus "/prefs",
    // while "~other/prefs" is left as it is.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

} // namespace

// This must run on the parser before userStore, systemStore or missingGivenStore query it.
void addOptions(QCommandLineParser &parser)
{
    parser.addOption(userOption());
    parser.addOption(systemOption());
}

QString userStore(const QCommandLineParser &parser)
{
    // The given path is returned unexpanded; PManager handles a leading "~" itself.
    return parser.isSet(userOption()) ? parser.value(userOption())
                                      : PManager::defaultUserStorePath();
}

QString systemStore(const QCommandLineParser &parser)
{
    return parser.isSet(systemOption()) ? parser.value(systemOption())
                                        : PManager::defaultSystemStorePath();
}

QString missingGivenStore(const QCommandLineParser &parser, Creates creates)
{
    // Each option is paired with whether the command creates that store: Nothing creates neither,
    // BothStores creates both, and any other value creates only the user store.
    const std::pair<QCommandLineOption, bool> options[] = {
        {userOption(), creates != Creates::Nothing},
        {systemOption(), creates == Creates::BothStores},
    };
    for (const auto &[option, created] : options) {
        // A store that is absent is acceptable when it was not given on the command line or when
        // the command will create it.
        if (!parser.isSet(option) || created)
            continue;
        const QString path = expandedPath(parser.value(option));
        // The first missing store stops the loop, e.g. "/tmp/x: no such store (given with
        // --user-store)"; an empty result means every given store exists.
        if (!QFileInfo::exists(path))
            return u"%1: no such store (given with --%2)"_s.arg(path, option.names().constFirst());
    }
    return QString();
}

QStringList unreadableWarnings(const PManager &prefs)
{
    // Returns an empty list when both stores could be read.
    if (!prefs.isUserStoreUnreadable() && !prefs.isSystemStoreUnreadable())
        return {};
    // PManager names each file it could not read, and why.
    const bool both = prefs.isUserStoreUnreadable() && prefs.isSystemStoreUnreadable();
    // One line: PManager's own text, then "its" or "their values are not used" depending on
    // whether one or both stores failed.
    return {u"%1; %2 not used"_s.arg(prefs.errorString(),
                                     both ? u"their values are"_s : u"its values are"_s)};
}

} // namespace StoreOptions
