// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QString>

// An output file that appears whole or not at all: the work is written to a
// temporary file beside the destination, which commit() renames into place.
// Without commit() the temporary file is removed, so a failed command leaves
// nothing half-written and an existing destination untouched.
class AtomicOutput
{
public:
    explicit AtomicOutput(const QString &destination);
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput &) = delete;
    AtomicOutput &operator=(const AtomicOutput &) = delete;

    // Creates the temporary file (mode 0600); false with a reason otherwise.
    bool prepare(QString *error);
    QString temporaryPath() const { return m_temporaryPath; }
    bool commit(QString *error);

private:
    QString m_destination;
    QString m_temporaryPath;
};
