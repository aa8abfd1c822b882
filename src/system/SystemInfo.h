// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarvelcore_export.h>

#include <QString>

/// Five short descriptions of the machine, each asked of the system anew and
/// "" when the system does not tell.
class QUARVELCORE_EXPORT SystemInfo
{
public:
    SystemInfo() = delete;

    /// The machine model, e.g. "ThinkPad T14 Gen 3".
    static QString cpuInfo();
    /// The processor clock, e.g. "2.8 GHz": the clock in hertz taken as a
    /// single-precision number and scaled by 2^-30, so 2 000 000 000 Hz gives "1.9 GHz".
    static QString cpuSpeed();
    /// When the system disk was made, "YYYY-MM-DD HH:MM:SS ±HHMM" in local time.
    static QString hdCreationDate();
    /// The system's name, version and build, e.g. "Debian GNU/Linux 12 (6.1.0-18-amd64)".
    static QString osVersion();
    /// The machine's serial number.
    static QString serialNumber();
};
