// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// Application settings: the protected user identifier, numbers, flags, the
// spreadsheet folder and the Cache text shared by both stores.

#include <Quarvel/PManager.h>

#include "PManagerPrivate.h"

#include "HomePath.h"
#include "StoreKeys.h"

using namespace Qt::StringLiterals;

using namespace StoreKeys;

QString PManager::stringID() const
{
    // The stored text is the hexadecimal ciphertext written by setStringID; decodeString gives ""
    // when the stored text is missing or does not decipher.
    return decodeString(text(UserID));
}

void PManager::setStringID(const QString &value)
{
    // The value goes straight into userData, not through setText, and only in its encoded form; a
    // null value is stored as "" because encodeString returns that for null.
    d->userData.insert(UserID, encodeString(value));
}

// The numeric and flag setters from here to setAutoSaveEnabled insert the value into userData
// directly, so it is kept as a QVariant of that type. The getters read it back through number()
// and flag().
qint32 PManager::uCount() const
{
    return number(UsageCount);
}
void PManager::setUCount(qint32 value)
{
    d->userData.insert(UsageCount, value);
}
qint32 PManager::documentOpenMode() const
{
    return number(DocumentOpenMode);
}
void PManager::setDocumentOpenMode(qint32 value)
{
    d->userData.insert(DocumentOpenMode, value);
}
qint32 PManager::autofillOnOpen() const
{
    return number(AutofillOnOpen);
}
void PManager::setAutofillOnOpen(qint32 value)
{
    d->userData.insert(AutofillOnOpen, value);
}
qint32 PManager::spreadSheetOpenMode() const
{
    return number(SpreadSheetOpenMode);
}
void PManager::setSpreadSheetOpenMode(qint32 value)
{
    d->userData.insert(SpreadSheetOpenMode, value);
}
qint32 PManager::spreadSheetSaveLocationID() const
{
    return number(SpreadSheetSaveLocationID);
}
void PManager::setSpreadSheetSaveLocationID(qint32 value)
{
    d->userData.insert(SpreadSheetSaveLocationID, value);
}
qint32 PManager::currentTipOfTheDayID() const
{
    return number(CurrentTipOfTheDayID);
}
void PManager::setCurrentTipOfTheDayID(qint32 value)
{
    d->userData.insert(CurrentTipOfTheDayID, value);
}
qint32 PManager::autoSaveInterval() const
{
    return number(AutoSaveInterval);
}
void PManager::setAutoSaveInterval(qint32 value)
{
    d->userData.insert(AutoSaveInterval, value);
}
bool PManager::showTipsOfTheDay() const
{
    return flag(ShowTipsOfTheDay);
}
void PManager::setShowTipsOfTheDay(bool value)
{
    d->userData.insert(ShowTipsOfTheDay, value);
}
bool PManager::isAutoSaveEnabled() const
{
    return flag(AutoSaveEnabled);
}
void PManager::setAutoSaveEnabled(bool value)
{
    d->userData.insert(AutoSaveEnabled, value);
}

QString PManager::spreadSheetSaveLocationPath() const
{
    // Unlike myFilesPath(), this path has no default: whatever text() returns for the key is
    // expanded as it is.
    return HomePath::expand(text(SpreadSheetSaveLocationPath));
}

void PManager::setSpreadSheetSaveLocationPath(const QString &path)
{
    setText(SpreadSheetSaveLocationPath, HomePath::abbreviate(path));
}

namespace {

QString cacheText(const QVariantMap &store)
{
    // A missing key gives an invalid QVariant, whose text is null; callers treat that the same as
    // empty.
    return store.value(StoreKeys::Cache).toString();
}

} // namespace

// The machine-wide store wins whenever its Cache text is non-empty, and the per-user store is only
// a fallback. For example, system "" and user "abc" gives "abc", while system "x" gives "x"
// whatever the user store holds.
QString PManager::listInfo() const
{
    const QString machineWide = cacheText(d->systemData);
    if (!machineWide.isEmpty())
        return machineWide;
    const QString user = cacheText(d->userData);
    // When both texts are empty, an empty but non-null text is returned rather than the null one
    // that cacheText may give.
    return user.isEmpty() ? u""_s : user;
}

void PManager::setListInfo(const QString &value)
{
    // The same text is written into both stores, so that either store read alone can answer
    // listInfo(); a null value becomes "".
    const QString stored = value.isNull() ? u""_s : value;
    d->systemData.insert(Cache, stored);
    d->userData.insert(Cache, stored);
}

bool PManager::isListInfoExist() const
{
    // This holds exactly when listInfo() would return a non-empty text.
    return !cacheText(d->systemData).isEmpty() || !cacheText(d->userData).isEmpty();
}
