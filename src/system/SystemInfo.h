#pragma once

#include <Quarvel/MachineFacts.h>
#include <Quarvel/quarvel_export.h>

#include <QByteArray>
#include <QString>
#include <QTimeZone>

// Five short descriptions of the machine, each asked of the system anew and
// "" when the system does not tell. Each is a raw fact (MachineFacts) put
// into words by a formatting rule; the rules are public so that they can be
// checked on their own.
class QUARVEL_EXPORT SystemInfo
{
public:
    SystemInfo() = delete;

    // The machine model, e.g. "ThinkPad T14 Gen 3".
    static QString cpuInfo();
    // The processor clock, e.g. "2.8 GHz" (see clockSpeedText).
    static QString cpuSpeed();
    // When the system disk was made, "YYYY-MM-DD HH:MM:SS ±HHMM" in local time.
    static QString hdCreationDate();
    // The system's name, version and build, e.g. "Debian GNU/Linux 12 (6.1.0-18-amd64)".
    static QString osVersion();
    // The machine's serial number (see serialNumberText).
    static QString serialNumber();

    // The same, with the facts taken from `facts`.
    static QString cpuInfo(const MachineFacts &facts);
    static QString cpuSpeed(const MachineFacts &facts);
    static QString hdCreationDate(const MachineFacts &facts,
                                  const QTimeZone &zone = QTimeZone::systemTimeZone());
    static QString osVersion(const MachineFacts &facts);
    static QString serialNumber(const MachineFacts &facts);

    // Formatting rules

    // The text up to the first NUL byte, at most 255 bytes of it, as UTF-8.
    static QString modelText(const QByteArray &raw);
    // "%.1f GHz" of the clock taken as a single-precision number times 2^-30
    // (so divided by 1 073 741 824, not 10^9): 2 000 000 000 Hz gives "1.9 GHz".
    static QString clockSpeedText(qint64 hertz);
    // The date (seconds since 1904-01-01 00:00:00 UTC; the fraction plays no
    // part) in `zone` as "YYYY-MM-DD HH:MM:SS ±HHMM"; "" for an all-zero record.
    static QString volumeDateText(const MachineFacts::VolumeDate &date, const QTimeZone &zone);
    // "name version (build)".
    static QString versionText(const MachineFacts::SystemVersion &version);
    // The bytes split into parts A and B of at most 255 characters each: bytes
    // 1 to 127 go to the current part (A first); the first other byte, or a
    // byte arriving when the part is full, ends A and makes B current; later
    // such bytes are dropped. The result is B followed by A.
    static QString serialNumberText(const QByteArray &bytes);
};
