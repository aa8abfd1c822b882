// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// quarvel-privileged --library TOOL [ARGUMENT...]
// quarvel-privileged --tool TOOL [ARGUMENT...]
//
// What pkexec runs, as root, when the Quarvel library starts a program with
// administrator rights. pkexec chooses the polkit action by this program's
// path and its first argument, so each mode has an action of its own:
//
//   --library  the library's own programs: its extractor ("unrar" beside
//              this helper, in its real folder), and "/bin/rm -rf
//              PATH" that deletes before an extraction. The action keeps the
//              authorization for a few minutes, so that the password given
//              for the padlock serves these launches.
//   --tool     any program named by an absolute path. Its action asks for
//              the password each time.
//
// It checks the tool and replaces itself with it, so the caller's child
// process is the tool and its exit status is the tool's.
//
// Exit status when the tool cannot be started: 127 for a usage error, a
// tool that is not an absolute path to an existing file, or one the mode
// does not allow; 126 when that file cannot be run.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNotStarted = 127;
constexpr int kCannotRun = 126;

// The real path of `path`, or an empty text.
std::string realPath(const char *path)
{
    char resolved[PATH_MAX];
    return realpath(path, resolved) != nullptr ? std::string(resolved) : std::string();
}

// The installation's extractor, beside where this helper really is (pkexec
// ran it from the path its action names), or an empty text.
std::string libraryExtractor()
{
    const std::string self = realPath("/proc/self/exe");
    const std::string::size_type slash = self.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return realPath((self.substr(0, slash) + "/unrar").c_str());
}

int refuse(const char *tool, const char *why)
{
    std::fprintf(stderr, "quarvel-privileged: %s: %s\n", tool, why);
    return kNotStarted;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3 ||
        (std::strcmp(argv[1], "--library") != 0 && std::strcmp(argv[1], "--tool") != 0)) {
        std::fprintf(stderr, "usage: quarvel-privileged --library|--tool TOOL [ARGUMENT...]\n");
        return kNotStarted;
    }
    const bool library = std::strcmp(argv[1], "--library") == 0;
    char **const toolArguments = argv + 2;
    const int toolArgumentCount = argc - 2;
    const char *tool = toolArguments[0];
    // Never looked up on PATH: the caller names exactly what runs as root.
    if (tool[0] != '/')
        return refuse(tool, "not an absolute path");
    struct stat status
    {
    };
    if (stat(tool, &status) != 0 || !S_ISREG(status.st_mode))
        return refuse(tool, "no such program");

    std::string program = tool;
    if (library) {
        const std::string extractor = libraryExtractor();
        const bool isExtractor = !extractor.empty() && realPath(tool) == extractor;
        // The deletion before an extraction, and nothing else rm can do.
        const bool isDeletion = std::strcmp(tool, "/bin/rm") == 0 && toolArgumentCount == 3 &&
                                std::strcmp(toolArguments[1], "-rf") == 0 &&
                                toolArguments[2][0] == '/';
        if (!isExtractor && !isDeletion)
            return refuse(tool, "not one of the library's own programs");
        // The extractor runs from the path just checked, whatever `tool`
        // points to by now.
        if (isExtractor)
            program = extractor;
    }
    execv(program.c_str(), toolArguments);
    std::fprintf(stderr, "quarvel-privileged: %s: %s\n", tool, std::strerror(errno));
    return kCannotRun;
}
