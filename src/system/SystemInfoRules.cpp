// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/private/SystemInfoRules.h>

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// The single-precision constant 2^-30 the clock is scaled by.
constexpr float kClockScale = 9.313225746154785e-10f;
// The longest model text and the longest part of a serial number.
constexpr int kMaxModelLength = 255;
constexpr int kMaxSerialPartLength = 255;

} // namespace

// Each description is "" when the fact cannot be had from the system, and is otherwise worded by
// the matching formatting rule below.
QString SystemInfoRules::cpuInfo(const MachineFacts &facts)
{
    const std::optional<QByteArray> model = facts.model();
    return model ? modelText(*model) : u""_s;
}

QString SystemInfoRules::cpuSpeed(const MachineFacts &facts)
{
    const std::optional<qint64> hertz = facts.clockHertz();
    return hertz ? clockSpeedText(*hertz) : u""_s;
}

QString SystemInfoRules::hdCreationDate(const MachineFacts &facts, const QTimeZone &zone)
{
    const std::optional<MachineFacts::VolumeDate> date = facts.systemDiskCreationDate();
    return date ? volumeDateText(*date, zone) : u""_s;
}

QString SystemInfoRules::osVersion(const MachineFacts &facts)
{
    const std::optional<MachineFacts::SystemVersion> version = facts.systemVersion();
    return version ? versionText(*version) : u""_s;
}

QString SystemInfoRules::serialNumber(const MachineFacts &facts)
{
    const std::optional<QByteArray> bytes = facts.serialNumber();
    return bytes ? serialNumberText(*bytes) : u""_s;
}

QString SystemInfoRules::modelText(const QByteArray &raw)
{
    // The text is cut to 255 bytes first, then at a NUL: "T14\0xyz" gives "T14".
    QByteArray model = raw.left(kMaxModelLength);
    const qsizetype end = model.indexOf('\0');
    if (end >= 0)
        model.truncate(end);
    return QString::fromUtf8(model);
}

QString SystemInfoRules::clockSpeedText(qint64 hertz)
{
    // 2 000 000 000 Hz times 2^-30 is about 1.8626, which "%.1f" rounds to "1.9 GHz".
    const float gigahertz = float(hertz) * kClockScale;
    return QString::asprintf("%.1f GHz", double(gigahertz));
}

QString SystemInfoRules::volumeDateText(const MachineFacts::VolumeDate &date, const QTimeZone &zone)
{
    if (date.highSeconds == 0 && date.lowSeconds == 0 && date.fraction == 0)
        return u""_s;
    // The high word counts units of 2^32 seconds: highSeconds 0 with lowSeconds 86 400 is
    // 1904-01-02 00:00:00 UTC.
    const qint64 seconds = (qint64(date.highSeconds) << 32) + qint64(date.lowSeconds);
    const QDateTime epoch(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime local = epoch.addSecs(seconds).toTimeZone(zone);
    // The offset is printed as hours and minutes with its own sign: 19 800 s is 330 minutes,
    // giving "+0530"; -18 000 s gives "-0500".
    const int offset = local.offsetFromUtc();
    const int minutes = qAbs(offset) / 60;
    return local.toString(u"yyyy-MM-dd HH:mm:ss "_s) + QLatin1Char(offset < 0 ? '-' : '+') +
           u"%1%2"_s.arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString SystemInfoRules::versionText(const MachineFacts::SystemVersion &version)
{
    // Empty fields still leave their spaces and brackets, e.g. "Debian 12 ()".
    return u"%1 %2 (%3)"_s.arg(version.name, version.version, version.build);
}

QString SystemInfoRules::serialNumberText(const QByteArray &bytes)
{
    QString parts[2];
    int current = 0;
    for (const char byte : bytes) {
        // Bytes are compared as signed, so 0 and every byte from 128 up count as separators and
        // are never stored.
        const bool stored =
            static_cast<signed char>(byte) > 0 && parts[current].size() < kMaxSerialPartLength;
        if (stored)
            parts[current].append(QLatin1Char(byte));
        else
            current = 1; // the first separator ends A; later ones are dropped
    }
    // For "AB\0CD", A is "AB" and B is "CD", so the result is "CDAB".
    return parts[1] + parts[0];
}
