// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

// --user-store PATH and --system-store PATH, taken by every command that
// reads the preference stores; without them, the stores at their usual places.
class PManager;

namespace StoreOptions {

void addOptions(QCommandLineParser &parser);
QString userStore(const QCommandLineParser &parser);
QString systemStore(const QCommandLineParser &parser);

// Why a store given with --user-store or --system-store cannot be used for
// reading: the file does not exist. "" when every given store exists.
QString missingGivenStore(const QCommandLineParser &parser);

// A one-line warning for each store file of `prefs` that exists but did not
// read as a property list.
QStringList unreadableWarnings(const PManager &prefs);

} // namespace StoreOptions
