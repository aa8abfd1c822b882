// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CellFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A format code's section split into its tokens' text: literal text kept,
// brackets and fills taken out.
struct Section
{
    // Quoted and backslash-escaped text is stored here as "\x" pairs, so formatNumber() and
    // formatDate() copy each such character as it stands.
    QString code; // what is left for digits and dates, literals as \x
    // Set by clean() once y, d, h, s or AM/PM is met; display() then formats the value as a date,
    // not as a number.
    bool date = false;
};

// The section of `code` for `value`: positive;negative;zero;text.
QString sectionFor(const QString &code, double value, bool *negativeSection)
{
    // Splits on semicolons outside quotes, and a "\;" stays whole, so neither splits a section. A
    // negative value takes the second section when there are at least two, zero takes the third
    // when there are three, and anything else takes the first. For "0;(0)" and -5 the result is
    // "(0)" with *negativeSection set. For "0" and -5 it is "0", and display() adds the minus sign
    // itself.
    QStringList sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'"')
            quoted = !quoted;
        // The escape pair is carried over whole, backslash included, for clean() to resolve later.
        if (!quoted && c == u'\\' && i + 1 < code.size()) {
            current += c;
            current += code.at(++i);
            continue;
        }
        if (!quoted && c == u';') {
            sections.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    sections.append(current);
    *negativeSection = value < 0 && sections.size() >= 2;
    if (value < 0 && sections.size() >= 2)
        return sections.at(1);
    if (value == 0 && sections.size() >= 3)
        return sections.at(2);
    return sections.at(0);
}

// `section` with [colour], [condition] and [$€-407] resolved, fills and
// paddings dropped, and literal text marked: each literal character is
// preceded by "\".
Section clean(const QString &section)
{
    Section out;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'"') {
            // An unclosed quote runs to the section's end. Setting i to the closing quote lets the
            // loop's ++i step past it.
            const qsizetype end = section.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            for (qsizetype j = i + 1; j < stop; ++j)
                out.code += u'\\' + QString(section.at(j));
            i = stop;
        } else if (c == u'\\' && i + 1 < section.size()) {
            out.code += u'\\' + QString(section.at(++i));
        } else if (c == u'[') {
            const qsizetype end = section.indexOf(u']', i + 1);
            // An unclosed "[" ends the section, and nothing after it is kept.
            if (end < 0)
                break;
            const QString inside = section.mid(i + 1, end - i - 1);
            // For "[$€-407]" the text after "$" up to the first "-" is the currency symbol, "€",
            // kept as literal. Any other bracket, such as [Red], [<100] or [h], is dropped
            // entirely.
            if (inside.startsWith(u'$')) {
                const QString symbol = inside.mid(1).section(u'-', 0, 0);
                for (QChar s : symbol)
                    out.code += u'\\' + QString(s);
            }
            i = end;
        } else if (c == u'_' || c == u'*') {
            ++i; // a padding as wide as, or a fill of, the next character
            // "_" leaves its width as one space. "*" would repeat its character to fill the cell,
            // so it adds nothing.
            if (c == u'_')
                out.code += u"\\ "_s;
        } else if (c == u'$' || c == u'-' || c == u'+' || c == u'(' || c == u')' || c == u':' ||
                   c == u' ' || c == u'/' || c == u'\u20ac' || c == u'\u00a3') {
            // A "/" is marked literal only while no date letter has been seen yet; in a date
            // section it stays bare and formatDate() copies it. A ":" is always left bare.
            if (c == u'/' && !out.date)
                out.code += u'\\';
            out.code += c == u'/' || c == u':' ? QString(c) : u'\\' + QString(c);
        } else {
            // "m" alone decides nothing, being either a month or minutes; "mm:ss" still becomes a
            // date through its "s".
            const QChar lower = c.toLower();
            if (lower == u'y' || lower == u'd' || lower == u'h' || lower == u's' ||
                section.mid(i, 5).compare(u"AM/PM"_s, Qt::CaseInsensitive) == 0)
                out.date = true;
            out.code += c;
        }
    }
    return out;
}

// Number formatting: digits after the point, grouping and percent.
QString formatNumber(double value, const QString &code)
{
    // firstDigit and lastDigit bound the run of "0#?.," placeholders; the text before and after
    // becomes prefix and suffix. Escaped pairs are skipped, so a literal "0" is not a placeholder.
    qsizetype firstDigit = -1;
    qsizetype lastDigit = -1;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code.at(i) == u'\\') {
            ++i;
            continue;
        }
        const QChar c = code.at(i);
        if (c == u'0' || c == u'#' || c == u'?' || c == u'.' || c == u',') {
            if (firstDigit < 0)
                firstDigit = i;
            lastDigit = i;
        } else if (c == u'%') {
            // Each unescaped "%" multiplies by 100: 0.125 with "0.0%" shows "12.5%".
            value *= 100;
        } else if (c == u'E' || c == u'e') {
            // The null result makes display() fall back to General.
            return QString(); // exponents: General
        }
    }
    QString prefix;
    QString suffix;
    const auto literals = [&code](qsizetype from, qsizetype to) {
        QString text;
        for (qsizetype i = from; i < to; ++i) {
            if (code.at(i) == u'\\' && i + 1 < to)
                text += code.at(++i);
            else if (code.at(i) != u'\\')
                text += code.at(i);
        }
        return text;
    };
    // With no placeholders the section is literal text only. An empty section returns a null
    // string here, which display() also shows as General.
    if (firstDigit < 0)
        return literals(0, code.size());
    prefix = literals(0, firstDigit);
    suffix = literals(lastDigit + 1, code.size());
    const QString digits = code.mid(firstDigit, lastDigit - firstDigit + 1);
    const qsizetype point = digits.indexOf(u'.');
    int decimals = 0;
    if (point >= 0) {
        for (qsizetype i = point + 1; i < digits.size(); ++i)
            decimals += digits.at(i) == u'0' || digits.at(i) == u'#' || digits.at(i) == u'?';
    }
    const QString integerPart = point >= 0 ? digits.left(point) : digits;
    // Grouping needs a comma with a placeholder after it: "#,##0" groups, "#," does not.
    const bool grouped = integerPart.contains(u',') && !integerPart.endsWith(u',');
    int minimumIntegerDigits = int(integerPart.count(u'0'));
    QString number = QString::number(std::fabs(value), 'f', decimals);
    // "#.##" drops trailing zeros that "#" does not require.
    if (point >= 0) {
        // Example: 0.5 with "#.##" first prints "0.50". The two trailing "#" let one zero go,
        // giving "0.5", and a whole "0" with no required "0" digit then leaves ".5".
        int optional = 0;
        for (qsizetype i = digits.size() - 1; i > point && digits.at(i) == u'#'; --i)
            ++optional;
        while (optional-- > 0 && number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(u'.'))
            number.chop(1);
    }
    qsizetype dot = number.indexOf(u'.');
    QString whole = dot >= 0 ? number.left(dot) : number;
    const QString fraction = dot >= 0 ? number.mid(dot) : QString();
    if (whole == u"0"_s && minimumIntegerDigits == 0)
        whole.clear();
    while (whole.size() < minimumIntegerDigits)
        whole.prepend(u'0');
    if (grouped) {
        // Commas go every three digits from the right: "1234567" gets one at 4, then one at 1,
        // giving "1,234,567".
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, u',');
    }
    return prefix + whole + fraction + suffix;
}

QString formatDate(double value, const QString &code, bool date1904)
{
    // Day 1 is 1900-01-01, and Excel counts a 29 February 1900 that never was.
    qint64 days = qint64(std::floor(value));
    // Counting from 1899-12-31 makes serial 1 fall on 1900-01-01. Serials from 60 on step back a
    // day, so 61 gives 1900-03-01 and 60 shows as 1900-02-28. In the 1904 system, serial 0 is
    // 1904-01-01.
    const QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 31);
    if (!date1904 && days >= 60)
        --days;
    const QDate date = epoch.addDays(days);
    // The day's fraction in whole seconds, rounded: 0.5 gives 43200, which is 12:00:00. Rounding a
    // fraction close to 1 can reach 86400; the clamp keeps the hour below 24.
    qint64 seconds = qint64(std::llround((value - std::floor(value)) * 86400.0));
    if (seconds >= 86400)
        seconds = 86399;
    const int hour = int(seconds / 3600);
    const int minute = int(seconds / 60 % 60);
    const int second = int(seconds % 60);
    // One AM/PM anywhere in the code puts every hour in twelve-hour form.
    const bool twelveHours = code.contains(u"AM/PM"_s, Qt::CaseInsensitive);
    // Month and day names are always in US English, whatever the system locale.
    const QLocale english(QLocale::English, QLocale::UnitedStates);

    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < code.size();) {
        const QChar c = code.at(i);
        if (c == u'\\' && i + 1 < code.size()) {
            out += code.at(i + 1);
            i += 2;
            continue;
        }
        if (code.mid(i, 5).compare(u"AM/PM"_s, Qt::CaseInsensitive) == 0) {
            out += hour < 12 ? u"AM"_s : u"PM"_s;
            i += 5;
            continue;
        }
        const QChar lower = c.toLower();
        // A run of one letter, case ignored, picks the form: "yy" gives two digits, "mmm" the
        // short month name and "dddd" the full day name.
        qsizetype run = 1;
        while (i + run < code.size() && code.at(i + run).toLower() == lower)
            ++run;
        if (lower == u'y') {
            // One or two y's both give the two-digit year.
            out += run <= 2 ? QString::number(date.year() % 100).rightJustified(2, u'0')
                            : QString::number(date.year());
        } else if (lower == u'm') {
            // Minutes after an hour or before seconds, else the month.
            qsizetype next = i + run;
            while (next < code.size() && !code.at(next).isLetter())
                ++next;
            // "h:mm" reads minutes through afterHour, and "mm:ss" through the next letter past ":"
            // being "s". In "yyyy-mm-dd" the next letter is "d", so the run is the month.
            const bool minutes =
                afterHour || (next < code.size() && code.at(next).toLower() == u's');
            if (minutes)
                out += run == 1 ? QString::number(minute)
                                : QString::number(minute).rightJustified(2, u'0');
            else if (run == 1)
                out += QString::number(date.month());
            else if (run == 2)
                out += QString::number(date.month()).rightJustified(2, u'0');
            else if (run == 3)
                out += english.monthName(date.month(), QLocale::ShortFormat);
            else
                out += english.monthName(date.month(), QLocale::LongFormat);
            // Reset so a later "m" is judged afresh, not read as minutes because of an earlier
            // hour.
            afterHour = false;
        } else if (lower == u'd') {
            if (run == 1)
                out += QString::number(date.day());
            else if (run == 2)
                out += QString::number(date.day()).rightJustified(2, u'0');
            else if (run == 3)
                out += english.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else
                out += english.dayName(date.dayOfWeek(), QLocale::LongFormat);
        } else if (lower == u'h') {
            // Twelve-hour form maps hour 0 to 12 and hour 13 to 1.
            const int shown = twelveHours ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
            out +=
                run == 1 ? QString::number(shown) : QString::number(shown).rightJustified(2, u'0');
            afterHour = true;
        } else if (lower == u's') {
            out += run == 1 ? QString::number(second)
                            : QString::number(second).rightJustified(2, u'0');
        } else {
            // Unescaped characters that are not date letters are copied as they stand, the whole
            // run at once.
            out += QString(run, c);
        }
        i += run;
    }
    return out;
}

} // namespace

QString CellFormat::builtInCode(int id)
{
    // Ids with no entry, 0 among them, return a null string, which display() treats as General.
    switch (id) {
    case 1:
        return u"0"_s;
    case 2:
        return u"0.00"_s;
    case 3:
        return u"#,##0"_s;
    case 4:
        return u"#,##0.00"_s;
    case 9:
        return u"0%"_s;
    case 10:
        return u"0.00%"_s;
    case 14:
        return u"yyyy-mm-dd"_s;
    case 15:
        return u"d-mmm-yy"_s;
    case 16:
        return u"d-mmm"_s;
    case 17:
        return u"mmm-yy"_s;
    case 18:
        return u"h:mm AM/PM"_s;
    case 19:
        return u"h:mm:ss AM/PM"_s;
    case 20:
        return u"h:mm"_s;
    case 21:
        return u"h:mm:ss"_s;
    case 22:
        return u"yyyy-mm-dd hh:mm"_s;
    case 37:
        return u"#,##0 ;(#,##0)"_s;
    case 38:
        return u"#,##0 ;(#,##0)"_s;
    case 39:
        return u"#,##0.00;(#,##0.00)"_s;
    case 40:
        return u"#,##0.00;(#,##0.00)"_s;
    case 45:
        return u"mm:ss"_s;
    case 46:
        return u"[h]:mm:ss"_s;
    case 47:
        return u"mm:ss.0"_s;
    case 49:
        return u"@"_s;
    default:
        return QString();
    }
}

QString CellFormat::general(double value)
{
    // Infinity and NaN take Qt's own text.
    if (!std::isfinite(value))
        return QString::number(value);
    // Whole numbers under 10^11 in magnitude print as integers, so 12345678901 keeps every digit.
    // Other values use 11 significant digits with an upper-case exponent: 1e12 gives "1E+12".
    if (value == std::floor(value) && std::fabs(value) < 1e11)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 11);
    return text.replace(u"e+"_s, u"E+"_s).replace(u"e-"_s, u"E-"_s);
}

QString CellFormat::display(double value, const QString &code, bool date1904)
{
    // "@" is the text format, so a number under it shows as General.
    if (code.isEmpty() || code.compare(u"General"_s, Qt::CaseInsensitive) == 0 || code == u"@"_s ||
        !std::isfinite(value))
        return general(value);
    bool negativeSection = false;
    // Example: -1234.5 with "#,##0.00;(#,##0.00)" selects "(#,##0.00)". The magnitude 1234.5 is
    // formatted and the parentheses come from the section's literals, giving "(1,234.50)".
    const Section section = clean(sectionFor(code, value, &negativeSection));
    // A section that is just "General" falls back as well.
    if (section.code.compare(u"General"_s, Qt::CaseInsensitive) == 0)
        return general(value);
    if (section.date) {
        if (value < 0 || value > 2958465) // after 9999-12-31
            return general(value);
        return formatDate(value, section.code, date1904);
    }
    const QString number = formatNumber(negativeSection ? std::fabs(value) : value, section.code);
    if (number.isNull())
        return general(value);
    // The negative section writes its own sign.
    return value < 0 && !negativeSection ? u"-"_s + number : number;
}
