// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "Destination.h"

#include "MemberPath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <utility>

namespace {

constexpr int kMostLinksFollowed = 40; // as the kernel
// Parts of a link's target looked at, links it goes through included: far
// more than any real link needs, and a bound on what a hostile one costs.
constexpr int kMostSteps = 4096;
// A name that someone else keeps re-creating while the member is made.
constexpr int kAttempts = 16;

class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor(Descriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// "a/b/c" as its folder "a/b" and its name "c".
std::pair<std::string_view, std::string> split(std::string_view path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {{}, std::string(path)};
    return {path.substr(0, slash), std::string(path.substr(slash + 1))};
}

// A folder in `at`, never through a symbolic link (ENOTDIR for a link or a
// file). Descriptors opened with O_PATH serve as folders for the *at calls.
int openFolderAt(int at, const std::string &name)
{
    return ::openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The folder `path` beneath `root` in one call, refusing links on the way;
// -1 when the kernel does not have openat2 (before Linux 5.6) or says no.
int openBeneath(int root, const std::string &path)
{
    open_how how = {};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return int(::syscall(SYS_openat2, root, path.c_str(), &how, sizeof how));
}

bool isLink(int at, const std::string &name)
{
    struct stat status = {};
    return ::fstatat(at, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(status.st_mode);
}

bool readLink(int at, const std::string &name, std::string &text)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlinkat(at, name.c_str(), buffer, sizeof buffer);
    if (length < 0 || std::size_t(length) >= sizeof buffer)
        return false;
    text.assign(buffer, std::size_t(length));
    return true;
}

// Makes room for something new at `name`; a folder stays (EISDIR).
bool removeEntry(int at, const std::string &name)
{
    return ::unlinkat(at, name.c_str(), 0) == 0 || errno == ENOENT;
}

bool isUs(uid_t owner)
{
    return owner == 0 || owner == ::geteuid();
}

// A link in `folder` that no one but root and this user can change: the
// folder is theirs and no one else may write to it, or it is sticky (as
// /tmp) and the link is theirs.
bool onlyUsCanChange(int folder, const struct stat &link)
{
    struct stat status = {};
    if (::fstat(folder, &status) != 0 || !isUs(status.st_uid))
        return false;
    if (!(status.st_mode & (S_IWGRP | S_IWOTH)))
        return true;
    return (status.st_mode & S_ISVTX) && isUs(link.st_uid);
}

} // namespace

// Where a link's target leads, part by part: the folders from the
// destination down, open while they are there (-1 for one that is not, or
// not yet), and what is known of them.
struct Destination::Place
{
    enum State
    {
        Real,        // folders that are there: ".." climbs to the one above
        ThroughLink, // reached through a link, which a later member may change
        NotThere,    // a part does not exist yet (or is a file)
    };
    std::vector<Descriptor> folders;
    State state = Real;
};

Destination::~Destination()
{
    if (m_last >= 0)
        ::close(m_last);
    if (m_root >= 0)
        ::close(m_root);
}

bool Destination::open(const std::string &path)
{
    m_umask = ::umask(0);
    ::umask(m_umask);
    Descriptor current(::open(path.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (current.get() < 0)
        return false;
    std::deque<std::string> parts;
    for (const std::string_view part : MemberPath::components(path))
        parts.emplace_back(part);
    int linksFollowed = 0;
    while (!parts.empty()) {
        const std::string name = std::move(parts.front());
        parts.pop_front();
        int next = openFolderAt(current.get(), name);
        if (next < 0 && errno == ENOENT) {
            if (::mkdirat(current.get(), name.c_str(), 0777) != 0 && errno != EEXIST)
                return false;
            next = openFolderAt(current.get(), name);
        }
        if (next >= 0) {
            current = Descriptor(next);
            continue;
        }
        struct stat link = {};
        if (errno != ENOTDIR ||
            ::fstatat(current.get(), name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(link.st_mode)) {
            return false;
        }
        std::string target;
        if (!onlyUsCanChange(current.get(), link) || ++linksFollowed > kMostLinksFollowed ||
            !readLink(current.get(), name, target)) {
            errno = ELOOP;
            return false;
        }
        // The link's target takes its place on the way.
        const auto targetParts = MemberPath::components(target);
        parts.insert(parts.begin(), targetParts.begin(), targetParts.end());
        if (target.starts_with('/')) {
            current = Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (current.get() < 0)
                return false;
        }
    }
    m_root = current.release();
    return true;
}

int Destination::walk(std::string_view path, bool create) const
{
    if (path.empty())
        return ::fcntl(m_root, F_DUPFD_CLOEXEC, 0);
    const std::string whole(path);
    if (const int fd = openBeneath(m_root, whole); fd >= 0)
        return fd;
    // Missing folders, a link on the way, or no openat2: one part at a time.
    Descriptor current(::fcntl(m_root, F_DUPFD_CLOEXEC, 0));
    for (const std::string_view part : MemberPath::components(path)) {
        const std::string name(part);
        int next = openFolderAt(current.get(), name);
        if (next < 0 && errno == ENOENT && create) {
            if (::mkdirat(current.get(), name.c_str(), 0777) != 0 && errno != EEXIST)
                return -1;
            next = openFolderAt(current.get(), name);
        }
        if (next < 0) {
            if (errno == ENOTDIR && isLink(current.get(), name))
                errno = ELOOP;
            return -1;
        }
        current = Descriptor(next);
    }
    return current.release();
}

int Destination::folder(std::string_view path, bool create)
{
    if (m_last >= 0 && path == m_lastPath)
        return m_last;
    const int fd = walk(path, create);
    if (fd < 0)
        return -1;
    if (m_last >= 0)
        ::close(m_last);
    m_last = fd;
    m_lastPath = path;
    return fd;
}

int Destination::createFile(const std::string &path, mode_t mode)
{
    const auto [folderPath, name] = split(path);
    const int at = folder(folderPath, true);
    if (at < 0)
        return -1;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // O_EXCL: a file that is there (perhaps a hard link to another one)
        // is removed, never written into.
        const int fd = ::openat(at, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
        if (fd >= 0 || errno != EEXIST || !removeEntry(at, name))
            return fd;
    }
    errno = EEXIST;
    return -1;
}

void Destination::removeFile(const std::string &path)
{
    const auto [folderPath, name] = split(path);
    if (const int at = folder(folderPath, false); at >= 0)
        ::unlinkat(at, name.c_str(), 0);
}

bool Destination::makeFolder(const std::string &path, mode_t mode, std::time_t modified)
{
    const auto [folderPath, name] = split(path);
    const int at = folder(folderPath, true);
    if (at < 0)
        return false;
    mode &= 0777;
    for (int attempt = 0;; ++attempt) {
        // Writable by its owner until finish(), so that it can be filled.
        if (::mkdirat(at, name.c_str(), mode | 0700) == 0)
            break;
        struct stat status = {};
        if (errno != EEXIST || attempt == kAttempts)
            return false;
        if (::fstatat(at, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(status.st_mode)) {
            mode |= 0700; // a folder that was there keeps its permissions
            break;
        }
        if (!removeEntry(at, name))
            return false;
    }
    m_folders.push_back({path, mode, modified});
    return true;
}

bool Destination::makeSymbolicLink(const std::string &path, const std::string &target)
{
    const auto [folderPath, name] = split(path);
    const int at = folder(folderPath, true);
    if (at < 0)
        return false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (::symlinkat(target.c_str(), at, name.c_str()) == 0)
            return true;
        if (errno != EEXIST || !removeEntry(at, name))
            return false;
    }
    errno = EEXIST;
    return false;
}

bool Destination::makeHardLink(const std::string &path, const std::string &existing)
{
    if (path == existing)
        return true;
    const auto [fromPath, fromName] = split(existing);
    const Descriptor from(walk(fromPath, false));
    struct stat status = {};
    if (from.get() < 0 ||
        ::fstatat(from.get(), fromName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // A hard link to a symbolic link would read its target from elsewhere.
    if (!S_ISREG(status.st_mode)) {
        errno = EPERM;
        return false;
    }
    const auto [folderPath, name] = split(path);
    const int at = folder(folderPath, true);
    if (at < 0)
        return false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (::linkat(from.get(), fromName.c_str(), at, name.c_str(), 0) == 0)
            return true;
        if (errno != EEXIST || !removeEntry(at, name))
            return false;
    }
    errno = EEXIST;
    return false;
}

bool Destination::linkStaysInside(const std::string &path, std::string_view target) const
{
    // The link's own folders are there, or will be made as folders.
    Place place;
    place.folders.emplace_back(::fcntl(m_root, F_DUPFD_CLOEXEC, 0));
    for (const std::string_view part : MemberPath::components(split(path).first)) {
        const int above = place.folders.back().get();
        place.folders.emplace_back(above < 0 ? -1 : openFolderAt(above, std::string(part)));
    }
    int linksFollowed = 0;
    int steps = 0;
    return resolve(place, target, linksFollowed, steps);
}

bool Destination::resolve(Place &place, std::string_view target, int &linksFollowed,
                          int &steps) const
{
    if (target.empty() || target.starts_with('/') || target.size() >= PATH_MAX)
        return false;
    for (const std::string_view part : MemberPath::components(target)) {
        if (++steps > kMostSteps)
            return false;
        if (part == "..") {
            if (place.state != Place::Real || place.folders.size() <= 1)
                return false;
            place.folders.pop_back();
            continue;
        }
        const std::string name(part);
        const int folder = place.folders.back().get();
        struct stat status = {};
        if (place.state == Place::NotThere || folder < 0 ||
            ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            (!S_ISDIR(status.st_mode) && !S_ISLNK(status.st_mode))) {
            place.folders.emplace_back(-1);
            place.state = Place::NotThere;
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            place.folders.emplace_back(openFolderAt(folder, name));
            continue;
        }
        std::string linkTarget;
        if (++linksFollowed > kMostLinksFollowed || !readLink(folder, name, linkTarget))
            return false;
        // The link is read from its own folder, which is really there.
        place.state = Place::Real;
        if (!resolve(place, linkTarget, linksFollowed, steps))
            return false;
        if (place.state == Place::Real)
            place.state = Place::ThroughLink;
    }
    return true;
}

void Destination::finish()
{
    // The deepest first: a folder's time is not changed by its subfolders
    // afterwards, and a folder without permissions is not in the way.
    std::stable_sort(m_folders.begin(), m_folders.end(), [](const auto &a, const auto &b) {
        return std::count(a.path.begin(), a.path.end(), '/') >
               std::count(b.path.begin(), b.path.end(), '/');
    });
    for (const FolderTimes &made : m_folders) {
        const auto [folderPath, name] = split(made.path);
        const int at = folder(folderPath, false);
        if (at < 0)
            continue;
        const Descriptor fd(
            ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (fd.get() < 0)
            continue;
        if ((made.mode & 0700) != 0700)
            ::fchmod(fd.get(), made.mode & ~m_umask);
        if (made.modified > 0) {
            const timespec times[2] = {{made.modified, 0}, {made.modified, 0}};
            ::futimens(fd.get(), times);
        }
    }
    m_folders.clear();
}
