// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QStringList>

// The commands that live in modules (see CommandModule). Each module defines
// its commands with these declarations in sight, so a definition that does
// not match the type the tool calls through does not compile.
extern "C" {

// quarvel-network-commands.so
Q_DECL_EXPORT int quarvelRunDownload(const QStringList &arguments);

// quarvel-fill-commands.so
Q_DECL_EXPORT int quarvelRunFill(const QStringList &arguments);
Q_DECL_EXPORT int quarvelRunMerge(const QStringList &arguments);

// quarvel-catalogue-commands.so
Q_DECL_EXPORT int quarvelRunCatalogue(const QStringList &arguments);

// quarvel-desktop-commands.so
Q_DECL_EXPORT int quarvelRunExtract(const QStringList &arguments);

// quarvel-script-commands.so
Q_DECL_EXPORT int quarvelRunMail(const QStringList &arguments);
Q_DECL_EXPORT int quarvelRunQuit(const QStringList &arguments);
Q_DECL_EXPORT int quarvelRunScript(const QStringList &arguments);
}

// The type of every module command.
using ModuleCommand = decltype(&quarvelRunDownload);
