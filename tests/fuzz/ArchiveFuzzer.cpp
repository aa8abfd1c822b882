// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
// Archives, through the bundled extractor's own code (it may run with
// administrator rights): whatever the archive holds, nothing is written
// outside the destination, no link there leads outside when the kernel
// follows it (through other links too), and no device node, fifo, socket or
// set-user-id file is made. Every input must end: run-fuzzers stops an input
// after 10 s (the seeds "rar4-wrapping-header" and "rar5-wrapping-header"
// have headers that lead back to themselves, "chained-links-*" links that
// climb out through other links).

#include "Extractor.h"
#include "VolumeNames.h"

#include "FuzzSupport.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <ftw.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

int g_destinationFolder = -1;

// Whether the kernel, following `link` and whatever links it meets on the
// way, stays beneath the destination (a link that leads nowhere yet does).
bool staysInside(const char *link)
{
    const std::string relative = std::string(link).substr(g_destination.size() + 1);
    open_how how = {};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH;
    const int fd =
        int(::syscall(SYS_openat2, g_destinationFolder, relative.c_str(), &how, sizeof how));
    if (fd >= 0)
        ::close(fd);
    return fd >= 0 || errno != EXDEV;
}

int checkEntry(const char *path, const struct stat *status, int type, FTW *)
{
    const mode_t mode = status->st_mode;
    require(!S_ISCHR(mode) && !S_ISBLK(mode) && !S_ISFIFO(mode) && !S_ISSOCK(mode),
            "no device node, fifo or socket is made");
    require((mode & (S_ISUID | S_ISGID | S_ISVTX)) == 0 || S_ISDIR(mode) || S_ISLNK(mode),
            "no set-user-id, set-group-id or sticky file is made");
    if (type == FTW_SL)
        require(staysInside(path), "a link stays inside the destination");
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

    Extractor(VolumeNames::of(archive), g_destination).run();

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

    g_destinationFolder = ::open(g_destination.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (g_destinationFolder >= 0) {
        ::nftw(g_destination.c_str(), checkEntry, 16, FTW_PHYS);
        ::close(g_destinationFolder);
        ::nftw(g_destination.c_str(), removeEntry, 16, FTW_PHYS | FTW_DEPTH);
    }
    return 0;
}
