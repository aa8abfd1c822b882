// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// quarvel-privileged TOOL [ARGUMENT...]
//
// What pkexec runs, as root, when the Quarvel library starts a program with
// administrator rights. The project's polkit action names this program, so
// pkexec asks for that action (kept for a few minutes once granted) rather
// than its generic one. It checks the tool and replaces itself with it, so
// the caller's child process is the tool and its exit status is the tool's.
//
// Exit status when the tool cannot be started: 127 when it is not an absolute
// path to an existing file, 126 when that file cannot be run.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: quarvel-privileged TOOL [ARGUMENT...]\n");
        return 127;
    }
    const char *tool = argv[1];
    // Never looked up on PATH: the caller names exactly what runs as root.
    if (tool[0] != '/') {
        std::fprintf(stderr, "quarvel-privileged: %s: not an absolute path\n", tool);
        return 127;
    }
    struct stat status
    {
    };
    if (stat(tool, &status) != 0 || !S_ISREG(status.st_mode)) {
        std::fprintf(stderr, "quarvel-privileged: %s: no such program\n", tool);
        return 127;
    }
    execv(tool, argv + 1);
    std::fprintf(stderr, "quarvel-privileged: %s: %s\n", tool, std::strerror(errno));
    return 126;
}
