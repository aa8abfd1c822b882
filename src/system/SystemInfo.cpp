// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/private/SystemInfoRules.h>
#include <Quarvel/SystemInfo.h>

QString SystemInfo::cpuInfo()
{
    // Each call builds fresh MachineFacts and hands them to SystemInfoRules, so nothing is cached
    // and the system is asked anew every time.
    return SystemInfoRules::cpuInfo(MachineFacts());
}

QString SystemInfo::cpuSpeed()
{
    return SystemInfoRules::cpuSpeed(MachineFacts());
}

QString SystemInfo::hdCreationDate()
{
    // The date is shown in the system time zone, the default zone of
    // SystemInfoRules::hdCreationDate.
    return SystemInfoRules::hdCreationDate(MachineFacts());
}

QString SystemInfo::osVersion()
{
    return SystemInfoRules::osVersion(MachineFacts());
}

QString SystemInfo::serialNumber()
{
    return SystemInfoRules::serialNumber(MachineFacts());
}
