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

// The given stores a command may create because it writes them, rather
// than read.
enum class Creates
{
    Nothing,
    UserStore,
    BothStores,
};

// Why a store given with --user-store or --system-store cannot be used for
// reading: the file does not exist (a mistyped path would otherwise give the
// defaults without a word). "" when every given store exists, or is one that
// `creates` names.
QString missingGivenStore(const QCommandLineParser &parser, Creates creates = Creates::Nothing);

// A one-line warning that names the store files of `prefs` that exist but
// did not read as property lists, and why; empty when both were read.
QStringList unreadableWarnings(const PManager &prefs);

} // namespace StoreOptions
