#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

// --user-store PATH and --system-store PATH, taken by every command that
// reads the preference stores; without them, the stores at their usual places.
namespace StoreOptions {

void addOptions(QCommandLineParser &parser);
QString userStore(const QCommandLineParser &parser);
QString systemStore(const QCommandLineParser &parser);

// A store file that exists but does not read as a property list: a one-line
// warning, or "" when the file is missing or fine.
QString checkReadable(const QString &path);

} // namespace StoreOptions
