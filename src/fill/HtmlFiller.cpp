// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "HtmlFiller.h"

#include "DocumentTextBuilder.h"
#include "MarkupReplacer.h"
#include "PlaceholderMatcher.h"
#include "TextEncoding.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// How far from the start the markers of an HTML document are looked for.
constexpr qsizetype kSniffLength = 1024;
// Longer names are not references; the search for ';' stops there.
constexpr qsizetype kLongestReferenceName = 32;
// A run of white space reads as one space, up to this many characters; a
// longer one as several, as the filler has always read it.
constexpr qsizetype kLongestSpan = 0xffff;

// Looked up by views of the document's text, without a copy: the names
// live as long as the table.
const QHash<QStringView, char32_t> &namedReferences()
{
    // The names of U+00A0 to U+00FF, in order.
    static const QStringList latin1 =
        u"nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not shy reg macr "
        "deg plusmn sup2 sup3 acute micro para middot cedil sup1 ordm raquo frac14 frac12 "
        "frac34 iquest Agrave Aacute Acirc Atilde Auml Aring AElig Ccedil Egrave Eacute "
        "Ecirc Euml Igrave Iacute Icirc Iuml ETH Ntilde Ograve Oacute Ocirc Otilde Ouml "
        "times Oslash Ugrave Uacute Ucirc Uuml Yacute THORN szlig agrave aacute acirc "
        "atilde auml aring aelig ccedil egrave eacute ecirc euml igrave iacute icirc iuml "
        "eth ntilde ograve oacute ocirc otilde ouml divide oslash ugrave uacute ucirc uuml "
        "yacute thorn yuml"_s.split(u' ');
    static const QHash<QStringView, char32_t> references = [] {
        QHash<QStringView, char32_t> table;
        for (qsizetype index = 0; index < latin1.size(); ++index)
            table.insert(latin1.at(index), char32_t(0xa0 + index));
        const std::pair<const char16_t *, char32_t> others[] = {
            {u"amp", U'&'},         {u"lt", U'<'},          {u"gt", U'>'},
            {u"quot", U'"'},        {u"apos", U'\''},       {u"OElig", U'\u0152'},
            {u"oelig", U'\u0153'},  {u"Scaron", U'\u0160'}, {u"scaron", U'\u0161'},
            {u"Yuml", U'\u0178'},   {u"ndash", U'\u2013'},  {u"mdash", U'\u2014'},
            {u"lsquo", U'\u2018'},  {u"rsquo", U'\u2019'},  {u"sbquo", U'\u201a'},
            {u"ldquo", U'\u201c'},  {u"rdquo", U'\u201d'},  {u"bdquo", U'\u201e'},
            {u"dagger", U'\u2020'}, {u"Dagger", U'\u2021'}, {u"bull", U'\u2022'},
            {u"hellip", U'\u2026'}, {u"permil", U'\u2030'}, {u"lsaquo", U'\u2039'},
            {u"rsaquo", U'\u203a'}, {u"euro", U'\u20ac'},   {u"trade", U'\u2122'},
        };
        for (const auto &[name, character] : others)
            table.insert(QStringView(name), character);
        return table;
    }();
    return references;
}

bool isHtmlSpace(char16_t character)
{
    return character == u' ' || character == u'\t' || character == u'\n' || character == u'\r' ||
           character == u'\f';
}

bool isAsciiLetter(char16_t character)
{
    return (character >= u'a' && character <= u'z') || (character >= u'A' && character <= u'Z');
}

// The text of a document in UTF-8 or Latin-1, read in its own bytes: every
// byte of markup is ASCII, and no byte of a character past ASCII is. A
// position is a byte of the document.
class ByteText
{
public:
    ByteText(QByteArrayView document, bool utf8) : m_bytes(document), m_utf8(utf8) {}

    qsizetype size() const { return m_bytes.size(); }
    // The unit at `position`: an ASCII character, or a byte past ASCII.
    char16_t at(qsizetype position) const { return uchar(m_bytes[position]); }
    qsizetype indexOf(QLatin1StringView needle, qsizetype from) const
    {
        return m_bytes.indexOf(QByteArrayView(needle.data(), needle.size()), from);
    }
    qsizetype byteOffset(qsizetype position) const { return position; }

    // The character that starts at `position`, in UTF-16 units (one or two);
    // gives where it ends.
    qsizetype character(qsizetype position, char16_t (&units)[2], int *count) const
    {
        const uchar lead = uchar(m_bytes[position]);
        *count = 1;
        if (!m_utf8 || lead < 0x80) {
            units[0] = lead;
            return position + 1;
        }
        // The document is valid UTF-8 (TextEncoding checked it, strictly);
        // were it not, no byte past its end is read.
        const int length = int(std::min<qsizetype>(lead >= 0xf0   ? 4
                                                   : lead >= 0xe0 ? 3
                                                                  : 2,
                                                   m_bytes.size() - position));
        char32_t code = lead & (0x7f >> length);
        for (int index = 1; index < length; ++index)
            code = code << 6 | (uchar(m_bytes[position + index]) & 0x3f);
        if (QChar::requiresSurrogates(code)) {
            units[0] = QChar::highSurrogate(code);
            units[1] = QChar::lowSurrogate(code);
            *count = 2;
        } else {
            units[0] = char16_t(code);
        }
        return position + length;
    }

private:
    QByteArrayView m_bytes;
    bool m_utf8;
};

// The text of a UTF-16 document, decoded: a position is a code unit, which
// the document holds in the two bytes after the byte-order mark and the
// units before it.
class Utf16Text
{
public:
    explicit Utf16Text(QStringView text) : m_text(text) {}

    qsizetype size() const { return m_text.size(); }
    char16_t at(qsizetype position) const { return m_text[position].unicode(); }
    qsizetype indexOf(QLatin1StringView needle, qsizetype from) const
    {
        return m_text.indexOf(needle, from);
    }
    qsizetype byteOffset(qsizetype position) const { return 2 + 2 * position; }
    // A unit at a time, so that even an unpaired surrogate is kept.
    qsizetype character(qsizetype position, char16_t (&units)[2], int *count) const
    {
        units[0] = at(position);
        *count = 1;
        return position + 1;
    }

private:
    QStringView m_text;
};

template <typename Text>
bool startsWithAt(const Text &text, qsizetype position, QLatin1StringView prefix)
{
    if (text.size() - position < prefix.size())
        return false;
    for (qsizetype index = 0; index < prefix.size(); ++index) {
        if (text.at(position + index) != char16_t(uchar(prefix[index].toLatin1())))
            return false;
    }
    return true;
}

// Whether `name` (in lower case) follows at `position`, in any case, as a
// case-insensitive search compares: by folded characters (so "ſcript" is
// "script", as U+017F folds to "s").
template <typename Text>
bool isNamedAt(const Text &text, qsizetype position, QLatin1StringView name)
{
    for (const char letter : name) {
        if (position >= text.size())
            return false;
        char16_t units[2];
        int count = 0;
        const qsizetype next = text.character(position, units, &count);
        if (count != 1 || QChar::toCaseFolded(units[0]) != char16_t(letter))
            return false;
        position = next;
    }
    return true;
}

// Where the end tag "</name" starts, at or after `from`; -1 when nowhere.
template <typename Text>
qsizetype findEndTag(const Text &text, QLatin1StringView name, qsizetype from)
{
    for (qsizetype found = text.indexOf("</"_L1, from); found >= 0;
         found = text.indexOf("</"_L1, found + 1)) {
        if (isNamedAt(text, found + 2, name))
            return found;
    }
    return -1;
}

// The end of the markup that starts at text[start] ('<'): a tag, an end
// tag, a comment, a declaration, a processing instruction, and after a
// script or style element's start tag, its whole content. `start` when the
// '<' is text.
template <typename Text> qsizetype skipMarkup(const Text &text, qsizetype start)
{
    const auto endAfter = [&](QLatin1StringView terminator, qsizetype from) {
        const qsizetype found = text.indexOf(terminator, start + from);
        return found < 0 ? text.size() : found + terminator.size();
    };
    if (startsWithAt(text, start, "<!--"_L1))
        return endAfter("-->"_L1, 4);
    if (startsWithAt(text, start, "<![CDATA["_L1))
        return endAfter("]]>"_L1, 9);
    if (startsWithAt(text, start, "<!"_L1) || startsWithAt(text, start, "<?"_L1))
        return endAfter(">"_L1, 2);
    const bool endTag = startsWithAt(text, start, "</"_L1);
    const qsizetype nameStart = start + (endTag ? 2 : 1);
    if (nameStart >= text.size() || !isAsciiLetter(text.at(nameStart)))
        return start;
    qsizetype position = nameStart;
    while (position < text.size() && !isHtmlSpace(text.at(position)) && text.at(position) != u'>' &&
           text.at(position) != u'/')
        ++position;
    // Script and style elements, named in any case: no other character
    // than an ASCII letter lowers to one of their letters.
    const qsizetype nameLength = position - nameStart;
    const auto named = [&](QLatin1StringView element) {
        if (nameLength != element.size())
            return false;
        for (qsizetype index = 0; index < nameLength; ++index) {
            const char16_t unit = text.at(nameStart + index);
            if (unit >= 0x80 || QChar::toLower(unit) != element[index].unicode())
                return false;
        }
        return true;
    };
    const QLatin1StringView name = named("script"_L1)  ? "script"_L1
                                   : named("style"_L1) ? "style"_L1
                                                       : QLatin1StringView();
    // Up to the '>' that is not inside a quoted attribute value.
    char16_t quote = 0;
    for (; position < text.size(); ++position) {
        const char16_t character = text.at(position);
        if (quote != 0) {
            if (character == quote)
                quote = 0;
        } else if (character == u'"' || character == u'\'') {
            quote = character;
        } else if (character == u'>') {
            break;
        }
    }
    if (position >= text.size())
        return text.size();
    const qsizetype end = position + 1;
    const bool selfClosing = text.at(position - 1) == u'/';
    if (endTag || selfClosing || name.isEmpty())
        return end;
    // Script and style content is not text, up to the element's end tag.
    const qsizetype close = findEndTag(text, name, end);
    return close < 0 ? text.size() : close;
}

// The character a reference at text[start] ('&') stands for, and where the
// reference ends; nothing when it is not one (the '&' is then text).
template <typename Text>
std::optional<std::pair<char32_t, qsizetype>> readReference(const Text &text, qsizetype start)
{
    // The reference's first units, up to its ';', with where each ends.
    constexpr qsizetype kLongestWindow = kLongestReferenceName + 2;
    char16_t window[kLongestWindow];
    qsizetype ends[kLongestWindow];
    qsizetype length = 0;
    qsizetype semicolon = -1;
    for (qsizetype position = start;
         position < text.size() && length < kLongestWindow && semicolon < 0;) {
        char16_t units[2];
        int count = 0;
        const qsizetype next = text.character(position, units, &count);
        for (int unit = 0; unit < count && length < kLongestWindow; ++unit) {
            window[length] = units[unit];
            ends[length] = next;
            if (units[unit] == u';')
                semicolon = length;
            ++length;
        }
        position = next;
    }
    if (semicolon < 2)
        return std::nullopt;
    const QStringView body(window + 1, semicolon - 1);
    const qsizetype end = ends[semicolon];
    if (body.startsWith(u'#')) {
        const bool hex = body.size() > 1 && (body.at(1) == u'x' || body.at(1) == u'X');
        bool ok = false;
        const uint code = body.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return std::nullopt;
        return std::pair{char32_t(code), end};
    }
    const auto named = namedReferences().constFind(body);
    if (named == namedReferences().cend())
        return std::nullopt;
    return std::pair{*named, end};
}

// Gives the text of the document, from `start` on, to `sink`: a
// MarkupReplacer, or a sink with the same append() that may also take each
// piece of markup (see TextSink).
template <typename Text, typename Sink> void readText(const Text &text, qsizetype start, Sink &sink)
{
    const auto add = [&](const char16_t *units, int count, qsizetype begin, qsizetype end) {
        for (int unit = 0; unit < count; ++unit)
            sink.append(units[unit], text.byteOffset(begin), text.byteOffset(end));
    };
    qsizetype position = start;
    while (position < text.size()) {
        const char16_t character = text.at(position);
        if (character == u'<') {
            const qsizetype end = skipMarkup(text, position);
            if (end > position) {
                if constexpr (requires { sink.markup(text, position, end); })
                    sink.markup(text, position, end);
                position = end;
                continue;
            }
        } else if (character == u'&') {
            if (const auto reference = readReference(text, position)) {
                const char32_t code = reference->first;
                const char16_t units[2] = {
                    QChar::requiresSurrogates(code) ? QChar::highSurrogate(code) : char16_t(code),
                    QChar::lowSurrogate(code)};
                add(units, QChar::requiresSurrogates(code) ? 2 : 1, position, reference->second);
                position = reference->second;
                continue;
            }
        } else if (isHtmlSpace(character)) {
            // A run reads as one space, a very long one as several (see
            // kLongestSpan).
            qsizetype end = position + 1;
            while (end < text.size() && isHtmlSpace(text.at(end)) && end - position < kLongestSpan)
                ++end;
            const char16_t space = u' ';
            add(&space, 1, position, end);
            position = end;
            continue;
        }
        char16_t units[2];
        int count = 0;
        const qsizetype next = text.character(position, units, &count);
        add(units, count, position, next);
        position = next;
    }
}

// The reference that writes a character of HTML's syntax as text; "" for others.
QString markupReference(char32_t character)
{
    switch (character) {
    case U'&':
        return u"&amp;"_s;
    case U'<':
        return u"&lt;"_s;
    case U'>':
        return u"&gt;"_s;
    case U'"':
        return u"&quot;"_s;
    }
    return QString();
}

// Whether the start of a page declares UTF-8: a meta charset (in either of
// its forms), or an XML declaration with that encoding or none.
bool declaresUtf8(const QString &start)
{
    static const QRegularExpression charset(u"<meta[^>]*charset\\s*=\\s*[\"']?\\s*utf-?8"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression xmlDeclaration(
        u"^<\\?xml(?![^>]*encoding)|^<\\?xml[^>]*encoding\\s*=\\s*[\"']utf-?8"_s,
        QRegularExpression::CaseInsensitiveOption);
    return charset.match(start).hasMatch() || xmlDeclaration.match(start).hasMatch();
}

// `value` as HTML text. `asciiOnly`: characters past ASCII as references.
QString escapedValue(const QString &value, const QString &lineBreak, bool asciiOnly)
{
    QString escaped;
    const QList<uint> characters = value.toUcs4();
    for (qsizetype index = 0; index < characters.size(); ++index) {
        const char32_t character = characters.at(index);
        if (character == U'\n') {
            escaped += lineBreak;
        } else if (const QString reference = markupReference(character); !reference.isEmpty()) {
            escaped += reference;
        } else if (asciiOnly && character > 0x7f) {
            escaped += u"&#%1;"_s.arg(uint(character));
        } else {
            escaped += QString::fromUcs4(&character, 1);
        }
    }
    return escaped;
}

// The text of a page for a person to read, from readText(): block elements
// and <br> end lines, a table's cells are separated by tabs, and the head
// (the title among it) is left out. Runs of white space are one space,
// none at a line's ends.
class TextSink
{
public:
    explicit TextSink(DocumentTextBuilder &text) : m_text(text) {}

    void append(char16_t character, qsizetype, qsizetype)
    {
        if (m_inHead || m_inTitle)
            return;
        if (character == u' ') {
            m_space = m_afterText;
            return;
        }
        if (m_space)
            m_text.append(u' ');
        m_space = false;
        m_text.append(QChar(character));
        m_lineHasText = true;
        m_afterText = true;
    }

    template <typename Text> void markup(const Text &text, qsizetype start, qsizetype)
    {
        const bool endTag = start + 1 < text.size() && text.at(start + 1) == u'/';
        // The element's name, in lower case; no name for a comment or a
        // declaration.
        char name[12] = {};
        for (qsizetype position = start + (endTag ? 2 : 1), length = 0;
             position < text.size() && length < qsizetype(sizeof name) - 1; ++position, ++length) {
            const char16_t unit = text.at(position);
            if (!isAsciiLetter(unit) && !(unit >= u'0' && unit <= u'9'))
                break;
            name[length] = char(QChar::toLower(unit));
        }
        const QByteArrayView element(name);
        if (element == "head") {
            m_inHead = !endTag;
        } else if (element == "body") {
            m_inHead = false; // a page that does not end its head
        } else if (element == "title") {
            m_inTitle = !endTag;
        } else if (element == "br") {
            endLine(true);
        } else if (element == "tr" || element == "table") {
            endLine(false);
            m_cells = 0;
            m_inRow = element == "tr" && !endTag;
        } else if (element == "td" || element == "th") {
            if (!endTag && m_cells++ > 0) {
                m_text.append(u'\t');
                m_space = false;
                m_afterText = false;
                m_lineHasText = true;
            }
        } else if (isBlock(element)) {
            // Inside a table's row, a block (a paragraph in a cell) keeps
            // to the row's line.
            if (m_inRow)
                m_space = m_afterText;
            else
                endLine(false);
        }
    }

private:
    static bool isBlock(QByteArrayView element)
    {
        static const QList<QByteArrayView> blocks = {
            "address", "article", "aside",  "blockquote", "caption", "center",   "dd",
            "details", "dialog",  "div",    "dl",         "dt",      "fieldset", "figcaption",
            "figure",  "footer",  "form",   "h1",         "h2",      "h3",       "h4",
            "h5",      "h6",      "header", "hr",         "li",      "main",     "nav",
            "ol",      "p",       "pre",    "section",    "summary", "ul"};
        return blocks.contains(element);
    }

    // Ends the line: `always`, even an empty one (<br>).
    void endLine(bool always)
    {
        if (always || m_lineHasText)
            m_text.endLine();
        m_lineHasText = false;
        m_afterText = false;
        m_space = false;
    }

    DocumentTextBuilder &m_text;
    bool m_inHead = false;
    bool m_inTitle = false;
    bool m_inRow = false;
    qsizetype m_cells = 0;
    bool m_lineHasText = false;
    bool m_afterText = false; // the last thing on the line is text: a space may follow
    bool m_space = false;
};

// Reads the text of `document` with `sink`, in the encoding `encoding` says.
template <typename Sink>
void readDocument(const QByteArray &document, const TextEncoding &encoding, Sink &sink)
{
    switch (encoding.kind()) {
    case TextEncoding::Utf8:
    case TextEncoding::Latin1:
        // In their own bytes, without a copy.
        readText(ByteText(document, encoding.kind() == TextEncoding::Utf8),
                 encoding.hasByteOrderMark() ? 3 : 0, sink);
        break;
    case TextEncoding::Utf16LittleEndian:
    case TextEncoding::Utf16BigEndian: {
        // Decoded: as many bytes again, as the document's units.
        const QString text = encoding.decode(document);
        readText(Utf16Text(text), 0, sink);
        break;
    }
    }
}

} // namespace

bool HtmlFiller::looksLikeHtml(QStringView text)
{
    const QString start = text.first(std::min(text.size(), kSniffLength)).toString().toLower();
    const QString trimmed = start.trimmed();
    if (!trimmed.startsWith(u'<'))
        return false;
    for (const QString &marker : {u"<!doctype html"_s, u"<html"_s, u"<head"_s, u"<body"_s}) {
        if (start.contains(marker))
            return true;
    }
    return false;
}

bool HtmlFiller::fill(const QByteArray &document, const PlaceholderMatcher &matcher,
                      QByteArray *filled, FillReport *report, QString *errorString)
{
    const std::optional<TextEncoding> encoding = TextEncoding::detect(document);
    if (!encoding) {
        *errorString = u"the document is not HTML: it holds binary data"_s;
        return false;
    }
    // The start of the page, for what it declares: its first characters,
    // decoded from enough of its bytes for them in any encoding.
    const QString head =
        encoding->decode(document.first(std::min(document.size(), 4 * kSniffLength + 4)));
    const QString start = head.first(std::min(head.size(), kSniffLength)).trimmed();
    const bool xhtml =
        start.startsWith(u"<?xml"_s) || start.contains(u"http://www.w3.org/1999/xhtml"_s);
    const QString lineBreak = xhtml ? u"<br />"_s : u"<br>"_s;
    // Characters past ASCII go in as they are only where the page says
    // how it is encoded: a byte-order mark, a UTF-8 declaration, or XML's
    // default. Elsewhere (a page in ASCII that a browser reads as
    // windows-1252, a Latin-1 page) references are right whatever the
    // reader's guess.
    const bool asciiOnly = encoding->kind() == TextEncoding::Latin1 ||
                           (!encoding->hasByteOrderMark() && !declaresUtf8(start));

    const TemplateFiller::Replacements &replacements = matcher.replacements();
    QList<std::optional<QString>> escaped(replacements.size()); // each value once
    // The document's own bytes are copied; only values are encoded (every
    // value is ASCII in a Latin-1 document, so encoding cannot fail).
    MarkupReplacer replacer(
        document, matcher,
        [&](qsizetype index, quint8) {
            report->countReplacement(replacements.at(index).placeholder);
            std::optional<QString> &value = escaped[index];
            if (!value)
                value = escapedValue(replacements.at(index).value, lineBreak, asciiOnly);
            return *value;
        },
        [&](QStringView text, QByteArray *bytes) { encoding->append(text, bytes); });
    readDocument(document, *encoding, replacer);
    *filled = replacer.finish();
    return true;
}

bool HtmlFiller::text(const QByteArray &document, DocumentTextBuilder *text, QString *errorString)
{
    const std::optional<TextEncoding> encoding = TextEncoding::detect(document);
    if (!encoding) {
        *errorString = u"the document is not HTML: it holds binary data"_s;
        return false;
    }
    TextSink sink(*text);
    readDocument(document, *encoding, sink);
    return true;
}
