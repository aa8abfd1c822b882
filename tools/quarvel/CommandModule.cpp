// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CommandModule.h"

#include "CommandLine.h"
#include "ModuleCommands.h"

#include <QCoreApplication>
#include <QLibrary>

using namespace Qt::StringLiterals;

namespace CommandModule {

int run(const QString &name, const char *symbol, const QStringList &arguments)
{
    const QString path = QCoreApplication::applicationDirPath() + u"/"_s +
                         QStringLiteral(QUARVEL_BIN_TO_MODULES) + u"/quarvel-"_s + name +
                         u"-commands.so"_s;
    // The module stays loaded until the process ends: what it made (Qt
    // objects, static data) may outlive the command's function.
    QLibrary module(path);
    module.setLoadHints(QLibrary::PreventUnloadHint);
    const auto command = reinterpret_cast<ModuleCommand>(module.resolve(symbol));
    if (command == nullptr) {
        CommandLine::printError(u"cannot load the %1 commands: %2"_s.arg(
            name, CommandLine::messageStyle(module.errorString())));
        return CommandLine::Failure;
    }
    return command(arguments);
}

} // namespace CommandModule
