// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The raw facts about the machine that SystemInfo puts into words, each read
// from one Linux source. Every query is virtual, so a test (or a port to
// another system) can answer in its place; `root` lets the file-based
// queries read a prepared tree instead of "/".
class MachineFacts
{
public:
    // A volume date as the disk catalogue records it: whole seconds since
    // 1904-01-01 00:00:00 UTC split into a 16-bit high and a 32-bit low part,
    // and a 16-bit fraction of a second.
    struct VolumeDate
    {
        quint16 highSeconds = 0;
        quint32 lowSeconds = 0;
        quint16 fraction = 0;
    };

    struct SystemVersion
    {
        QString name;
        QString version;
        QString build;
    };

    explicit MachineFacts(const QString &root = QString(QLatin1Char('/')));
    virtual ~MachineFacts();

    // The machine model: /sys/class/dmi/id/product_name, else the device-tree
    // model, else the first "model name" of /proc/cpuinfo.
    virtual std::optional<QByteArray> model() const;
    // The processor clock in hertz: cpufreq's cpuinfo_max_freq, else the
    // first "cpu MHz" (or "clock") of /proc/cpuinfo.
    virtual std::optional<qint64> clockHertz() const;
    // The birth time of the root folder's file system (statx); no value where
    // the file system does not record one.
    virtual std::optional<VolumeDate> systemDiskCreationDate() const;
    // NAME, VERSION_ID (else VERSION) and BUILD_ID (else the kernel release)
    // from /etc/os-release (else /usr/lib/os-release).
    virtual std::optional<SystemVersion> systemVersion() const;
    // The serial number's bytes: /sys/class/dmi/id/product_serial (readable
    // by root only on most systems), else the device tree's serial-number.
    virtual std::optional<QByteArray> serialNumber() const;

    // Seconds since 1970 (and nanoseconds) as a volume date; no value before 1904
    // or past what the record holds.
    static std::optional<VolumeDate> volumeDateFromUnixTime(qint64 seconds, quint32 nanoseconds);

private:
    QString path(const char *relative) const;

    QString m_root;
};
