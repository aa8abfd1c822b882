// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

// Internal header of the catalogue: not installed, not part of the API.

#include <Quarvel/QVCatalogue.h>

#include <atomic>

class CatalogueIndex;

/// One refresh of the index from the folders: walks each folder beneath an
/// open descriptor of it (openat, never a path that a link swapped in could
/// redirect), compares what it finds with the index, then reads the records
/// of the files that are new or changed.
class CatalogueRefresh
{
public:
    struct Settings
    {
        QStringList roots;
        QVCatalogue::PassphraseFunction passphrase;
        bool followLinks = false;
    };

    CatalogueRefresh(CatalogueIndex &index, const Settings &settings,
                     const std::atomic<bool> &cancelled,
                     const QVCatalogue::ProgressFunction &progress);

    QVCatalogue::RefreshReport run();

private:
    class Walk;

    CatalogueIndex &m_index;
    const Settings &m_settings;
    const std::atomic<bool> &m_cancelled;
    const QVCatalogue::ProgressFunction &m_progress;
};
