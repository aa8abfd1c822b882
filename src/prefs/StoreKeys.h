#pragma once

#include <QString>

// The keys of the two stores.
namespace StoreKeys {

inline const QString FirstName = QStringLiteral("FirstName");
inline const QString LastName = QStringLiteral("LastName");
inline const QString JobTitle = QStringLiteral("JobTitle");
inline const QString Company = QStringLiteral("Company");
inline const QString Address1 = QStringLiteral("Address1");
inline const QString Address2 = QStringLiteral("Address2");
inline const QString City = QStringLiteral("City");
inline const QString Province = QStringLiteral("Province");
inline const QString ProvinceExt = QStringLiteral("ProvinceExt");
inline const QString ZIPCode = QStringLiteral("ZIPCode");
inline const QString Country = QStringLiteral("Country");
inline const QString EMail = QStringLiteral("EMail");
inline const QString Phone = QStringLiteral("Phone");
inline const QString PhoneExt = QStringLiteral("PhoneExt");
inline const QString Fax = QStringLiteral("Fax");
inline const QString Website = QStringLiteral("Website");
inline const QString MyFilesPath = QStringLiteral("MyFilesPath");
inline const QString InstallDate = QStringLiteral("InstallDate");
inline const QString UserID = QStringLiteral("UserID");
inline const QString UsageCount = QStringLiteral("UsageCount");
inline const QString DocumentOpenMode = QStringLiteral("DocumentOpenMode");
inline const QString AutofillOnOpen = QStringLiteral("AutofillOnOpen");
inline const QString SpreadSheetOpenMode = QStringLiteral("SpreadSheetOpenMode");
inline const QString SpreadSheetSaveLocationID = QStringLiteral("SpreadSheetSaveLocationID");
inline const QString SpreadSheetSaveLocationPath = QStringLiteral("SpreadSheetSaveLocationPath");
inline const QString ShowTipsOfTheDay = QStringLiteral("ShowTipsOfTheDay");
inline const QString CurrentTipOfTheDayID = QStringLiteral("CurrentTipOfTheDayID");
inline const QString AutoSaveEnabled = QStringLiteral("AutoSaveEnabled");
inline const QString AutoSaveInterval = QStringLiteral("AutoSaveInterval");
inline const QString Cache = QStringLiteral("Cache");
inline const QString Events = QStringLiteral("Events");

} // namespace StoreKeys
