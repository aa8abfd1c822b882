// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "HtmlFiller.h"

#include "MappedText.h"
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

const QHash<QString, char32_t> &namedReferences()
{
    static const QHash<QString, char32_t> references = [] {
        QHash<QString, char32_t> table;
        // The names of U+00A0 to U+00FF, in order.
        const QStringList latin1 =
            u"nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not shy reg macr "
            "deg plusmn sup2 sup3 acute micro para middot cedil sup1 ordm raquo frac14 frac12 "
            "frac34 iquest Agrave Aacute Acirc Atilde Auml Aring AElig Ccedil Egrave Eacute "
            "Ecirc Euml Igrave Iacute Icirc Iuml ETH Ntilde Ograve Oacute Ocirc Otilde Ouml "
            "times Oslash Ugrave Uacute Ucirc Uuml Yacute THORN szlig agrave aacute acirc "
            "atilde auml aring aelig ccedil egrave eacute ecirc euml igrave iacute icirc iuml "
            "eth ntilde ograve oacute ocirc otilde ouml divide oslash ugrave uacute ucirc uuml "
            "yacute thorn yuml"_s.split(u' ');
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
            table.insert(QString::fromUtf16(name), character);
        return table;
    }();
    return references;
}

bool isHtmlSpace(QChar character)
{
    return character == u' ' || character == u'\t' || character == u'\n' || character == u'\r' ||
           character == u'\f';
}

bool isAsciiLetter(QChar character)
{
    return (character >= u'a' && character <= u'z') || (character >= u'A' && character <= u'Z');
}

// The end of the markup that starts at source[start] ('<'): a tag, an end
// tag, a comment, a declaration, a processing instruction, and after a
// script or style element's start tag, its whole content. `start` when the
// '<' is text.
qsizetype skipMarkup(QStringView source, qsizetype start)
{
    const QStringView rest = source.sliced(start);
    const auto endAfter = [&](QStringView terminator, qsizetype from) {
        const qsizetype found = source.indexOf(terminator, start + from);
        return found < 0 ? source.size() : found + terminator.size();
    };
    if (rest.startsWith(u"<!--"))
        return endAfter(u"-->", 4);
    if (rest.startsWith(u"<![CDATA["))
        return endAfter(u"]]>", 9);
    if (rest.startsWith(u"<!") || rest.startsWith(u"<?"))
        return endAfter(u">", 2);
    const bool endTag = rest.startsWith(u"</");
    const qsizetype nameStart = start + (endTag ? 2 : 1);
    if (nameStart >= source.size() || !isAsciiLetter(source.at(nameStart)))
        return start;
    qsizetype position = nameStart;
    while (position < source.size() && !isHtmlSpace(source.at(position)) &&
           source.at(position) != u'>' && source.at(position) != u'/')
        ++position;
    const QString name = source.sliced(nameStart, position - nameStart).toString().toLower();
    // Up to the '>' that is not inside a quoted attribute value.
    QChar quote;
    for (; position < source.size(); ++position) {
        const QChar character = source.at(position);
        if (!quote.isNull()) {
            if (character == quote)
                quote = QChar();
        } else if (character == u'"' || character == u'\'') {
            quote = character;
        } else if (character == u'>') {
            break;
        }
    }
    if (position >= source.size())
        return source.size();
    const qsizetype end = position + 1;
    const bool selfClosing = source.at(position - 1) == u'/';
    if (endTag || selfClosing || (name != u"script"_s && name != u"style"_s))
        return end;
    // Script and style content is not text, up to the element's end tag.
    const qsizetype close = source.indexOf(u"</"_s + name, end, Qt::CaseInsensitive);
    return close < 0 ? source.size() : close;
}

// The character a reference at source[start] ('&') stands for, and where the
// reference ends; nothing when it is not one (the '&' is then text).
std::optional<std::pair<char32_t, qsizetype>> readReference(QStringView source, qsizetype start)
{
    const qsizetype semicolon =
        source.sliced(start, std::min(source.size() - start, kLongestReferenceName + 2))
            .indexOf(u';');
    if (semicolon < 2)
        return std::nullopt;
    const QStringView body = source.sliced(start + 1, semicolon - 1);
    const qsizetype end = start + semicolon + 1;
    if (body.startsWith(u'#')) {
        const bool hex = body.size() > 1 && (body.at(1) == u'x' || body.at(1) == u'X');
        bool ok = false;
        const uint code = body.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return std::nullopt;
        return std::pair{char32_t(code), end};
    }
    const auto named = namedReferences().constFind(body.toString());
    if (named == namedReferences().cend())
        return std::nullopt;
    return std::pair{*named, end};
}

MappedText readText(QStringView source)
{
    MappedText text;
    qsizetype position = 0;
    while (position < source.size()) {
        const QChar character = source.at(position);
        if (character == u'<') {
            const qsizetype end = skipMarkup(source, position);
            if (end > position) {
                position = end;
                continue;
            }
        } else if (character == u'&') {
            if (const auto reference = readReference(source, position)) {
                text.append(QString::fromUcs4(&reference->first, 1), position, reference->second);
                position = reference->second;
                continue;
            }
        } else if (isHtmlSpace(character)) {
            qsizetype end = position + 1;
            while (end < source.size() && isHtmlSpace(source.at(end)) &&
                   end - position < MappedText::kLongestSpan)
                ++end;
            text.append(u" ", position, end);
            position = end;
            continue;
        }
        text.append(source.sliced(position, 1), position, position + 1);
        ++position;
    }
    return text;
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
    const QString source = encoding->decode(document);
    const QString start = source.first(std::min(source.size(), kSniffLength)).trimmed();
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

    const MappedText text = readText(source);
    const TemplateFiller::Replacements &replacements = matcher.replacements();
    const QString result = text.replace(
        source, matcher.findAll(text.text()), [&](const PlaceholderMatcher::Match &match) {
            const auto &replacement = replacements.at(match.index);
            report->countReplacement(replacement.placeholder);
            return escapedValue(replacement.value, lineBreak, asciiOnly);
        });
    // Every value is ASCII in a Latin-1 document, so encoding cannot fail.
    *filled = encoding->encode(result).value_or(QByteArray());
    return true;
}
