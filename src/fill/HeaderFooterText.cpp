// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "HeaderFooterText.h"

#include "PlaceholderMatcher.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Stands in the printed text for a code a placeholder cannot run through.
constexpr char16_t Barrier = u'\xfffc';

bool isDigit(QChar character)
{
    return character >= u'0' && character <= u'9';
}

// One character of the printed text, or one code, as written in the header.
struct Token
{
    enum Kind
    {
        Character, // a character, or "&&" for "&"
        Font,      // a font change: kept where it is, not part of the text
        FontSize,  // "&12": a digit written right after it would join it
        Stop,      // a section, a field or an unknown code
    };
    Kind kind;
    QStringView written;
    QChar character; // Character: the character; Stop: Barrier
};

// Calls `visit` with each token of `text`, in order. Read twice rather
// than kept in a list: a hostile part may hold a header of many millions of
// characters.
template <typename Visit> void forEachToken(QStringView text, Visit visit)
{
    qsizetype position = 0;
    while (position < text.size()) {
        const auto add = [&](Token::Kind kind, qsizetype end, QChar character = QChar()) {
            end = std::min(end, text.size());
            visit(Token{kind, text.sliced(position, end - position), character});
            position = end;
        };
        if (text.at(position) != u'&') {
            add(Token::Character, position + 1, text.at(position));
            continue;
        }
        if (position + 1 == text.size()) {
            add(Token::Stop, position + 1, Barrier);
            continue;
        }
        const QChar code = text.at(position + 1);
        if (code == u'&') {
            add(Token::Character, position + 2, u'&');
        } else if (code == u'"') {
            // &"name,style": up to the closing quote.
            const qsizetype close = text.indexOf(u'"', position + 2);
            add(Token::Font, close < 0 ? text.size() : close + 1);
        } else if (isDigit(code)) {
            qsizetype end = position + 1;
            while (end < text.size() && isDigit(text.at(end)))
                ++end;
            add(Token::FontSize, end);
        } else if (code.toUpper() == u'K') {
            // A colour: six characters, RRGGBB or a theme colour and tint.
            add(Token::Font, position + 8);
        } else if (QStringView(u"BIUESXYOH").contains(code.toUpper())) {
            add(Token::Font, position + 2);
        } else {
            // &L &C &R, the fields, and codes this filler does not know.
            add(Token::Stop, position + 2, Barrier);
        }
    }
}

QString doubledAmpersands(QString value)
{
    return value.replace(u'&', u"&&"_s);
}

} // namespace

QString HeaderFooterText::fill(QStringView text, const PlaceholderMatcher &matcher,
                               const QStringList &values, FillReport *report)
{
    QString printed;
    forEachToken(text, [&](const Token &token) {
        if (token.kind == Token::Character || token.kind == Token::Stop)
            printed += token.character;
    });
    QList<PlaceholderMatcher::Match> matches = matcher.findAll(printed);
    // A placeholder that holds the barrier character would take a code with it.
    matches.removeIf([&](const PlaceholderMatcher::Match &match) {
        return QStringView(printed).sliced(match.position, match.length).contains(Barrier);
    });
    if (matches.isEmpty())
        return text.toString();

    QString filled;
    bool afterFontSize = false;
    const auto write = [&](QStringView written, bool isFontSize) {
        if (written.isEmpty())
            return;
        if (afterFontSize && isDigit(written.front()))
            filled += u' ';
        filled += written;
        afterFontSize = isFontSize;
    };
    qsizetype index = 0; // in the printed text
    auto match = matches.cbegin();
    forEachToken(text, [&](const Token &token) {
        if (token.kind == Token::Font || token.kind == Token::FontSize) {
            write(token.written, token.kind == Token::FontSize);
            return;
        }
        while (match != matches.cend() && match->position + match->length <= index)
            ++match;
        if (match == matches.cend() || match->position > index) {
            write(token.written, false);
        } else if (match->position == index) {
            report->countReplacement(matcher.replacements().at(match->index).placeholder);
            write(doubledAmpersands(values.at(match->index)), false);
        }
        ++index;
    });
    return filled;
}
