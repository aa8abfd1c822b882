// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "RtfFiller.h"

#include "DocumentTextBuilder.h"
#include "MarkupReplacer.h"
#include "PlaceholderMatcher.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Word writes a few dozen levels; a document nested deeper is refused
// rather than read with a stack this deep.
constexpr qsizetype kDeepestGroup = 512;
// The longest control word and parameter a reader takes.
constexpr qsizetype kLongestControlWord = 32;
constexpr qsizetype kLongestParameter = 10;

// What a control word is to a reader beyond formatting: a destination that
// holds no text of the document (font and colour tables, style sheet,
// document information, pictures, ...), or a character it stands for.
struct WordMeaning
{
    bool skippedDestination = false;
    char16_t character = 0;
};

const WordMeaning *meaningOf(QByteArrayView word)
{
    static const QHash<QByteArrayView, WordMeaning> meanings = [] {
        QHash<QByteArrayView, WordMeaning> table;
        for (QByteArrayView destination : {"fonttbl",   "colortbl",     "stylesheet",
                                           "info",      "pict",         "object",
                                           "objdata",   "listtable",    "listoverridetable",
                                           "revtbl",    "rsidtbl",      "generator",
                                           "xmlnstbl",  "themedata",    "colorschememapping",
                                           "datastore", "latentstyles", "datafield",
                                           "fldinst",   "filetbl",      "nonshppict",
                                           "pgdsctbl",  "mmathPr",      "userprops"})
            table.insert(destination, {true, 0});
        const std::pair<QByteArrayView, char16_t> characters[] = {
            {"par", u'\n'},        {"line", u'\n'},       {"sect", u'\n'},     {"page", u'\n'},
            {"row", u'\n'},        {"cell", u'\n'},       {"nestcell", u'\n'}, {"tab", u'\t'},
            {"emdash", 0x2014},    {"endash", 0x2013},    {"lquote", 0x2018},  {"rquote", 0x2019},
            {"ldblquote", 0x201c}, {"rdblquote", 0x201d}, {"bullet", 0x2022},  {"emspace", 0x2003},
            {"enspace", 0x2002},   {"qmspace", 0x2005},
        };
        for (const auto &[word, character] : characters)
            table.insert(word, {false, character});
        return table;
    }();
    const auto found = meanings.constFind(word);
    return found == meanings.cend() ? nullptr : &*found;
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

bool isHexDigit(char character)
{
    return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f') ||
           (character >= 'A' && character <= 'F');
}

bool isLetter(char character)
{
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}

struct ControlWord
{
    QByteArrayView word;
    std::optional<qint64> parameter;
    qsizetype end = 0;      // after the word and its delimiting space
    bool delimited = false; // ended by a space (consumed) or the end of its parameter
};

// The control word at source[start] ('\' followed by a letter).
ControlWord readControlWord(QByteArrayView source, qsizetype start)
{
    ControlWord control;
    qsizetype position = start + 1;
    while (position < source.size() && isLetter(source.at(position)) &&
           position - start - 1 < kLongestControlWord)
        ++position;
    control.word = source.sliced(start + 1, position - start - 1);
    const qsizetype parameterStart = position;
    if (position < source.size() && source.at(position) == '-')
        ++position;
    const qsizetype digitsStart = position;
    while (position < source.size() && isDigit(source.at(position)) &&
           position - digitsStart < kLongestParameter)
        ++position;
    if (position > digitsStart) {
        // At most ten digits: no overflow.
        qint64 parameter = 0;
        for (qsizetype digit = digitsStart; digit < position; ++digit)
            parameter = parameter * 10 + (source.at(digit) - '0');
        control.parameter = digitsStart > parameterStart ? -parameter : parameter;
    } else
        position = parameterStart; // a lone '-' is not part of the word
    control.delimited = position < source.size() && source.at(position) == ' ';
    control.end = control.delimited ? position + 1 : position;
    return control;
}

// After a \u at `position`, the `count` fallback characters to skip: a byte,
// a \'hh escape or a control word or symbol each; a brace ends them.
qsizetype skipFallback(QByteArrayView source, qsizetype position, int count)
{
    while (count > 0 && position < source.size()) {
        const char character = source.at(position);
        if (character == '{' || character == '}')
            break;
        if (character == '\r' || character == '\n') {
            ++position;
            continue;
        }
        if (character == '\\' && position + 1 < source.size()) {
            const char next = source.at(position + 1);
            if (next == '\'') {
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

// Reads an RTF document as a reader does and gives its text, character by
// character, to a MarkupReplacer (or a sink with the same append()). Tagged
// with each character: the \uc count in force (how many fallback characters
// a \u written there needs).
template <typename Sink> class RtfReader
{
public:
    explicit RtfReader(Sink &sink) : m_sink(sink) {}

    // Why the document cannot be read; "" when it was read whole.
    QString read(QByteArrayView source);

    // The document's ANSI code page, as far as it has been read.
    const CodePage &codePage() const { return m_codePage; }
    bool isCodePageSet() const { return m_codePageSet; }

private:
    struct Group
    {
        int fallbackCount = 1;
        bool skipped = false;
    };

    void addText(QChar character, qsizetype begin, qsizetype end, bool separates = false)
    {
        if (!m_current.skipped)
            m_sink.append(character.unicode(), begin, end, separates,
                          quint8(m_current.fallbackCount));
    }

    Sink &m_sink;
    Group m_current;
    CodePage m_codePage;
    bool m_codePageSet = false;
};

template <typename Sink> QString RtfReader<Sink>::read(QByteArrayView source)
{
    QList<Group> groups;
    bool groupStart = false;    // nothing read yet in the group just opened
    bool afterOpenWord = false; // a control word without its space was just read
    qsizetype position = 0;
    while (position < source.size()) {
        const char character = source.at(position);
        const bool separates = afterOpenWord;
        afterOpenWord = false;
        if (character == '{') {
            if (groups.size() >= kDeepestGroup)
                return u"the RTF document's groups nest more than %1 levels deep"_s.arg(
                    kDeepestGroup);
            groups.append(m_current);
            groupStart = true;
            ++position;
            continue;
        }
        if (character == '}') {
            if (groups.isEmpty())
                return u"the RTF document's braces do not balance"_s;
            m_current = groups.takeLast();
            groupStart = false;
            ++position;
            if (groups.isEmpty()) {
                // The document ends with its group; white space and NULs
                // that some writers leave after it are kept as they are.
                const QByteArrayView rest = source.sliced(position);
                if (!std::all_of(rest.begin(), rest.end(), [](char after) {
                        return after == 0 || after == ' ' || (after >= '\t' && after <= '\r');
                    }))
                    return u"the RTF document goes on after its last brace"_s;
                return QString();
            }
            continue;
        }
        if (character == '\r' || character == '\n') {
            ++position;
            continue;
        }
        if (character != '\\') {
            addText(m_codePage.character(uchar(character)), position, position + 1, separates);
            groupStart = false;
            ++position;
            continue;
        }
        if (position + 1 >= source.size()) {
            ++position;
            continue;
        }
        const char next = source.at(position + 1);
        if (isLetter(next)) {
            const ControlWord control = readControlWord(source, position);
            const qsizetype start = position;
            position = control.end;
            afterOpenWord = !control.delimited;
            const bool atGroupStart = groupStart;
            groupStart = false;
            const WordMeaning *meaning = meaningOf(control.word);
            if (atGroupStart && meaning && meaning->skippedDestination) {
                m_current.skipped = true;
            } else if (control.word == "uc") {
                m_current.fallbackCount =
                    int(std::clamp<qint64>(control.parameter.value_or(1), 0, 8));
            } else if (control.word == "u" && control.parameter) {
                const auto unit = char16_t(quint16(qint16(*control.parameter)));
                position = skipFallback(source, position, m_current.fallbackCount);
                if (position != control.end)
                    afterOpenWord = false;
                addText(QChar(unit), start, position);
            } else if (control.word == "ansicpg" && control.parameter && !m_codePageSet) {
                // The header names the page once; a document that names it
                // again and again does not rebuild the table each time.
                m_codePage.setNumber(int(*control.parameter));
                m_codePageSet = true;
            } else if (control.word == "bin" && control.parameter) {
                // Raw bytes, which may hold braces and backslashes.
                position = qsizetype(
                    std::clamp<qint64>(position + *control.parameter, position, source.size()));
                afterOpenWord = false;
            } else if (meaning && meaning->character) {
                addText(QChar(meaning->character), start, control.end);
            }
            continue;
        }
        // A control symbol.
        const qsizetype start = position;
        position += 2;
        if (next == '*') {
            if (groupStart)
                m_current.skipped = true;
            continue;
        }
        groupStart = false;
        QChar decoded;
        if (next == '\\' || next == '{' || next == '}') {
            decoded = QLatin1Char(next);
        } else if (next == '\'') {
            const QByteArrayView digits =
                source.sliced(position, std::min<qsizetype>(2, source.size() - position));
            if (digits.size() != 2 || !std::all_of(digits.begin(), digits.end(), isHexDigit))
                continue;
            position += 2;
            decoded = m_codePage.character(uchar(digits.toUInt(nullptr, 16)));
        } else if (next == '~') {
            decoded = QChar(0x00a0);
        } else if (next == '_') {
            decoded = QChar(0x2011);
        } else if (next == '\r' || next == '\n') {
            decoded = u'\n'; // "\" at a line's end is a paragraph
        } else {
            continue;
        }
        addText(decoded, start, position);
    }
    return u"the RTF document ends inside a group: its braces do not balance"_s;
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

bool startsAsRtf(const QByteArray &document, QString *errorString)
{
    if (document.startsWith("{\\rtf"))
        return true;
    *errorString = u"the document is not RTF: it does not start with {\\rtf"_s;
    return false;
}

// The text of a document as RtfReader gives it, for a person to read: a
// table's cells separated by tabs and its rows on lines of their own.
class TextSink
{
public:
    TextSink(QByteArrayView document, DocumentTextBuilder &text)
        : m_document(document), m_text(text)
    {}

    void append(char16_t character, qsizetype begin, qsizetype end, bool, quint8)
    {
        if (character != u'\n') {
            if (m_cellEnded)
                m_text.append(u'\t');
            m_cellEnded = false;
            m_text.append(QChar(character));
            return;
        }
        // The reader gives a paragraph, a row's end and a cell's end alike.
        const QByteArrayView source = m_document.sliced(begin, end - begin);
        if (source.startsWith("\\cell") || source.startsWith("\\nestcell")) {
            if (m_cellEnded)
                m_text.append(u'\t'); // the cell before was empty
            m_cellEnded = true;
            return;
        }
        m_cellEnded = false; // no tab after a row's last cell
        m_text.endLine();
    }

private:
    QByteArrayView m_document;
    DocumentTextBuilder &m_text;
    bool m_cellEnded = false;
};

} // namespace

bool RtfFiller::text(const QByteArray &document, DocumentTextBuilder *text, QString *errorString)
{
    if (!startsAsRtf(document, errorString))
        return false;
    TextSink sink(document, *text);
    RtfReader<TextSink> rtf(sink);
    *errorString = rtf.read(document);
    return errorString->isEmpty();
}

bool RtfFiller::fill(const QByteArray &document, const PlaceholderMatcher &matcher,
                     QByteArray *filled, FillReport *report, QString *errorString)
{
    if (!startsAsRtf(document, errorString))
        return false;
    const TemplateFiller::Replacements &replacements = matcher.replacements();
    // Values get their fallback bytes in the code page the header names. A
    // document that names it only after a value was written is read again,
    // with that page for the values from the start.
    std::optional<CodePage> valuePage;
    for (;;) {
        FillReport counted = *report;
        const RtfReader<MarkupReplacer> *reader = nullptr;
        bool writtenBeforeCodePage = false;
        // Each value is escaped once for each \uc count it meets.
        QHash<std::pair<qsizetype, quint8>, QString> escaped;
        // RTF is 7-bit text: the document's other bytes are copied as they
        // are, and values are written in ASCII.
        MarkupReplacer replacer(
            document, matcher,
            [&](qsizetype index, quint8 fallbackCount) {
                counted.countReplacement(replacements.at(index).placeholder);
                writtenBeforeCodePage = writtenBeforeCodePage || !reader->isCodePageSet();
                auto value = escaped.find({index, fallbackCount});
                if (value == escaped.end()) {
                    value =
                        escaped.insert({index, fallbackCount},
                                       escapedValue(replacements.at(index).value, fallbackCount,
                                                    valuePage ? *valuePage : reader->codePage()));
                }
                return *value;
            },
            [](QStringView text, QByteArray *bytes) { bytes->append(text.toLatin1()); });
        RtfReader<MarkupReplacer> rtf(replacer);
        reader = &rtf;
        if (const QString error = rtf.read(document); !error.isEmpty()) {
            *errorString = error;
            return false;
        }
        QByteArray result = replacer.finish();
        if (writtenBeforeCodePage && rtf.isCodePageSet() && !valuePage) {
            valuePage = rtf.codePage();
            continue;
        }
        *filled = std::move(result);
        *report = counted;
        return true;
    }
}
