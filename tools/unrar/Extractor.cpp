// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "Extractor.h"

#include "MemberPath.h"

#include <archive.h>
#include <archive_entry.h>
#include <libdeflate.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

namespace {

// Large reads keep the number of system calls low; memory stays at this size
// whatever the size of the archive.
constexpr std::size_t kReadBlock = 1024 * 1024;

// libarchive's reason; a reader that fails without giving one has met data
// it cannot make sense of, or the end of the file.
std::string errorText(archive *a)
{
    if (const char *text = archive_error_string(a))
        return text;
    if (archive_errno(a) != 0)
        return std::strerror(archive_errno(a));
    return "the archive is damaged or cut short";
}

// libarchive has no error number of its own for encrypted data; its messages
// say "encryption", "passphrase" or "password".
bool speaksOfEncryption(archive *a)
{
    const char *text = archive_error_string(a);
    return text && (std::strstr(text, "ncrypt") || std::strstr(text, "assphrase") ||
                    std::strstr(text, "assword"));
}

std::uint64_t addBounded(std::uint64_t a, std::uint64_t b)
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

std::string sizeText(std::uint64_t bytes)
{
    const char *units[] = {"bytes", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    double size = double(bytes);
    int unit = 0;
    for (; size >= 1024 && unit < 6; ++unit)
        size /= 1024;
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", size, units[unit]);
    return text;
}

// Why a member is refused, whatever the destination holds; null when it is
// not. (Hard links have no type of their own in some formats.)
const char *refusalOf(archive_entry *entry)
{
    const char *hardlink = archive_entry_hardlink(entry);
    const auto type = archive_entry_filetype(entry);
    if (!hardlink && type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK)
        return "not a file, folder or symbolic link";
    const char *pathname = archive_entry_pathname(entry);
    if (!pathname || !MemberPath::inside(pathname))
        return "the path leads outside the destination";
    if (hardlink) {
        const auto target = MemberPath::inside(hardlink);
        if (!target || target->empty())
            return "a hard link to a file outside the destination";
    }
    const char *target = type == AE_IFLNK ? archive_entry_symlink(entry) : "";
    if (!target || *target == '/')
        return "a symbolic link that leads outside the destination";
    return nullptr;
}

bool isEncrypted(archive_entry *entry, const RarMember *record)
{
    return archive_entry_is_encrypted(entry) || (record && record->encrypted);
}

// Every file system keeps 1% of itself free of what archives unpack to.
std::uint64_t blockSize(const struct statvfs &fileSystem)
{
    return fileSystem.f_frsize ? fileSystem.f_frsize : fileSystem.f_bsize;
}

std::uint64_t freeBytes(const struct statvfs &fileSystem)
{
    return std::uint64_t(fileSystem.f_bavail) * blockSize(fileSystem);
}

std::uint64_t reserveOf(const struct statvfs &fileSystem)
{
    return std::uint64_t(fileSystem.f_blocks) / 100 * blockSize(fileSystem);
}

// Whether `length` more bytes leave the reserve of `file`'s file system.
bool roomFor(int file, std::size_t length)
{
    struct statvfs fileSystem = {};
    if (::fstatvfs(file, &fileSystem) != 0 || fileSystem.f_blocks == 0)
        return true; // cannot tell: the writing will
    const std::uint64_t available = freeBytes(fileSystem);
    return length <= available && available - length >= reserveOf(fileSystem);
}

// Writes all of `data` at `offset`; sparse data comes with gaps.
bool writeAt(int file, const void *data, std::size_t length, la_int64_t offset)
{
    const auto *bytes = static_cast<const char *>(data);
    while (length > 0) {
        const ssize_t written = ::pwrite(file, bytes, length, off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes += written;
        length -= std::size_t(written);
        offset += written;
    }
    return true;
}

} // namespace

Extractor::Extractor(std::vector<std::string> volumes, std::string destination, Mode mode)
    : m_volumes(std::move(volumes)), m_destination(std::move(destination)), m_mode(mode)
{}

Extractor::~Extractor()
{
    if (m_reader)
        archive_read_free(m_reader);
    for (const int file : m_files)
        ::close(file);
}

ExitStatus Extractor::run()
{
    if (!openVolumes() || !openReader())
        return m_status;
    m_catalog = RarCatalog(m_readNames);
    if (m_catalog.headersEncrypted()) {
        report(ExitStatus::Encrypted,
               m_volumes.front() +
                   ": the archive is encrypted; encrypted archives are not supported");
        return m_status;
    }

    // What the archive holds, before anything is written. The check reports
    // what it meets; the extraction reports it when it meets it again.
    m_quiet = m_mode == Mode::Extract;
    const Listing listing = list();
    m_quiet = false;
    if (m_mode == Mode::Check) {
        if (listing.members == 0 && m_status == ExitStatus::Success)
            report(ExitStatus::NoFiles, m_volumes.front() + ": no files to extract");
        if (m_status == ExitStatus::Success)
            fits(listing);
        return m_status;
    }
    if (listing.members > 0 && !fits(listing))
        return m_status;

    if (!openReader())
        return m_status;
    bool anyMember = false;
    walk([&](archive_entry *entry, std::size_t index) {
        anyMember = true;
        extract(entry, index);
    });
    if (m_entered)
        m_target.finish();
    if (!anyMember && m_status == ExitStatus::Success)
        report(ExitStatus::NoFiles, m_volumes.front() + ": no files to extract");
    return m_status;
}

// Reads header after header until the end, or until the reader can go no
// further, and gives each member to `visit` with its place in the archive.
void Extractor::walk(const std::function<void(archive_entry *, std::size_t)> &visit)
{
    m_stop = false;
    std::size_t index = 0;
    for (int retries = 0; !m_stop;) {
        archive_entry *entry = nullptr;
        const int result = archive_read_next_header(m_reader, &entry);
        if (result == ARCHIVE_EOF)
            break;
        if (result == ARCHIVE_RETRY) {
            if (++retries < 100)
                continue;
            report(ExitStatus::Damaged, m_volumes.front() + ": " + errorText(m_reader));
            break;
        }
        if (result < ARCHIVE_WARN) {
            report(speaksOfEncryption(m_reader) ? ExitStatus::Encrypted : ExitStatus::Damaged,
                   m_volumes.front() + ": " + errorText(m_reader));
            // A failed header may be skipped; a reader that keeps failing is done.
            m_stop = result != ARCHIVE_FAILED || ++retries >= 100;
            ++index;
            continue;
        }
        retries = 0;
        if (result == ARCHIVE_WARN)
            report(ExitStatus::Warning, m_volumes.front() + ": " + errorText(m_reader));
        visit(entry, index++);
    }
}

Extractor::Listing Extractor::list()
{
    Listing listing;
    walk([&](archive_entry *entry, std::size_t index) {
        ++listing.members;
        if (archive_entry_filetype(entry) == AE_IFREG && !archive_entry_hardlink(entry) &&
            archive_entry_size_is_set(entry)) {
            listing.bytes = addBounded(
                listing.bytes, std::uint64_t(std::max<la_int64_t>(0, archive_entry_size(entry))));
        }
        // What the extraction would refuse whatever the destination holds.
        const char *pathname = archive_entry_pathname(entry);
        const std::string name = pathname ? pathname : "(a member without a name)";
        if (isEncrypted(entry, recordFor(entry, index))) {
            report(ExitStatus::Encrypted,
                   name + ": the member is encrypted; encrypted archives are not supported");
        } else if (const char *why = refusalOf(entry)) {
            refuse(name, why);
        }
    });
    return listing;
}

// Compares what the archive unpacks to with the free space of the
// destination's file system (of the nearest folder on the way that exists),
// keeping 1% of the file system free, so that no archive fills a disk, not
// even as root.
bool Extractor::fits(const Listing &listing)
{
    std::string place = m_destination;
    struct statvfs fileSystem = {};
    while (::statvfs(place.c_str(), &fileSystem) != 0) {
        const auto slash = place.find_last_of('/');
        if ((errno != ENOENT && errno != ENOTDIR) || place == "/" || place == ".")
            return true; // cannot tell: the writing will
        place = slash == std::string::npos ? "." : slash == 0 ? "/" : place.substr(0, slash);
    }
    if (fileSystem.f_blocks == 0)
        return true; // a file system that does not say
    const std::uint64_t available = freeBytes(fileSystem);
    // Each member takes a block of its own at least.
    const std::uint64_t needed = addBounded(listing.bytes, listing.members * blockSize(fileSystem));
    const std::uint64_t files = fileSystem.f_favail;
    if (needed <= available && available - needed >= reserveOf(fileSystem) &&
        (fileSystem.f_files == 0 ||
         (listing.members <= files && files - listing.members >= fileSystem.f_files / 100))) {
        return true;
    }
    report(ExitStatus::WriteError,
           m_destination + ": not enough free space: the archive unpacks to " + sizeText(needed) +
               ", " + sizeText(available) + " are free, and 1% of the disk is kept free");
    return false;
}

// Opens each volume once, refusing what is not a regular file (a fifo would
// block for ever), and gives libarchive and the catalog the descriptors'
// names in /proc: the files checked are the files read, whatever happens to
// their names meanwhile.
bool Extractor::openVolumes()
{
    const bool procFs = ::access("/proc/self/fd", X_OK) == 0;
    for (const std::string &volume : m_volumes) {
        const int file = ::open(volume.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (file < 0) {
            report(ExitStatus::OpenError, "cannot open " + volume + ": " + std::strerror(errno));
            return false;
        }
        m_files.push_back(file);
        struct stat status = {};
        if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
            report(ExitStatus::OpenError, "cannot open " + volume + ": not a regular file");
            return false;
        }
        m_readNames.push_back(procFs ? "/proc/self/fd/" + std::to_string(file) : volume);
    }
    return true;
}

// A reader at the start of the archive (again).
bool Extractor::openReader()
{
    if (m_reader)
        archive_read_free(m_reader);
    m_reader = archive_read_new();
    if (!m_reader) {
        report(ExitStatus::Fatal, "out of memory");
        return false;
    }
    archive_read_support_format_all(m_reader);
    archive_read_support_filter_all(m_reader);
    std::vector<const char *> names;
    for (const std::string &name : m_readNames)
        names.push_back(name.c_str());
    names.push_back(nullptr);
    if (archive_read_open_filenames(m_reader, names.data(), kReadBlock) != ARCHIVE_OK) {
        // A file that is there but in no format libarchive knows holds no
        // files to extract; anything else is a file that cannot be opened.
        // (libarchive reports an unknown format as EILSEQ on Linux.)
        const bool unknown = archive_errno(m_reader) == EILSEQ;
        report(unknown ? ExitStatus::NoFiles : ExitStatus::OpenError,
               "cannot open " + m_volumes.front() + ": " + errorText(m_reader));
        return false;
    }
    return true;
}

// The destination is made and opened when the first member is extracted, so
// that an archive that cannot be read leaves nothing behind.
bool Extractor::enterDestination()
{
    if (m_entered)
        return true;
    if (!m_target.open(m_destination)) {
        report(ExitStatus::CreateError,
               "cannot create the folder " + m_destination + ": " +
                   (errno == ELOOP ? "it goes through a symbolic link that another user can change"
                                   : std::strerror(errno)));
        return false;
    }
    m_entered = true;
    return true;
}

// The catalog's record of a RAR member, when it is certainly this member.
const RarMember *Extractor::recordFor(archive_entry *entry, std::size_t index) const
{
    const int format = archive_format(m_reader) & ARCHIVE_FORMAT_BASE_MASK;
    if (format != ARCHIVE_FORMAT_RAR && format != ARCHIVE_FORMAT_RAR_V5)
        return nullptr;
    const RarMember *record = m_catalog.member(index);
    const char *name = archive_entry_pathname_utf8(entry);
    if (!record || !name || record->name != name)
        return nullptr;
    if (archive_entry_filetype(entry) == AE_IFREG &&
        std::uint64_t(archive_entry_size(entry)) != record->size) {
        return nullptr;
    }
    return record;
}

void Extractor::extract(archive_entry *entry, std::size_t index)
{
    const char *pathname = archive_entry_pathname(entry);
    const std::string name = pathname ? pathname : "(a member without a name)";
    const RarMember *record = recordFor(entry, index);

    if (isEncrypted(entry, record)) {
        report(ExitStatus::Encrypted,
               name + ": the member is encrypted; encrypted archives are not supported");
        return;
    }
    if (const char *why = refusalOf(entry))
        return refuse(name, why);
    const auto path = MemberPath::inside(pathname);
    if (path->empty())
        return; // the destination itself
    if (!enterDestination()) {
        m_stop = true;
        return;
    }

    const char *hardlink = archive_entry_hardlink(entry);
    const auto type = archive_entry_filetype(entry);
    if (hardlink) {
        const auto target = MemberPath::inside(hardlink);
        if (!m_target.makeHardLink(*path, *target)) {
            if (errno == EPERM)
                return refuse(name, "a hard link to something other than a file");
            return cannotMake(name);
        }
        return;
    }
    if (type == AE_IFDIR) {
        const std::time_t modified =
            archive_entry_mtime_is_set(entry) ? archive_entry_mtime(entry) : 0;
        if (!m_target.makeFolder(*path, archive_entry_perm(entry), modified))
            cannotMake(name);
        return;
    }
    if (type == AE_IFLNK) {
        const char *target = archive_entry_symlink(entry);
        if (!target || !m_target.linkStaysInside(*path, target))
            return refuse(name, "a symbolic link that leads outside the destination");
        if (!m_target.makeSymbolicLink(*path, target))
            cannotMake(name);
        return;
    }
    writeFile(entry, name, *path, record);
}

// Says why a member could not be made: a link on its way (someone else's
// doing, or a member's) is a refusal like the others.
void Extractor::cannotMake(const std::string &name)
{
    switch (errno) {
    case ELOOP:
        return refuse(name, "the path goes through a symbolic link");
    case EISDIR:
        return report(ExitStatus::CreateError, name + ": a folder is in the way");
    case ENOTDIR:
        return report(ExitStatus::CreateError, name + ": a file is in the way of a folder");
    default:
        return report(ExitStatus::CreateError, name + ": " + std::strerror(errno));
    }
}

void Extractor::writeFile(archive_entry *entry, const std::string &name, const std::string &path,
                          const RarMember *record)
{
    const int file = m_target.createFile(path, archive_entry_perm(entry));
    if (file < 0)
        return cannotMake(name);
    bool complete = copyData(entry, name, file, record);
    if (complete && (archive_entry_mtime_is_set(entry) || archive_entry_atime_is_set(entry))) {
        const timespec times[2] = {
            archive_entry_atime_is_set(entry)
                ? timespec{archive_entry_atime(entry), archive_entry_atime_nsec(entry)}
                : timespec{0, UTIME_OMIT},
            archive_entry_mtime_is_set(entry)
                ? timespec{archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)}
                : timespec{0, UTIME_OMIT},
        };
        ::futimens(file, times);
    }
    if (::close(file) != 0 && complete) {
        report(ExitStatus::WriteError, name + ": " + std::strerror(errno));
        complete = false;
    }
    // A damaged or partly written file must not look complete.
    if (!complete)
        m_target.removeFile(path);
}

bool Extractor::copyData(archive_entry *entry, const std::string &name, int file,
                         const RarMember *record)
{
    // libarchive checks the checksum of compressed RAR data, not of stored data.
    const bool checkCrc = record && record->stored && record->hasCrc;
    const bool declared = archive_entry_size_is_set(entry);
    const la_int64_t size = archive_entry_size(entry);
    std::uint32_t crc = 0;
    la_int64_t next = 0; // where the data received so far ends
    bool damaged = false;
    for (;;) {
        const void *block = nullptr;
        size_t length = 0;
        la_int64_t offset = 0;
        const int result = archive_read_data_block(m_reader, &block, &length, &offset);
        if (result == ARCHIVE_EOF)
            break;
        if (result < ARCHIVE_WARN) {
            const bool encrypted =
                archive_entry_is_data_encrypted(entry) || speaksOfEncryption(m_reader);
            report(encrypted ? ExitStatus::Encrypted : ExitStatus::Damaged,
                   name + ": " + errorText(m_reader) + "; the file was removed");
            m_stop = result == ARCHIVE_FATAL;
            return false;
        }
        // Readers warn about data that does not match its checksum (zip).
        if (result == ARCHIVE_WARN && !damaged) {
            report(ExitStatus::Damaged,
                   name + ": " + errorText(m_reader) + "; the file was removed");
            damaged = true;
        }
        // The free space was measured against the declared sizes; a member
        // without one may not eat into the reserve.
        if (declared ? offset < 0 || offset + la_int64_t(length) > size : !roomFor(file, length)) {
            report(ExitStatus::WriteError,
                   name + (declared ? ": unpacks to more than the " + std::to_string(size) +
                                          " bytes it declares; the file was removed"
                                    : ": not enough free space; the file was removed"));
            m_stop = true;
            return false;
        }
        if (!writeAt(file, block, length, offset)) {
            report(ExitStatus::WriteError,
                   name + ": " + std::strerror(errno) + "; the file was removed");
            m_stop = true; // the destination cannot take more
            return false;
        }
        if (checkCrc) {
            // Stored data comes in order; a gap would be zeros.
            static const unsigned char zeros[4096] = {};
            for (; next < offset; next += std::min<la_int64_t>(offset - next, sizeof zeros))
                crc =
                    libdeflate_crc32(crc, zeros, std::min<la_int64_t>(offset - next, sizeof zeros));
            crc = libdeflate_crc32(crc, block, length);
        }
        next = std::max(next, offset + la_int64_t(length));
    }
    if (damaged)
        return false;
    if (declared && next < size) {
        // Some readers end compressed data early without an error when the
        // archive is cut short; the file would be filled up to its size.
        if (archive_entry_sparse_count(entry) == 0) {
            report(ExitStatus::Damaged, name + ": the data ends early; the file was removed");
            return false;
        }
        // A sparse file may end with a hole.
        if (::ftruncate(file, size) != 0) {
            report(ExitStatus::WriteError,
                   name + ": " + std::strerror(errno) + "; the file was removed");
            return false;
        }
    }
    if (checkCrc && crc != record->crc) {
        report(ExitStatus::Damaged, name + ": checksum error; the file was removed");
        return false;
    }
    return true;
}

void Extractor::refuse(const std::string &name, const char *why)
{
    report(ExitStatus::Warning, name + ": skipped: " + why);
}

// Prints `message` and keeps the first serious status: a later warning does
// not hide an earlier error, and an error replaces an earlier warning.
void Extractor::report(ExitStatus status, const std::string &message)
{
    if (m_quiet)
        return;
    std::fprintf(stderr, "unrar: %s\n", message.c_str());
    if (m_status == ExitStatus::Success || m_status == ExitStatus::Warning)
        m_status = status;
}
