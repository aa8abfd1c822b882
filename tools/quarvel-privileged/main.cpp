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
//              for the padlock serves these launches. PATH is deleted only
//              when no other user can change the folders that lead to it
//              (see safeFolder()).
//   --tool     any program named by an absolute path. Its action asks for
//              the password each time.
//
// It checks the tool and replaces itself with it, so the caller's child
// process is the tool and its exit status is the tool's.
//
// Exit status when the tool cannot be started: 127 for a usage error, a
// tool that is not an absolute path to an existing file, or one the mode
// does not allow; 126 when that file cannot be run.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// The user who asked for the launch: pkexec names them; run directly, it is
// whoever runs the helper.
uid_t caller()
{
    const char *named = std::getenv("PKEXEC_UID");
    if (named == nullptr || *named == '\0')
        return getuid();
    char *end = nullptr;
    errno = 0;
    const unsigned long uid = std::strtoul(named, &end, 10);
    return errno == 0 && *end == '\0' ? uid_t(uid) : getuid();
}

// Whether an entry can be changed only by root and `user`: owned by one of
// them, and, for a folder, writable by nobody else (a shared folder with the
// sticky bit, such as /tmp, lets others change only their own entries).
bool onlyTheirs(const struct stat &status, uid_t user)
{
    if (status.st_uid != 0 && status.st_uid != user)
        return false;
    return !S_ISDIR(status.st_mode) || (status.st_mode & (S_IWGRP | S_IWOTH)) == 0 ||
           (status.st_mode & S_ISVTX) != 0;
}

// The real folder `path` names, when every folder looked in on the way, and
// every link followed, can be changed only by root and `user`; else an empty
// text. rm -rf never follows a link it deletes, but the kernel follows the
// links on the way to it: another user who could swap a folder on the way
// for a link would have root delete whatever they point it to. Once every
// step is safe, nobody else can change where the path leads.
std::string safeFolder(const std::string &path, uid_t user)
{
    // The names still to follow, the next one last.
    std::vector<std::string> pending;
    const auto push = [&pending](const std::string &names) {
        std::vector<std::string> split;
        std::string::size_type start = 0;
        while (start <= names.size()) {
            const std::string::size_type slash = std::min(names.find('/', start), names.size());
            if (slash > start)
                split.push_back(names.substr(start, slash - start));
            start = slash + 1;
        }
        pending.insert(pending.end(), split.rbegin(), split.rend());
    };
    push(path);
    std::string folder; // real, "" for the root
    struct stat status
    {
    };
    if (lstat("/", &status) != 0 || !onlyTheirs(status, user))
        return std::string();
    int links = 0;
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        if (name == ".")
            continue;
        if (name == "..") { // the real folder's parent; the root's is the root
            folder.resize(folder.empty() ? 0 : folder.rfind('/'));
            continue;
        }
        const std::string entry = folder + "/" + name;
        if (lstat(entry.c_str(), &status) != 0 || !onlyTheirs(status, user))
            return std::string();
        if (S_ISLNK(status.st_mode)) {
            char target[PATH_MAX];
            const ssize_t length = readlink(entry.c_str(), target, sizeof target);
            if (length <= 0 || length == ssize_t(sizeof target) || ++links > 40)
                return std::string();
            if (target[0] == '/')
                folder.clear();
            push(std::string(target, std::size_t(length)));
            continue;
        }
        if (!S_ISDIR(status.st_mode))
            return std::string();
        folder = entry;
    }
    return folder.empty() ? std::string("/") : folder;
}

// The path rm deletes in place of `path`: its real folder and its last
// name, or an empty text when another user could change where it leads.
std::string safeDeletion(const std::string &path)
{
    std::string::size_type end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return std::string();
    const std::string::size_type slash = path.rfind('/', end);
    const std::string name = path.substr(slash + 1, end - slash);
    if (name == "." || name == "..")
        return std::string();
    const std::string folder = safeFolder(path.substr(0, slash + 1), caller());
    if (folder.empty())
        return std::string();
    return (folder == "/" ? std::string() : folder) + "/" + name;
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
    std::string deletion;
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
        if (isDeletion) {
            deletion = safeDeletion(toolArguments[2]);
            if (deletion.empty())
                return refuse(toolArguments[2], "another user can change the folders on its way");
            toolArguments[2] = deletion.data();
        }
    }
    execv(program.c_str(), toolArguments);
    std::fprintf(stderr, "quarvel-privileged: %s: %s\n", tool, std::strerror(errno));
    return kCannotRun;
}
