// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QString>

// The keys of the two stores.
namespace StoreKeys {

using namespace Qt::StringLiterals;

// Each constant's text is the key spelling used in the store maps, so changing a text means
// entries saved under the old spelling are no longer found.
inline const QString FirstName = u"FirstName"_s;
inline const QString LastName = u"LastName"_s;
inline const QString JobTitle = u"JobTitle"_s;
inline const QString Company = u"Company"_s;
inline const QString Address1 = u"Address1"_s;
inline const QString Address2 = u"Address2"_s;
inline const QString City = u"City"_s;
inline const QString Province = u"Province"_s;
inline const QString ProvinceExt = u"ProvinceExt"_s;
inline const QString ZIPCode = u"ZIPCode"_s;
inline const QString Country = u"Country"_s;
inline const QString EMail = u"EMail"_s;
inline const QString Phone = u"Phone"_s;
inline const QString PhoneExt = u"PhoneExt"_s;
inline const QString Fax = u"Fax"_s;
inline const QString Website = u"Website"_s;
// When this key is absent, myFilesPath() falls back to its built-in default; when present, even
// with an empty value, the stored text is used.
inline const QString MyFilesPath = u"MyFilesPath"_s;
inline const QString InstallDate = u"InstallDate"_s;
// The value under this key is the upper-case hexadecimal ciphertext made by encodeString, not the
// identifier itself.
inline const QString UserID = u"UserID"_s;
inline const QString UsageCount = u"UsageCount"_s;
inline const QString DocumentOpenMode = u"DocumentOpenMode"_s;
inline const QString AutofillOnOpen = u"AutofillOnOpen"_s;
inline const QString SpreadSheetOpenMode = u"SpreadSheetOpenMode"_s;
inline const QString SpreadSheetSaveLocationID = u"SpreadSheetSaveLocationID"_s;
// Stored in HomePath::abbreviate form and expanded when read.
inline const QString SpreadSheetSaveLocationPath = u"SpreadSheetSaveLocationPath"_s;
inline const QString ShowTipsOfTheDay = u"ShowTipsOfTheDay"_s;
inline const QString CurrentTipOfTheDayID = u"CurrentTipOfTheDayID"_s;
inline const QString AutoSaveEnabled = u"AutoSaveEnabled"_s;
inline const QString AutoSaveInterval = u"AutoSaveInterval"_s;
// setListInfo writes this key into both userData and systemData, and listInfo() reads the
// systemData copy first.
inline const QString Cache = u"Cache"_s;
inline const QString Events = u"Events"_s;

} // namespace StoreKeys
