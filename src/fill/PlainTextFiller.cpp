// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "PlainTextFiller.h"

#include "DocumentTextBuilder.h"
#include "PlaceholderMatcher.h"
#include "TextEncoding.h"

using namespace Qt::StringLiterals;

namespace {

// `value`, whose line breaks are LF, with them written as `lineEnding`.
QString withLineEndings(QString value, const QString &lineEnding)
{
    // Values from replacements() hold LF line breaks only, so replacing "\n" covers every break:
    // for a CRLF document, "a\nb" becomes "a\r\nb".
    if (lineEnding != u"\n"_s)
        value.replace(u"\n"_s, lineEnding);
    return value;
}

// Both text() and fill() use this, so they refuse the same documents for the same reason;
// `errorString` is written only when detection fails.
std::optional<TextEncoding> textEncoding(const QByteArray &document, QString *errorString)
{
    std::optional<TextEncoding> encoding = TextEncoding::detect(document);
    if (!encoding)
        *errorString = u"the document is not text: it holds binary data"_s;
    return encoding;
}

} // namespace

bool PlainTextFiller::text(const QByteArray &document, DocumentTextBuilder *text,
                           QString *errorString)
{
    const std::optional<TextEncoding> encoding = textEncoding(document, errorString);
    if (!encoding)
        return false;
    QString decoded = encoding->decode(document);
    // CRLF is replaced before lone CR. The other order would turn each CRLF into two line feeds.
    decoded.replace(u"\r\n"_s, u"\n"_s);
    decoded.replace(u'\r', u'\n');
    text->append(decoded);
    return true;
}

bool PlainTextFiller::fill(const QByteArray &document, const PlaceholderMatcher &matcher,
                           QByteArray *filled, FillReport *report, QString *errorString)
{
    const std::optional<TextEncoding> encoding = textEncoding(document, errorString);
    if (!encoding)
        return false;
    const QString text = encoding->decode(document);
    // One CRLF anywhere makes CRLF the ending for every value's breaks. A document with only LF or
    // only CR breaks gets LF.
    const QString lineEnding = text.contains(u"\r\n"_s) ? u"\r\n"_s : u"\n"_s;
    const TemplateFiller::Replacements &replacements = matcher.replacements();

    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    // Matches come in order and never overlap, so `copied` only grows and each slice between
    // matches is valid. The text before a match is copied, then its value replaces the
    // placeholder.
    for (const PlaceholderMatcher::Match &match : matcher.findAll(text)) {
        const TemplateFiller::Replacement &replacement = replacements.at(match.index);
        result.append(QStringView(text).sliced(copied, match.position - copied));
        result.append(withLineEndings(replacement.value, lineEnding));
        copied = match.position + match.length;
        // This counts once per match, so a placeholder found three times is counted three times.
        report->countReplacement(replacement.placeholder);
    }
    // The text after the last match; with no match this copies the whole document.
    result.append(QStringView(text).sliced(copied));

    QChar unencodable;
    // The result is written back in the detected encoding. When that fails, `unencodable` holds
    // the character it could not carry.
    std::optional<QByteArray> bytes = encoding->encode(result, &unencodable);
    if (!bytes) {
        // The code point is shown as at least four uppercase hex digits: 0x3b1 gives "03B1" and
        // 0x20ac gives "20AC".
        const QString code =
            QString::number(unencodable.unicode(), 16).toUpper().rightJustified(4, u'0');
        *errorString = u"the document is Latin-1 text, which cannot hold \"%1\" (U+%2) of the "
                       "values; save the template as UTF-8"_s.arg(unencodable, code);
        return false;
    }
    *filled = std::move(*bytes);
    return true;
}
