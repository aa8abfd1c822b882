// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// Runs the polkit backend in a process of its own, for the tests that need
// another user (a subject that is not root) or another mount namespace (a
// system bus of the test's own where pkexec looks for it).
//
//   quarvel_polkit_probe check BUS-ADDRESS|system ACTION 0|1
//       asks for ACTION, interaction allowed or not; prints the status.
//   quarvel_polkit_probe launch TOOL [ARGUMENT...]
//       asks for the project's action on the system bus without interaction,
//       then starts TOOL through pkexec and waits for it; prints the status
//       of the request and exits with the tool's exit status.

#include <Quarvel/private/ChildProcess.h>
#include <Quarvel/private/PolkitBackend.h>

#include <QCoreApplication>
#include <QDBusConnection>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 5 && arguments.at(1) == u"check"_s) {
        const QDBusConnection bus =
            arguments.at(2) == u"system"_s
                ? QDBusConnection::systemBus()
                : QDBusConnection::connectToBus(arguments.at(2), u"probe"_s);
        PolkitBackend backend(bus, arguments.at(3), PolkitBackend::kQuietTimeout);
        std::printf("%d\n", backend.obtainAdminRight(QString(), arguments.at(4) == u"1"_s));
        return 0;
    }
    if (arguments.size() >= 3 && arguments.at(1) == u"launch"_s) {
        PolkitBackend backend;
        const int status = backend.obtainAdminRight(arguments.at(2), false);
        std::printf("%d\n", status);
        qint64 pid = 0;
        if (status != 0 || backend.launch(arguments.at(2), arguments.mid(3), &pid) != 0)
            return 100;
        return ChildProcess::wait(pid);
    }
    std::fprintf(stderr, "usage: quarvel_polkit_probe check ADDRESS ACTION 0|1 | launch TOOL...\n");
    return 2;
}
