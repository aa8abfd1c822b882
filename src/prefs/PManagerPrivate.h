// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/PManager.h>

// PManager's state, out of the installed header so that it can change
// without changing the class's size.
class PManager::Private
{
public:
    QVariantMap userData;   // the per-user store
    QVariantMap systemData; // the machine-wide store
    QStringList countriesEn;
    QStringList countriesFr;
    QStringList countriesEs;
    QStringList countriesCn;
    QStringList provincesEn;
    QStringList provincesFr;
    QStringList provincesEs;
    QStringList provincesCn;
    QStringList autoFillTextEn;
    QStringList autoFillTextFr;

    QString userStorePath;
    QString systemStorePath;
    QString protectionPassphrase;
    QString errorString;
    // Set when a store file exists but did not read as a dictionary.
    bool userStoreUnreadable = false;
    bool systemStoreUnreadable = false;
};
