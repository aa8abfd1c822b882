// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/private/MachineFacts.h>

#include <QFile>
#include <QHash>
#include <QList>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Seconds from 1904-01-01 to 1970-01-01.
constexpr qint64 kSecondsFrom1904To1970 = 2082844800;
// The files read here are small; a runaway file is not read whole.
constexpr qint64 kMaxFactFileSize = 1024 * 1024;

// Reads at most kMaxFactFileSize bytes. No value when the file cannot be opened or reading fails;
// an empty file gives an empty, non-null array, so callers can tell "present but empty" from
// "absent".
std::optional<QByteArray> readFact(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Files under /proc and /sys report a size of 0 or 4096: read to the end.
    QByteArray bytes = file.read(kMaxFactFileSize);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // QFile::read can give a null array at end of file; it is replaced so an empty fact is still a
    // value.
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

// A sysfs text attribute without the line end the kernel adds.
std::optional<QByteArray> readTextAttribute(const QString &path)
{
    std::optional<QByteArray> bytes = readFact(path);
    // Only one trailing line end is removed; other blank space stays.
    if (bytes && bytes->endsWith('\n'))
        bytes->chop(1);
    return bytes;
}

// The value of the first "key : value" line of /proc/cpuinfo with that key.
std::optional<QByteArray> cpuinfoValue(const QByteArray &cpuinfo, const QByteArray &key)
{
    // Keys are compared after trimming, so "model name\t: Foo" matches "model name" and yields
    // "Foo"; a matching line with an empty value is skipped in favour of a later one.
    for (const QByteArray &line : cpuinfo.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed() != key)
            continue;
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

// A value of /etc/os-release: shell-style, optionally in single or double
// quotes, with backslash escapes outside single quotes.
QString osReleaseValue(const QByteArray &raw)
{
    QByteArray value;
    char quote = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw.at(i);
        if (quote == 0 && (c == '"' || c == '\'')) {
            quote = c;
        } else if (c == quote) {
            quote = 0;
        } else if (c == '\\' && quote != '\'' && i + 1 < raw.size()) {
            value.append(raw.at(++i));
        } else if (quote == 0 && (c == ' ' || c == '\t' || c == '#')) {
            break; // an unquoted value ends at blank space or a comment
        } else {
            value.append(c);
        }
    }
    return QString::fromUtf8(value);
}

} // namespace

MachineFacts::MachineFacts(const QString &root) : m_root(root) {}

MachineFacts::~MachineFacts() = default;

// Every fact path is resolved under m_root; a '/' is added only when missing, so root "/" and
// "proc/cpuinfo" give "/proc/cpuinfo".
QString MachineFacts::path(const char *relative) const
{
    QString result = m_root;
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result + QLatin1String(relative);
}

std::optional<QByteArray> MachineFacts::model() const
{
    for (const char *file : {"sys/class/dmi/id/product_name", "sys/firmware/devicetree/base/model",
                             "proc/device-tree/model"}) {
        std::optional<QByteArray> model = readTextAttribute(path(file));
        // Device-tree values are NUL-terminated strings; one that begins with NUL counts as empty,
        // and the next source is tried.
        if (model && !model->isEmpty() && model->at(0) != '\0')
            return model;
    }
    // When cpuinfo exists but has no "model name" line, there is no value.
    if (const std::optional<QByteArray> cpuinfo = readFact(path("proc/cpuinfo")))
        return cpuinfoValue(*cpuinfo, "model name");
    return std::nullopt;
}

std::optional<qint64> MachineFacts::clockHertz() const
{
    if (const std::optional<QByteArray> kilohertz =
            readTextAttribute(path("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"))) {
        bool ok = false;
        // cpuinfo_max_freq is in kilohertz: 3600000 becomes 3600000000 Hz.
        const qint64 value = kilohertz->trimmed().toLongLong(&ok);
        if (ok && value > 0)
            return value * 1000;
    }
    const std::optional<QByteArray> cpuinfo = readFact(path("proc/cpuinfo"));
    if (!cpuinfo)
        return std::nullopt;
    for (const char *key : {"cpu MHz", "clock"}) {
        std::optional<QByteArray> megahertz = cpuinfoValue(*cpuinfo, key);
        if (!megahertz)
            continue;
        // PowerPC writes "1833.000000MHz".
        if (megahertz->endsWith("MHz"))
            megahertz->chop(3);
        bool ok = false;
        const double value = megahertz->trimmed().toDouble(&ok);
        // The upper bound keeps value * 1e6 within qint64. Example: "1833.000000MHz" loses its
        // suffix, parses as 1833.0 and gives 1833000000.
        if (ok && value > 0 && value < 1e9)
            return qint64(std::llround(value * 1e6));
    }
    return std::nullopt;
}

std::optional<MachineFacts::VolumeDate> MachineFacts::systemDiskCreationDate() const
{
    struct statx status
    {
    };
    // The birth time of the root folder itself; no value when the file system does not report one.
    if (::statx(AT_FDCWD, QFile::encodeName(m_root).constData(), 0, STATX_BTIME, &status) != 0 ||
        (status.stx_mask & STATX_BTIME) == 0)
        return std::nullopt;
    // Some file systems answer with the Unix epoch instead of "unknown".
    if (status.stx_btime.tv_sec == 0 && status.stx_btime.tv_nsec == 0)
        return std::nullopt;
    return volumeDateFromUnixTime(status.stx_btime.tv_sec, status.stx_btime.tv_nsec);
}

std::optional<MachineFacts::SystemVersion> MachineFacts::systemVersion() const
{
    std::optional<QByteArray> osRelease = readFact(path("etc/os-release"));
    if (!osRelease)
        osRelease = readFact(path("usr/lib/os-release"));
    if (!osRelease)
        return std::nullopt;

    QHash<QByteArray, QString> values;
    for (const QByteArray &line : osRelease->split('\n')) {
        const QByteArray trimmed = line.trimmed();
        const qsizetype equals = trimmed.indexOf('=');
        // A line with no '=' or starting with '=' is skipped; a repeated key keeps its last value,
        // since insert replaces.
        if (trimmed.startsWith('#') || equals <= 0)
            continue;
        values.insert(trimmed.left(equals), osReleaseValue(trimmed.mid(equals + 1)));
    }
    const auto first = [&values](std::initializer_list<const char *> keys) {
        for (const char *key : keys) {
            const QString value = values.value(key);
            if (!value.isEmpty())
                return value;
        }
        return QString();
    };

    SystemVersion version;
    // An os-release without NAME means "Linux".
    version.name = first({"NAME"});
    if (version.name.isEmpty())
        version.name = u"Linux"_s;
    // VERSION_ID is preferred; VERSION is used only when VERSION_ID is absent or empty.
    version.version = first({"VERSION_ID", "VERSION"});
    version.build = first({"BUILD_ID"});
    if (version.build.isEmpty()) {
        if (const std::optional<QByteArray> release =
                readTextAttribute(path("proc/sys/kernel/osrelease")))
            version.build = QString::fromUtf8(release->trimmed());
    }
    if (version.build.isEmpty()) {
        struct utsname system
        {
        };
        // Unlike the previous step, uname reports the running kernel, not anything under m_root.
        if (::uname(&system) == 0)
            version.build = QString::fromUtf8(system.release);
    }
    return version;
}

std::optional<QByteArray> MachineFacts::serialNumber() const
{
    // A present but empty serial is returned as it is; only an unreadable file falls through to
    // the device tree, whose value keeps its raw bytes.
    if (std::optional<QByteArray> serial =
            readTextAttribute(path("sys/class/dmi/id/product_serial")))
        return serial;
    return readFact(path("sys/firmware/devicetree/base/serial-number"));
}

std::optional<MachineFacts::VolumeDate> MachineFacts::volumeDateFromUnixTime(qint64 seconds,
                                                                             quint32 nanoseconds)
{
    // The date holds 48 bits of seconds since 1904, so the last Unix second it can hold is 2^48 -
    // 1 less the 1904-to-1970 offset.
    constexpr qint64 kLastRecordable = (qint64(1) << 48) - 1 - kSecondsFrom1904To1970;
    if (seconds < -kSecondsFrom1904To1970 || seconds > kLastRecordable ||
        nanoseconds >= 1000000000u)
        return std::nullopt;
    const quint64 since1904 = quint64(seconds + kSecondsFrom1904To1970);
    VolumeDate date;
    // Example: Unix second 0 is 2082844800 (0x7C25B080) seconds since 1904, so highSeconds is 0
    // and lowSeconds is 0x7C25B080.
    date.highSeconds = quint16(since1904 >> 32);
    date.lowSeconds = quint32(since1904 & 0xffffffffu);
    // The fraction is in units of 1/65536 second: 500000000 ns gives 32768, and any valid
    // nanosecond count stays below 65536.
    date.fraction = quint16((quint64(nanoseconds) << 16) / 1000000000u);
    return date;
}
