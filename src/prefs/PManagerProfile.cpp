// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// The user profile: plain texts, the documents folder, the installation date
// and the readiness test.

#include <Quarvel/PManager.h>

#include "PManagerPrivate.h"

#include "HomePath.h"
#include "StoreKeys.h"

using namespace Qt::StringLiterals;

using namespace StoreKeys;

// Each accessor pair from here to setWebsite reads or writes one StoreKeys entry through text()
// and setText() and passes the value on unchanged; note that zipCode uses the key ZIPCode and
// setEMail the key EMail.
QString PManager::firstName() const
{
    return text(FirstName);
}
void PManager::setFirstName(const QString &value)
{
    setText(FirstName, value);
}
QString PManager::lastName() const
{
    return text(LastName);
}
void PManager::setLastName(const QString &value)
{
    setText(LastName, value);
}
QString PManager::jobTitle() const
{
    return text(JobTitle);
}
void PManager::setJobTitle(const QString &value)
{
    setText(JobTitle, value);
}
QString PManager::company() const
{
    return text(Company);
}
void PManager::setCompany(const QString &value)
{
    setText(Company, value);
}
QString PManager::address1() const
{
    return text(Address1);
}
void PManager::setAddress1(const QString &value)
{
    setText(Address1, value);
}
QString PManager::address2() const
{
    return text(Address2);
}
void PManager::setAddress2(const QString &value)
{
    setText(Address2, value);
}
QString PManager::city() const
{
    return text(City);
}
void PManager::setCity(const QString &value)
{
    setText(City, value);
}
QString PManager::provinceExt() const
{
    return text(ProvinceExt);
}
void PManager::setProvinceExt(const QString &value)
{
    setText(ProvinceExt, value);
}
QString PManager::zipCode() const
{
    return text(ZIPCode);
}
void PManager::setZipCode(const QString &value)
{
    setText(ZIPCode, value);
}
QString PManager::email() const
{
    return text(EMail);
}
void PManager::setEMail(const QString &value)
{
    setText(EMail, value);
}
QString PManager::phone() const
{
    return text(Phone);
}
void PManager::setPhone(const QString &value)
{
    setText(Phone, value);
}
QString PManager::phoneExt() const
{
    return text(PhoneExt);
}
void PManager::setPhoneExt(const QString &value)
{
    setText(PhoneExt, value);
}
QString PManager::fax() const
{
    return text(Fax);
}
void PManager::setFax(const QString &value)
{
    setText(Fax, value);
}
QString PManager::website() const
{
    return text(Website);
}
void PManager::setWebsite(const QString &value)
{
    setText(Website, value);
}

QString PManager::date() const
{
    return text(InstallDate);
}

void PManager::setDate(const QString &value)
{
    // A null argument is stored as an empty text, so the entry is never written with a null
    // QString.
    setText(InstallDate, value.isNull() ? u""_s : value);
}

QString PManager::myFilesPath() const
{
    // Presence is tested on userData directly rather than through text(), so that only an absent
    // key falls back to the default folder; a stored empty text is kept and is not replaced by the
    // default.
    const QVariant stored = d->userData.value(MyFilesPath);
    return HomePath::expand(stored.isValid() ? text(MyFilesPath) : u"~/Documents/Paperlyn Files"_s);
}

void PManager::setMyFilesPath(const QString &path)
{
    // The path is stored in the form HomePath::abbreviate gives it and is read back through
    // HomePath::expand in myFilesPath().
    setText(MyFilesPath, HomePath::abbreviate(path));
}

bool PManager::isReady() const
{
    // Every profile text tested here must be non-empty except the address, where either line is
    // enough: address1 "" with address2 "Suite 4" passes. Province, ZIP code, e-mail and phone are
    // not required.
    return !firstName().isEmpty() && !lastName().isEmpty() && !jobTitle().isEmpty() &&
           !company().isEmpty() && !(address1().isEmpty() && address2().isEmpty()) &&
           !city().isEmpty() && !country().isEmpty();
}
