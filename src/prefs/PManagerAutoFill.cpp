// Auto-fill: the placeholders of the templates and the profile values that
// replace them.

#include <Quarvel/PManager.h>

#include "PManagerPrivate.h"

namespace {

bool isLanguage(const QString &language, const char *name)
{
    return language.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

void PManager::buildAutoFillTexts()
{
    d->autoFillTextEn = {
        QStringLiteral("[YOUR NAME]"),
        QStringLiteral("[YOUR TITLE]"),
        QStringLiteral("[YOUR PHONE NUMBER]"),
        QStringLiteral("[YOUR FAX NUMBER]"),
        QStringLiteral("[YOUR COMPANY NAME]"),
        QStringLiteral("[YOUR ADDRESS]"),
        QStringLiteral("[YOUR ADDRESS 2]"),
        QStringLiteral("[YOUR CITY]"),
        QStringLiteral("[YOUR STATE/PROVINCE]"),
        QStringLiteral("[YOUR ZIP/POSTAL CODE]"),
        QStringLiteral("[YOUR COUNTRY]"),
        QStringLiteral("[YOUR WEBSITE ADDRESS]"),
        QStringLiteral("[YOURNAME@YOURCOMPANY.COM]"),
        QStringLiteral("[YOUR COMPLETE ADDRESS]"),
    };
    d->autoFillTextFr = {
        QStringLiteral("[VOTRE NOM]"),
        QStringLiteral("[VOTRE TITRE]"),
        QStringLiteral("[VOTRE NUMERO DE TELEPHONE]"),
        QStringLiteral("[VOTRE NUMERO DE FAX]"),
        QStringLiteral("[VOTRE NOM DE COMPAGNIE]"),
        QStringLiteral("[VOTRE ADRESSE]"),
        QStringLiteral("[VOTRE ADRESSE - SUITE]"),
        QStringLiteral("[VOTRE VILLE]"),
        QStringLiteral("[VOTRE ETAT OU PROVINCE]"),
        QStringLiteral("[VOTRE CODE POSTAL]"),
        QStringLiteral("[VOTRE PAYS]"),
        QStringLiteral("[VOTRE SITE WEB]"),
        QStringLiteral("[VOTRENOM@VOTRECOMPAGNIE.COM]"),
        QStringLiteral("[VOTRE ADRESSE COMPLETE]"),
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
    const QStringList *texts = isLanguage(language, "English")  ? &d->autoFillTextEn
                               : isLanguage(language, "French") ? &d->autoFillTextFr
                                                                : nullptr;
    if (!texts || index < 0 || index >= texts->size())
        return QStringLiteral("");
    return texts->at(index);
}

QString PManager::autoFillField(qint32 index) const
{
    QString value = QStringLiteral("");
    const auto provinceValue = [this] {
        const QString shown = province();
        return shown.isEmpty() ? provinceExt() : shown;
    };
    switch (index) {
    case 0:
        value = firstName() + QLatin1Char(' ') + lastName();
        break;
    case 1:
        value = jobTitle();
        break;
    case 2:
        value = phone();
        if (!phoneExt().isEmpty())
            value += QStringLiteral(" ext.: ") + phoneExt();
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
        value = address1();
        if (!address2().isEmpty())
            value += QStringLiteral(", ") + address2();
        value += QStringLiteral(", ") + city() + QStringLiteral(", ") + provinceValue() +
                 QStringLiteral(", ") + zipCode() + QStringLiteral(", ") + country();
        break;
    default:
        break;
    }
    return value;
}
