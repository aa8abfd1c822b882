// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "RtfFiller.h"

#include "MappedText.h"
#include "PlaceholderMatcher.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Word writes a few dozen levels; a document nested deeper is refused
// rather than read with a stack this deep.
constexpr qsizetype kDeepestGroup = 512;
// The longest control word and parameter a reader takes.
constexpr qsizetype kLongestControlWord = 32;
constexpr qsizetype kLongestParameter = 10;

// Destinations that hold no text of the document.
bool isSkippedDestination(QStringView word)
{
    static const QStringList words = {
        u"fonttbl"_s,   u"colortbl"_s,     u"stylesheet"_s,
        u"info"_s,      u"pict"_s,         u"object"_s,
        u"objdata"_s,   u"listtable"_s,    u"listoverridetable"_s,
        u"revtbl"_s,    u"rsidtbl"_s,      u"generator"_s,
        u"xmlnstbl"_s,  u"themedata"_s,    u"colorschememapping"_s,
        u"datastore"_s, u"latentstyles"_s, u"datafield"_s,
        u"fldinst"_s,   u"filetbl"_s,      u"nonshppict"_s,
        u"pgdsctbl"_s,  u"mmathPr"_s,      u"userprops"_s,
    };
    return words.contains(word);
}

// The characters that control words stand for.
std::optional<QChar> characterOfWord(QStringView word)
{
    static const QHash<QString, QChar> characters = {
        {u"par"_s, u'\n'},
        {u"line"_s, u'\n'},
        {u"sect"_s, u'\n'},
        {u"page"_s, u'\n'},
        {u"row"_s, u'\n'},
        {u"cell"_s, u'\n'},
        {u"nestcell"_s, u'\n'},
        {u"tab"_s, u'\t'},
        {u"emdash"_s, QChar(0x2014)},
        {u"endash"_s, QChar(0x2013)},
        {u"lquote"_s, QChar(0x2018)},
        {u"rquote"_s, QChar(0x2019)},
        {u"ldblquote"_s, QChar(0x201c)},
        {u"rdblquote"_s, QChar(0x201d)},
        {u"bullet"_s, QChar(0x2022)},
        {u"emspace"_s, QChar(0x2003)},
        {u"enspace"_s, QChar(0x2002)},
        {u"qmspace"_s, QChar(0x2005)},
    };
    const auto found = characters.constFind(word.toString());
    if (found == characters.cend())
        return std::nullopt;
    return *found;
}

// The bytes 0x80 to 0xff of the document's ANSI code page, both ways.
class CodePage
{
public:
    CodePage() { setNumber(1252); }

    void setNumber(int number)
    {
        // Windows-1252 differs from Latin-1 in 0x80 to 0x9f only.
        static constexpr std::array<char16_t, 32> windows1252 = {
            0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
            0x2039, 0x0152, 0x008d, 0x017d, 0x008f, 0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
            0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};
        for (int byte = 0x80; byte <= 0xff; ++byte)
            m_characters[byte - 0x80] = byte < 0xa0 ? windows1252[byte - 0x80] : char16_t(byte);
        if (number != 1252) {
            // Other single-byte pages as the system's converters know them;
            // a page they do not know reads as 1252.
            QStringDecoder decoder(u"windows-%1"_s.arg(number).toLatin1().constData());
            if (decoder.isValid()) {
                for (int byte = 0x80; byte <= 0xff; ++byte) {
                    const char single = char(byte);
                    const QString decoded = decoder.decode(QByteArrayView(&single, 1));
                    decoder.resetState();
                    if (decoded.size() == 1)
                        m_characters[byte - 0x80] = decoded.at(0).unicode();
                }
            }
        }
        m_bytes.clear();
        for (int byte = 0xff; byte >= 0x80; --byte)
            m_bytes.insert(m_characters[byte - 0x80], uchar(byte));
    }

    QChar character(uchar byte) const
    {
        return byte < 0x80 ? QChar(char16_t(byte)) : QChar(m_characters[byte - 0x80]);
    }
    // The byte for `character`, when the page has one.
    std::optional<uchar> byte(char16_t character) const
    {
        if (character < 0x80)
            return uchar(character);
        const auto found = m_bytes.constFind(character);
        return found == m_bytes.cend() ? std::nullopt : std::optional<uchar>(*found);
    }

private:
    std::array<char16_t, 128> m_characters{};
    QHash<char16_t, uchar> m_bytes;
};

bool isHexDigit(QChar character)
{
    return character.unicode() < 0x80 && std::isxdigit(character.unicode());
}

bool isLetter(QChar character)
{
    return (character >= u'a' && character <= u'z') || (character >= u'A' && character <= u'Z');
}

bool isDigit(QChar character)
{
    return character >= u'0' && character <= u'9';
}

struct ControlWord
{
    QStringView word;
    std::optional<qint64> parameter;
    qsizetype end = 0;      // after the word and its delimiting space
    bool delimited = false; // ended by a space (consumed) or the end of its parameter
};

// The control word at source[start] ('\' followed by a letter).
ControlWord readControlWord(QStringView source, qsizetype start)
{
    ControlWord control;
    qsizetype position = start + 1;
    while (position < source.size() && isLetter(source.at(position)) &&
           position - start - 1 < kLongestControlWord)
        ++position;
    control.word = source.sliced(start + 1, position - start - 1);
    const qsizetype parameterStart = position;
    if (position < source.size() && source.at(position) == u'-')
        ++position;
    const qsizetype digitsStart = position;
    while (position < source.size() && isDigit(source.at(position)) &&
           position - digitsStart < kLongestParameter)
        ++position;
    if (position > digitsStart)
        control.parameter = source.sliced(parameterStart, position - parameterStart).toLongLong();
    else
        position = parameterStart; // a lone '-' is not part of the word
    control.delimited = position < source.size() && source.at(position) == u' ';
    control.end = control.delimited ? position + 1 : position;
    return control;
}

// What an RTF reader makes of the document: its text, and per character the
// \uc count in force (how many fallback characters a \u written there needs).
struct RtfText
{
    MappedText text;
    QList<quint8> fallbackCounts;
    CodePage codePage;
    QString error;
};

// After a \u at `position`, the `count` fallback characters to skip: a byte,
// a \'hh escape or a control word or symbol each; a brace ends them.
qsizetype skipFallback(QStringView source, qsizetype position, int count)
{
    while (count > 0 && position < source.size()) {
        const QChar character = source.at(position);
        if (character == u'{' || character == u'}')
            break;
        if (character == u'\r' || character == u'\n') {
            ++position;
            continue;
        }
        if (character == u'\\' && position + 1 < source.size()) {
            const QChar next = source.at(position + 1);
            if (next == u'\'') {
                // Up to two hex digits: a brace after "\'" is still a brace.
                position += 2;
                for (int digit = 0;
                     digit < 2 && position < source.size() && isHexDigit(source.at(position));
                     ++digit)
                    ++position;
            } else if (isLetter(next))
                position = readControlWord(source, position).end;
            else
                position += 2;
        } else {
            ++position;
        }
        --count;
    }
    return position;
}

RtfText readRtf(QStringView source)
{
    struct Group
    {
        int fallbackCount = 1;
        bool skipped = false;
    };
    RtfText result;
    QList<Group> groups;
    Group current;
    bool groupStart = false;    // nothing read yet in the group just opened
    bool afterOpenWord = false; // a control word without its space was just read
    bool codePageSet = false;
    qsizetype position = 0;
    const auto addText = [&](QStringView characters, qsizetype begin, qsizetype end,
                             bool separates = false) {
        if (current.skipped)
            return;
        result.text.append(characters, begin, end, separates);
        for (qsizetype index = 0; index < characters.size(); ++index)
            result.fallbackCounts.append(quint8(current.fallbackCount));
    };

    while (position < source.size()) {
        const QChar character = source.at(position);
        const bool separates = afterOpenWord;
        afterOpenWord = false;
        if (character == u'{') {
            if (groups.size() >= kDeepestGroup) {
                result.error =
                    u"the RTF document's groups nest more than %1 levels deep"_s.arg(kDeepestGroup);
                return result;
            }
            groups.append(current);
            groupStart = true;
            ++position;
            continue;
        }
        if (character == u'}') {
            if (groups.isEmpty()) {
                result.error = u"the RTF document's braces do not balance"_s;
                return result;
            }
            current = groups.takeLast();
            groupStart = false;
            ++position;
            if (groups.isEmpty()) {
                // The document ends with its group; white space and NULs
                // that some writers leave after it are kept as they are.
                const QStringView rest = source.sliced(position);
                if (!std::all_of(rest.begin(), rest.end(), [](QChar after) {
                        return after.isNull() || (after.unicode() < 0x80 && after.isSpace());
                    }))
                    result.error = u"the RTF document goes on after its last brace"_s;
                return result;
            }
            continue;
        }
        if (character == u'\r' || character == u'\n') {
            ++position;
            continue;
        }
        if (character != u'\\') {
            const auto byte = character.unicode() < 0x100 ? uchar(character.unicode()) : uchar('?');
            const QChar decoded = result.codePage.character(byte);
            addText(QStringView(&decoded, 1), position, position + 1, separates);
            groupStart = false;
            ++position;
            continue;
        }
        if (position + 1 >= source.size()) {
            ++position;
            continue;
        }
        const QChar next = source.at(position + 1);
        if (isLetter(next)) {
            const ControlWord control = readControlWord(source, position);
            const qsizetype start = position;
            position = control.end;
            afterOpenWord = !control.delimited;
            const bool atGroupStart = groupStart;
            groupStart = false;
            if (atGroupStart && isSkippedDestination(control.word)) {
                current.skipped = true;
            } else if (control.word == u"uc") {
                current.fallbackCount =
                    int(std::clamp<qint64>(control.parameter.value_or(1), 0, 8));
            } else if (control.word == u"u" && control.parameter) {
                const auto unit = char16_t(quint16(qint16(*control.parameter)));
                position = skipFallback(source, position, current.fallbackCount);
                if (position != control.end)
                    afterOpenWord = false;
                const QChar decoded(unit);
                addText(QStringView(&decoded, 1), start, position);
            } else if (control.word == u"ansicpg" && control.parameter && !codePageSet) {
                // The header names the page once; a document that names it
                // again and again does not rebuild the table each time.
                result.codePage.setNumber(int(*control.parameter));
                codePageSet = true;
            } else if (control.word == u"bin" && control.parameter) {
                // Raw bytes, which may hold braces and backslashes.
                position = qsizetype(
                    std::clamp<qint64>(position + *control.parameter, position, source.size()));
                afterOpenWord = false;
            } else if (const std::optional<QChar> stands = characterOfWord(control.word)) {
                const QChar decoded = *stands;
                addText(QStringView(&decoded, 1), start, control.end);
            }
            continue;
        }
        // A control symbol.
        const qsizetype start = position;
        position += 2;
        if (next == u'*') {
            if (groupStart)
                current.skipped = true;
            continue;
        }
        groupStart = false;
        QChar decoded;
        if (next == u'\\' || next == u'{' || next == u'}') {
            decoded = next;
        } else if (next == u'\'') {
            const QStringView digits =
                source.sliced(position, std::min<qsizetype>(2, source.size() - position));
            if (digits.size() != 2 || !std::all_of(digits.begin(), digits.end(), isHexDigit))
                continue;
            position += 2;
            decoded = result.codePage.character(uchar(digits.toUInt(nullptr, 16)));
        } else if (next == u'~') {
            decoded = QChar(0x00a0);
        } else if (next == u'_') {
            decoded = QChar(0x2011);
        } else if (next == u'\r' || next == u'\n') {
            decoded = u'\n'; // "\" at a line's end is a paragraph
        } else {
            continue;
        }
        addText(QStringView(&decoded, 1), start, position);
    }
    if (!groups.isEmpty())
        result.error = u"the RTF document ends inside a group: its braces do not balance"_s;
    return result;
}

// `value` as RTF text, for a place where \uc is `fallbackCount`.
QString escapedValue(const QString &value, int fallbackCount, const CodePage &codePage)
{
    QString escaped;
    for (qsizetype index = 0; index < value.size(); ++index) {
        const char16_t character = value.at(index).unicode();
        if (character == u'\\' || character == u'{' || character == u'}') {
            escaped += u'\\';
            escaped += QChar(character);
        } else if (character == u'\n') {
            escaped += u"\\line "_s;
        } else if (character == u'\t') {
            escaped += u"\\tab "_s;
        } else if (character >= 0x20 && character < 0x7f) {
            escaped += QChar(character);
        } else {
            // \u takes a signed 16-bit number; its fallback is the byte of
            // the code page, for readers that do not know \u.
            escaped += u"\\u%1"_s.arg(qint16(character));
            if (fallbackCount == 0) {
                escaped += u' ';
                continue;
            }
            const std::optional<uchar> byte = codePage.byte(character);
            // Past ASCII only: a value's ASCII characters never get here.
            if (byte && *byte >= 0x80)
                escaped += u"\\'%1"_s.arg(uint(*byte), 2, 16, QLatin1Char('0'));
            else
                escaped += u'?';
            for (int extra = 1; extra < fallbackCount; ++extra)
                escaped += u'?';
        }
    }
    return escaped;
}

} // namespace

bool RtfFiller::fill(const QByteArray &document, const PlaceholderMatcher &matcher,
                     QByteArray *filled, FillReport *report, QString *errorString)
{
    if (!document.startsWith("{\\rtf")) {
        *errorString = u"the document is not RTF: it does not start with {\\rtf"_s;
        return false;
    }
    // RTF is 7-bit text; any other byte is kept as it is.
    const QString source = QString::fromLatin1(document);
    const RtfText read = readRtf(source);
    if (!read.error.isEmpty()) {
        *errorString = read.error;
        return false;
    }
    const TemplateFiller::Replacements &replacements = matcher.replacements();
    const QString result = read.text.replace(
        source, matcher.findAll(read.text.text()), [&](const PlaceholderMatcher::Match &match) {
            const auto &replacement = replacements.at(match.index);
            report->countReplacement(replacement.placeholder);
            return escapedValue(replacement.value, read.fallbackCounts.at(match.position),
                                read.codePage);
        });
    *filled = result.toLatin1();
    return true;
}
