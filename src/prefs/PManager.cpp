// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// Creation, the two stores, their defaults and saving.

#include <Quarvel/PManager.h>

#include "PManagerPrivate.h"
#include <Quarvel/private/AtomicFile.h>
#include <Quarvel/private/PropertyList.h>

#include "HomePath.h"
#include "StoreKeys.h"
#include <Quarvel/private/PrefsLogging.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

using namespace StoreKeys;

PManager::PManager() : PManager(defaultUserStorePath(), defaultSystemStorePath()) {}

PManager::PManager(const QString &userStorePath, const QString &systemStorePath)
    : d(std::make_unique<Private>())
{
    // The paths are kept as given, with "~" unexpanded; loadStore and writeStore expand them each
    // time they run.
    d->userStorePath = userStorePath;
    d->systemStorePath = systemStorePath;
    d->protectionPassphrase = defaultProtectionPassphrase();
    loadLocaleLists();
    buildAutoFillTexts();
    // Defaults go in first so that the file's entries, merged over them by loadStore, win, while
    // keys the file lacks keep their defaults.
    makeDefaults(0);
    // False from loadStore only when the file exists but is not a readable dictionary; a missing
    // file counts as read.
    d->userStoreUnreadable = !loadStore(d->userStorePath, d->userData);
    // makeDefaults changes nothing for store 1, so the machine-wide store holds only what its file
    // has.
    makeDefaults(1);
    d->systemStoreUnreadable = !loadStore(d->systemStorePath, d->systemData);
}

PManager::~PManager() = default;

QString PManager::userStorePath() const
{
    return d->userStorePath;
}

QString PManager::systemStorePath() const
{
    return d->systemStorePath;
}

const QVariantMap &PManager::userData() const
{
    return d->userData;
}

const QVariantMap &PManager::systemData() const
{
    return d->systemData;
}

QString PManager::errorString() const
{
    return d->errorString;
}

bool PManager::isUserStoreUnreadable() const
{
    return d->userStoreUnreadable;
}

bool PManager::isSystemStoreUnreadable() const
{
    return d->systemStoreUnreadable;
}

QString PManager::defaultUserStorePath()
{
    return u"~/Library/Preferences/com.Quarvel.Paperlyn.plist"_s;
}

QString PManager::defaultSystemStorePath()
{
    return u"/Library/Preferences/com.Quarvel.Paperlyn.plist"_s;
}

bool PManager::loadStore(const QString &path, QVariantMap &store)
{
    const QString file = HomePath::expand(path);
    // What saves killed in the middle left beside the store.
    AtomicFile::removeStale(file);
    QString error;
    const QVariant contents = PropertyList::readFile(file, &error);
    if (contents.typeId() != QMetaType::QVariantMap) {
        // A missing file is the normal first run: it is not recorded in errorString and leaves the
        // defaults in place.
        if (!QFileInfo::exists(file)) {
            qCDebug(lcPrefs) << "no store read from" << file << "(no such file)";
            return true;
        }
        // A value that was read but is not a dictionary gets its own reason in place of whatever
        // the reader gave.
        if (contents.isValid())
            error = u"the property list is not a dictionary"_s;
        error = u"%1: %2"_s.arg(file, error);
        qCDebug(lcPrefs) << "no store read:" << error;
        // Reasons accumulate, joined by "; ", until a save clears them, so reading both stores can
        // leave "a: ...; b: ...".
        d->errorString = d->errorString.isEmpty() ? error : d->errorString + u"; "_s + error;
        return false;
    }
    const QVariantMap entries = contents.toMap();
    // Entries are inserted one by one over the defaults instead of replacing the map, so a
    // defaulted key missing from the file survives.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        store.insert(it.key(), it.value());
    return true;
}

void PManager::makeDefaults(qint32 store)
{
    if (store != 0)
        return;
    const QString empty = u""_s;
    setFirstName(empty);
    setLastName(empty);
    setJobTitle(empty);
    setCompany(empty);
    setAddress1(empty);
    setAddress2(empty);
    setCity(empty);
    setProvince(empty);
    setProvinceExt(empty);
    setZipCode(empty);
    setCountry(empty);
    setEMail(empty);
    setPhone(empty);
    setPhoneExt(empty);
    setFax(empty);
    setWebsite(empty);
    setMyFilesPath(u"~/Documents/Paperlyn Files"_s);
    setDate(QString());
    setDocumentOpenMode(0);
    setAutofillOnOpen(0);
    setSpreadSheetOpenMode(0);
    setSpreadSheetSaveLocationID(0);
    setSpreadSheetSaveLocationPath(empty);
    setShowTipsOfTheDay(true);
    setCurrentTipOfTheDayID(-1);
    setStringID(QString());
    setUCount(0);
    setAutoSaveEnabled(true);
    setAutoSaveInterval(1);
}

// keepUnreadable is the caller's own flag, passed by reference so that a successful write clears
// it and later saves replace the file normally.
bool PManager::writeStore(const QString &path, const QVariantMap &store, bool userStore,
                          bool &keepUnreadable)
{
    const QString file = HomePath::expand(path);
    QString error;
    bool written = false;
    // If the unreadable file has since vanished, nothing is renamed and the store is simply
    // written.
    if (keepUnreadable && QFileInfo::exists(file)) {
        // Whatever the file held could not be read; it is kept, not replaced,
        // and neither is a copy kept on an earlier occasion.
        QString kept = file + u".unreadable"_s;
        // The first free name wins: with "x.plist.unreadable" present, ".unreadable.1" is tried,
        // then ".unreadable.2", and so on.
        for (int n = 1; QFileInfo::exists(kept); ++n)
            kept = file + u".unreadable.%1"_s.arg(n);
        // A failed rename leaves error set, which skips the write below so the unreadable file is
        // not overwritten.
        if (::rename(QFile::encodeName(file).constData(), QFile::encodeName(kept).constData()) != 0)
            error = u"%1: cannot keep the unreadable store as %2"_s.arg(file, kept);
    }
    if (!error.isEmpty()) {
        // Not written: the unreadable file stays in place.
    } else if (userStore) {
        // Nobody has ~/Library/Preferences on Linux until the first save.
        const QString folder = QFileInfo(file).absolutePath();
        if (!QDir().mkpath(folder))
            error = u"%1: cannot create the folder"_s.arg(folder);
        else
            written = PropertyList::writeFile(
                file, store, QFileDevice::ReadOwner | QFileDevice::WriteOwner, &error);
    } else {
        // The machine-wide file is written with no mode given, unlike the user file, which gets
        // owner read and write only.
        written = PropertyList::writeFile(file, store, std::nullopt, &error);
    }
    // Cleared only after a write: if the rename worked but the write failed, the next save finds
    // no file there and just writes.
    if (written)
        keepUnreadable = false;
    if (!written) {
        qCDebug(lcPrefs) << "cannot write a store:" << error;
        d->errorString = d->errorString.isEmpty() ? error : d->errorString + u"; "_s + error;
    }
    return written;
}

bool PManager::saveUserStore()
{
    d->errorString.clear();
    return writeStore(d->userStorePath, d->userData, true, d->userStoreUnreadable);
}

bool PManager::saveSystemStore()
{
    d->errorString.clear();
    return writeStore(d->systemStorePath, d->systemData, false, d->systemStoreUnreadable);
}

// Both stores are written before the results are combined, so a failed user store does not stop
// the machine-wide one; errorString is cleared once so both reasons accumulate.
bool PManager::save()
{
    d->errorString.clear();
    const bool user = writeStore(d->userStorePath, d->userData, true, d->userStoreUnreadable);
    const bool system =
        writeStore(d->systemStorePath, d->systemData, false, d->systemStoreUnreadable);
    return user && system;
}

QString PManager::text(const QString &key) const
{
    const QVariant value = d->userData.value(key);
    // An absent key or a value with no text form reads as "", and a null conversion result is
    // turned into "" too, so callers never get a null text.
    if (!value.isValid() || !value.canConvert<QString>())
        return u""_s;
    QString result = value.toString();
    return result.isNull() ? u""_s : result;
}

void PManager::setText(const QString &key, const QString &value)
{
    // A null text removes the key while an empty one stores "", so the two stay distinct in the
    // file.
    if (value.isNull())
        d->userData.remove(key);
    else
        d->userData.insert(key, value);
}

qint32 PManager::number(const QString &key) const
{
    // toInt gives 0 for an absent key or a value that does not convert.
    return d->userData.value(key).toInt();
}

bool PManager::flag(const QString &key) const
{
    return d->userData.value(key).toBool();
}
