// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
// Archives, through the bundled extractor's own code (it may run with
// administrator rights): whatever the archive holds, nothing is written
// outside the destination, nothing there leads outside, and no device node,
// fifo, socket or set-user-id file is made.

#include "Extractor.h"
#include "VolumeNames.h"

#include "FuzzSupport.h"

#include <QByteArray>
#include <QFile>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace FuzzSupport;

namespace {

std::string g_destination;

std::set<std::string> namesIn(const std::string &folder)
{
    std::set<std::string> names;
    const QStringList entries =
        QDir(QString::fromStdString(folder))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    for (const QString &name : entries)
        names.insert(name.toStdString());
    return names;
}

// A relative link target read from the link's folder stays below the
// destination when its ".." components never climb above it.
bool staysInside(const std::string &link, const std::string &target)
{
    if (target.empty() || target.front() == '/')
        return false;
    const std::string relative = link.substr(g_destination.size() + 1);
    int depth = int(std::count(relative.begin(), relative.end(), '/'));
    size_t start = 0;
    while (start <= target.size()) {
        const size_t slash = std::min(target.find('/', start), target.size());
        const std::string part = target.substr(start, slash - start);
        if (part == "..")
            --depth;
        else if (!part.empty() && part != ".")
            ++depth;
        if (depth < 0)
            return false;
        start = slash + 1;
    }
    return true;
}

int checkEntry(const char *path, const struct stat *status, int type, FTW *)
{
    const mode_t mode = status->st_mode;
    require(!S_ISCHR(mode) && !S_ISBLK(mode) && !S_ISFIFO(mode) && !S_ISSOCK(mode),
            "no device node, fifo or socket is made");
    require((mode & (S_ISUID | S_ISGID | S_ISVTX)) == 0 || S_ISDIR(mode) || S_ISLNK(mode),
            "no set-user-id, set-group-id or sticky file is made");
    if (type == FTW_SL) {
        char target[4096];
        const ssize_t length = ::readlink(path, target, sizeof target - 1);
        require(length >= 0, "a link can be read");
        require(staysInside(path, std::string(target, size_t(length))),
                "a link stays inside the destination");
    }
    if (S_ISDIR(mode))
        ::chmod(path, 0700); // so that it can be emptied
    return 0;
}

int removeEntry(const char *path, const struct stat *, int, FTW *)
{
    ::remove(path);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string root = scratchFolder().toStdString();
    static const std::string archive = root + "/archive.rar";
    static const std::string outside = root + "/outside";
    static const std::string canary = outside + "/canary";
    g_destination = root + "/destination";
    if (!QFile::exists(QString::fromStdString(canary))) {
        ::mkdir(outside.c_str(), 0755);
        QFile file(QString::fromStdString(canary));
        require(file.open(QIODevice::WriteOnly) && file.write("canary") == 6, "a canary");
    }
    QFile file(QString::fromStdString(archive));
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size),
            "the archive is written");
    file.close();

    // The extractor works from inside the destination.
    char folder[4096];
    require(::getcwd(folder, sizeof folder) != nullptr, "the current folder is known");
    Extractor(VolumeNames::of(archive), g_destination).run();
    require(::chdir(folder) == 0, "the current folder is entered again");

    std::set<std::string> allowed{"archive.rar", "outside", "destination"};
    for (const std::string &name : namesIn(root))
        require(allowed.count(name) == 1, "nothing is written beside the destination");
    require(namesIn(outside) == std::set<std::string>{"canary"},
            "nothing is written outside the destination");
    struct stat status
    {
    };
    require(::lstat(canary.c_str(), &status) == 0 && status.st_nlink == 1 && status.st_size == 6,
            "no link is made to a file outside the destination");
    QFile check(QString::fromStdString(canary));
    require(check.open(QIODevice::ReadOnly) && check.readAll() == "canary",
            "a file outside the destination is left alone");

    if (::access(g_destination.c_str(), F_OK) == 0) {
        ::nftw(g_destination.c_str(), checkEntry, 16, FTW_PHYS);
        ::nftw(g_destination.c_str(), removeEntry, 16, FTW_PHYS | FTW_DEPTH);
    }
    return 0;
}
