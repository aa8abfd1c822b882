// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/private/MachineFacts.h>

#include <QByteArray>
#include <QString>
#include <QTimeZone>

// How SystemInfo puts the raw machine facts into words: each description
// from the facts given, and the formatting rules on their own.
class SystemInfoRules
{
public:
    SystemInfoRules() = delete;

    static QString cpuInfo(const MachineFacts &facts);
    static QString cpuSpeed(const MachineFacts &facts);
    static QString hdCreationDate(const MachineFacts &facts,
                                  const QTimeZone &zone = QTimeZone::systemTimeZone());
    static QString osVersion(const MachineFacts &facts);
    static QString serialNumber(const MachineFacts &facts);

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
