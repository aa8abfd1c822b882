// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/UserProcesses.h>

#include <QFile>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace UserProcesses {

// Plain system calls relative to /proc: scripts poll this many times a
// second, and it looks at every process each time.
QList<Process> list()
{
    QList<Process> processes;
    DIR *proc = ::opendir("/proc");
    if (proc == nullptr)
        return processes;
    const uid_t user = ::getuid();
    while (const dirent *item = ::readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(item->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        struct stat status = {};
        if (::fstatat(::dirfd(proc), item->d_name, &status, 0) != 0 || status.st_uid != user)
            continue;
        Process process;
        process.pid = pid;
        char target[4096];
        const QByteArray link = QByteArray(item->d_name) + "/exe";
        const ssize_t length = ::readlinkat(::dirfd(proc), link.constData(), target, sizeof target);
        if (length > 0) {
            process.executable = QFile::decodeName(QByteArray(target, length));
            // The kernel marks a program file that is gone since it started.
            if (process.executable.endsWith(u" (deleted)"_s))
                process.executable.chop(10);
        }
        processes.append(process);
    }
    ::closedir(proc);
    return processes;
}

} // namespace UserProcesses
