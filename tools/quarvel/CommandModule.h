// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QString>
#include <QStringList>

// Commands that need more of the library than the tool links live in
// modules beside the library (<libdir>/quarvel/quarvel-<name>-commands.so),
// loaded only when such a command runs.
namespace CommandModule {

// Runs the command function `symbol` of module `name` with `arguments`, and
// returns its exit code; a failure exit code, after a message, when the
// module cannot be loaded.
int run(const QString &name, const char *symbol, const QStringList &arguments);

} // namespace CommandModule
