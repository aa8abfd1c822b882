// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// The display language, the country and province lists, and the conversion
// between the display-language names and the English names that are stored.

#include <Quarvel/Bundle.h>
#include <Quarvel/PairsTables.h>
#include <Quarvel/PManager.h>

#include "PManagerPrivate.h"
#include <Quarvel/private/StringArrays.h>
#include <Quarvel/private/StringsTable.h>

#include "StoreKeys.h"
#include <Quarvel/private/PrefsLogging.h>

#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

using namespace StoreKeys;

namespace {

// One kind of list (countries or provinces) in the four languages, with the
// pairs tables that order the translated ones; a null table means ID order.
struct LocaleLists
{
    // Names in ID order: the entry at index ID is that ID's English name.
    const QStringList &english;
    // The display language's list; it is the same object as english when English is shown, which
    // is how the functions below recognise English.
    const QStringList &display;
    // pairs[position] is the ID of the display entry at that position; null when the display list
    // is itself in ID order.
    const qint32 *pairs;
};

// The display name of the English name `stored`.
QString displayName(const QString &stored, const LocaleLists &lists)
{
    // Identity, not contents, is compared: an English display needs no mapping.
    if (stored.isEmpty() || &lists.display == &lists.english)
        return stored;
    const qsizetype id = lists.english.indexOf(stored);
    if (id < 0)
        return stored; // free text is shown as it was typed
    // Without pairs the display list is in ID order, so the ID indexes it directly; value() falls
    // back to the stored text when the list is too short.
    if (!lists.pairs)
        return lists.display.value(id, stored);
    // Reverse lookup of the pairs table, linear in the list length: if pairs[3] is 7, the English
    // name at index 7 is shown as display entry 3.
    for (qsizetype position = 0; position < lists.display.size(); ++position) {
        if (lists.pairs[position] == id)
            return lists.display.at(position);
    }
    return stored;
}

// The English name to store for the display name `shown`: "" when it is in
// no list.
QString englishName(const QString &shown, const LocaleLists &lists)
{
    const qsizetype position = lists.display.indexOf(shown);
    if (position < 0)
        return u""_s;
    // Example: a shown name at position 3 with pairs[3] = 7 stores english[7]; an ID beyond the
    // English list gives "".
    const qsizetype id = lists.pairs ? lists.pairs[position] : position;
    return lists.english.value(id, u""_s);
}

// Appends `number` in decimal, padded on the left with `fill` to `width`
// characters, as "%03d" would; cheaper than QString::arg for thousands of keys.
void appendNumber(QString &text, qint32 number, int width, QChar fill)
{
    char16_t digits[12];
    int count = 0;
    // Widened to 64 bits so negating the lowest qint32 cannot overflow; its ten digits fit the
    // buffer.
    qint64 value = number < 0 ? -qint64(number) : qint64(number);
    do {
        digits[count++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    // length counts the sign, so the padding fills up to width with the sign included.
    const int length = count + (number < 0 ? 1 : 0);
    // Example with width 3: -5 gives "-05" with fill '0' and " -5" with fill ' ', and 7 with '0'
    // gives "007".
    if (number < 0 && fill == u'0')
        text += u'-'; // "-05": zeros go after the sign
    for (int i = length; i < width; ++i)
        text += fill;
    if (number < 0 && fill != u'0')
        text += u'-';
    // The digits were collected least significant first, so they are appended from the end.
    while (count > 0)
        text += QChar(digits[--count]);
}

QString stringsTablePath(const Bundle &bundle, const QString &localization)
{
    return bundle.pathForResource(u"Localizable"_s, u"strings"_s, localization + u".lproj"_s);
}

} // namespace

QStringList PManager::loadStringArray(const qint32 *pairs, const QString &path,
                                      const QString &keyTemplate, qint32 minPos, qint32 maxPos)
{
    const StringsTable table = StringsTable::fromFile(path);
    // A table that could not be read is still passed on; every key then misses and gives "".
    if (!table.isValid())
        qCDebug(lcPrefs) << "strings table not read:" << table.errorString();
    return StringArrays::loadStringArray(pairs, table, keyTemplate, minPos, maxPos);
}

QStringList StringArrays::loadStringArray(const qint32 *pairs, const StringsTable &table,
                                          const QString &keyTemplate, qint32 minPos, qint32 maxPos)
{
    QStringList list;
    if (minPos > maxPos)
        return list;
    list.reserve(qsizetype(maxPos) - minPos + 1);
    // The template's one integer conversion ("%03d", "%d", ...) takes the ID;
    // nothing else in it is read as a conversion, so no template can misuse it.
    static const QRegularExpression conversion(u"%(0?)([1-9]?)d"_s);
    const QRegularExpressionMatch slot = conversion.match(keyTemplate);
    // Without a conversion the whole template is the key at every position, so the same value
    // repeats.
    const QString prefix = slot.hasMatch() ? keyTemplate.left(slot.capturedStart()) : keyTemplate;
    const QString suffix = slot.hasMatch() ? keyTemplate.mid(slot.capturedEnd()) : QString();
    // Flag '0' pads with zeros, otherwise spaces; the width digit is 1-9, or 0 (no padding) when
    // absent: "%d" gives "12", "%3d" gives " 12".
    const QChar fill = slot.captured(1).isEmpty() ? QLatin1Char(' ') : QLatin1Char('0');
    const int width = slot.captured(2).toInt();
    QString key = prefix;
    // Room for the prefix, a sign, up to ten digits and the suffix, so appending in the loop
    // rarely reallocates.
    key.reserve(prefix.size() + 12 + suffix.size());
    for (qint32 position = minPos; position <= maxPos; ++position) {
        // Example: "IDS_COUNTRY_%03d" at position 4 with pairs[4] = 12 builds the key
        // "IDS_COUNTRY_012".
        const qint32 id = pairs ? pairs[position] : position;
        // The key is reused: cutting it back to the prefix avoids building a new string for each
        // position.
        key.truncate(prefix.size());
        if (slot.hasMatch())
            appendNumber(key, id, width, fill);
        key += suffix;
        const QString value = table.value(key);
        // A missing key gives "" so the list keeps exactly one entry per position.
        list.append(value.isNull() ? u""_s : value);
    }
    return list;
}

void PManager::loadLocaleLists()
{
    const Bundle bundle = Bundle::library();
    const QString countryKey = u"IDS_COUNTRY_%03d"_s;
    const QString provinceKey = u"IDS_STATE_%03d"_s;
    // Positions run from 0 to the last index, giving CountryCount and ProvinceCount entries per
    // list.
    const qint32 lastCountry = CountryCount - 1;
    const qint32 lastProvince = ProvinceCount - 1;

    // Each table is read once for both of its lists.
    const auto table = [&bundle](const QString &localization) {
        const StringsTable strings = StringsTable::fromFile(stringsTablePath(bundle, localization));
        if (!strings.isValid())
            qCDebug(lcPrefs) << "strings table not read:" << strings.errorString();
        return strings;
    };
    const StringsTable english = table(u"English"_s);
    const StringsTable french = table(u"French"_s);
    const StringsTable spanish = table(u"Spanish"_s);
    const StringsTable chinese = table(u"zh_cn"_s);

    // The English lists and the Chinese country list are in ID order; the other translated lists
    // are ordered by their pairs tables.
    d->countriesEn = StringArrays::loadStringArray(nullptr, english, countryKey, 0, lastCountry);
    d->countriesFr =
        StringArrays::loadStringArray(g_arrCountryPairsFrench, french, countryKey, 0, lastCountry);
    d->countriesEs = StringArrays::loadStringArray(g_arrCountryPairsSpanish, spanish, countryKey, 0,
                                                   lastCountry);
    d->countriesCn = StringArrays::loadStringArray(nullptr, chinese, countryKey, 0, lastCountry);
    d->provincesEn = StringArrays::loadStringArray(nullptr, english, provinceKey, 0, lastProvince);
    d->provincesFr = StringArrays::loadStringArray(g_arrProvincesPairsFrench, french, provinceKey,
                                                   0, lastProvince);
    d->provincesEs = StringArrays::loadStringArray(g_arrProvincesPairsSpanish, spanish, provinceKey,
                                                   0, lastProvince);
    d->provincesCn = StringArrays::loadStringArray(g_arrProvincesPairsChinese, chinese, provinceKey,
                                                   0, lastProvince);
}

PManager::DisplayLanguage PManager::displayLanguage() const
{
    // Preferences are tried in the user's order and the first supported one wins: ["de-DE",
    // "zh-Hant-TW", "fr-FR"] gives French, since German is unsupported and a traditional-script
    // Chinese tag falls through to the next.
    for (const QString &tag : QLocale().uiLanguages()) {
        const QLocale preferred(tag);
        switch (preferred.language()) {
        case QLocale::English:
            return DisplayLanguage::English;
        case QLocale::French:
            return DisplayLanguage::French;
        case QLocale::Spanish:
            return DisplayLanguage::Spanish;
        case QLocale::Chinese:
            // The Chinese lists are in simplified characters.
            if (preferred.script() != QLocale::TraditionalHanScript)
                return DisplayLanguage::Chinese;
            break;
        default:
            break;
        }
    }
    // No supported preference, or an empty preference list, falls back to English.
    return DisplayLanguage::English;
}

QString PManager::language() const
{
    switch (displayLanguage()) {
    case DisplayLanguage::French:
        return u"French"_s;
    case DisplayLanguage::Spanish:
        return u"Spanish"_s;
    case DisplayLanguage::Chinese:
        return u"Chinese"_s;
    case DisplayLanguage::English:
        break;
    }
    return u"English"_s;
}

const QStringList &PManager::countries() const
{
    // The reference is to a list held by this object; callers below compare its address with the
    // stored lists to learn the display language.
    switch (displayLanguage()) {
    case DisplayLanguage::French:
        return d->countriesFr;
    case DisplayLanguage::Spanish:
        return d->countriesEs;
    case DisplayLanguage::Chinese:
        return d->countriesCn;
    case DisplayLanguage::English:
        break;
    }
    return d->countriesEn;
}

const QStringList &PManager::provinces() const
{
    switch (displayLanguage()) {
    case DisplayLanguage::French:
        return d->provincesFr;
    case DisplayLanguage::Spanish:
        return d->provincesEs;
    case DisplayLanguage::Chinese:
        return d->provincesCn;
    case DisplayLanguage::English:
        break;
    }
    return d->provincesEn;
}

namespace {

// The English and Chinese country lists are in ID order, so only French and Spanish have a pairs
// table here.
const qint32 *countryPairs(const QStringList &display, const QStringList &french,
                           const QStringList &spanish)
{
    if (&display == &french)
        return g_arrCountryPairsFrench;
    if (&display == &spanish)
        return g_arrCountryPairsSpanish;
    return nullptr;
}

// Unlike the countries, the Chinese province list has its own pairs table.
const qint32 *provincePairs(const QStringList &display, const QStringList &french,
                            const QStringList &spanish, const QStringList &chinese)
{
    if (&display == &french)
        return g_arrProvincesPairsFrench;
    if (&display == &spanish)
        return g_arrProvincesPairsSpanish;
    if (&display == &chinese)
        return g_arrProvincesPairsChinese;
    return nullptr;
}

} // namespace

QString PManager::country() const
{
    const QStringList &display = countries();
    return displayName(text(Country), {d->countriesEn, display,
                                       countryPairs(display, d->countriesFr, d->countriesEs)});
}

void PManager::setCountry(const QString &value)
{
    const QStringList &display = countries();
    // An English display stores any text as typed, free text included; other languages take this
    // path only for an empty text.
    if (&display == &d->countriesEn || value.isEmpty()) {
        // A null text removes the key only in English; elsewhere it stores "".
        setText(Country, value.isNull() && &display != &d->countriesEn ? u""_s : value);
        return;
    }
    // In other languages only a name found in the shown list is stored, as its English name;
    // anything else stores "".
    setText(Country, englishName(value, {d->countriesEn, display,
                                         countryPairs(display, d->countriesFr, d->countriesEs)}));
}

QString PManager::province() const
{
    const QStringList &display = provinces();
    return displayName(text(Province),
                       {d->provincesEn, display,
                        provincePairs(display, d->provincesFr, d->provincesEs, d->provincesCn)});
}

void PManager::setProvince(const QString &value)
{
    const QStringList &display = provinces();
    // Same rules as setCountry, with the province lists and their pairs tables.
    if (&display == &d->provincesEn || value.isEmpty()) {
        setText(Province, value.isNull() && &display != &d->provincesEn ? u""_s : value);
        return;
    }
    setText(Province, englishName(value, {d->provincesEn, display,
                                          provincePairs(display, d->provincesFr, d->provincesEs,
                                                        d->provincesCn)}));
}
