// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// Auto-fill: the placeholders of the templates and the profile values that
// replace them.

#include <Quarvel/PManager.h>

#include "PManagerPrivate.h"

using namespace Qt::StringLiterals;

namespace {

// Compared ignoring case, so "english" and "ENGLISH" both match "English".
bool isLanguage(const QString &language, const char *name)
{
    return language.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

void PManager::buildAutoFillTexts()
{
    // Index i of each list is the placeholder that autoFillField(i) fills; both lists keep the
    // same order and 14 entries.
    d->autoFillTextEn = {
        u"[YOUR NAME]"_s,
        u"[YOUR TITLE]"_s,
        u"[YOUR PHONE NUMBER]"_s,
        u"[YOUR FAX NUMBER]"_s,
        u"[YOUR COMPANY NAME]"_s,
        u"[YOUR ADDRESS]"_s,
        u"[YOUR ADDRESS 2]"_s,
        u"[YOUR CITY]"_s,
        u"[YOUR STATE/PROVINCE]"_s,
        u"[YOUR ZIP/POSTAL CODE]"_s,
        u"[YOUR COUNTRY]"_s,
        u"[YOUR WEBSITE ADDRESS]"_s,
        u"[YOURNAME@YOURCOMPANY.COM]"_s,
        u"[YOUR COMPLETE ADDRESS]"_s,
    };
    d->autoFillTextFr = {
        u"[VOTRE NOM]"_s,
        u"[VOTRE TITRE]"_s,
        u"[VOTRE NUMERO DE TELEPHONE]"_s,
        u"[VOTRE NUMERO DE FAX]"_s,
        u"[VOTRE NOM DE COMPAGNIE]"_s,
        u"[VOTRE ADRESSE]"_s,
        u"[VOTRE ADRESSE - SUITE]"_s,
        u"[VOTRE VILLE]"_s,
        u"[VOTRE ETAT OU PROVINCE]"_s,
        u"[VOTRE CODE POSTAL]"_s,
        u"[VOTRE PAYS]"_s,
        u"[VOTRE SITE WEB]"_s,
        u"[VOTRENOM@VOTRECOMPAGNIE.COM]"_s,
        u"[VOTRE ADRESSE COMPLETE]"_s,
    };
}

qint32 PManager::autoFillTextCount(const QString &language) const
{
    if (isLanguage(language, "English"))
        return qint32(d->autoFillTextEn.size());
    if (isLanguage(language, "French"))
        return qint32(d->autoFillTextFr.size());
    return 0;
}

QString PManager::autoFillText(qint32 index, const QString &language) const
{
    // Any language other than English or French gives no list, and so "" for every index.
    const QStringList *texts = isLanguage(language, "English")  ? &d->autoFillTextEn
                               : isLanguage(language, "French") ? &d->autoFillTextFr
                                                                : nullptr;
    // The index is checked against the chosen list's own size, so negative and too-large indexes
    // both give "".
    if (!texts || index < 0 || index >= texts->size())
        return u""_s;
    return texts->at(index);
}

QString PManager::autoFillField(qint32 index) const
{
    QString value = u""_s;
    // The province name shown in the display language when one is stored, else the free-text
    // extension field.
    const auto provinceValue = [this] {
        const QString shown = province();
        return shown.isEmpty() ? provinceExt() : shown;
    };
    switch (index) {
    case 0:
        // The space is always added: with both names empty the result is " ".
        value = firstName() + QLatin1Char(' ') + lastName();
        break;
    case 1:
        value = jobTitle();
        break;
    case 2:
        value = phone();
        // Example: phone "555 0100" with extension "12" gives "555 0100 ext.: 12"; an empty
        // extension adds nothing.
        if (!phoneExt().isEmpty())
            value += u" ext.: "_s + phoneExt();
        break;
    case 3:
        value = fax();
        break;
    case 4:
        value = company();
        break;
    case 5:
        value = address1();
        break;
    case 6:
        value = address2();
        break;
    case 7:
        value = city();
        break;
    case 8:
        value = provinceValue();
        break;
    case 9:
        value = zipCode();
        break;
    case 10:
        value = country();
        break;
    case 11:
        value = website();
        break;
    case 12:
        value = email();
        break;
    case 13:
        // Only an empty second address line is skipped; every other field gets its ", " separator
        // even when empty. Example: "1 Main St", "", "Lyon", no province with extension "Rhone",
        // "69001", "France" give "1 Main St, Lyon, Rhone, 69001, France".
        value = address1();
        if (!address2().isEmpty())
            value += u", "_s + address2();
        value += u", "_s + city() + u", "_s + provinceValue() + u", "_s + zipCode() + u", "_s +
                 country();
        break;
    // Indexes outside 0-13 keep the initial "", not a null text.
    default:
        break;
    }
    return value;
}
