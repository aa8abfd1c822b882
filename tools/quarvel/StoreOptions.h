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

// A one-line warning that names the store files of `prefs` that exist but
// did not read as property lists, and why; empty when both were read.
QStringList unreadableWarnings(const PManager &prefs);

} // namespace StoreOptions
