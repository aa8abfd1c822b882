// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "TemplateFiller.h"

#include "DocumentTextBuilder.h"
#include "HtmlFiller.h"
#include "OfficePackageFiller.h"
#include "OfficeText.h"
#include "PlaceholderMatcher.h"
#include "PlainTextFiller.h"
#include "RtfFiller.h"
#include "TextEncoding.h"

#include <Quarvel/PManager.h>

using namespace Qt::StringLiterals;

// Private holds the replacements and the results of the last fill(); text() and placeholders()
// write only errorString here, so a filled document, format and report survive them.
class TemplateFiller::Private
{
public:
    Replacements replacements;
    QByteArray filledDocument;
    Format format = UnknownFormat;
    FillReport report;
    QString errorString;

    // Clearing the bytes keeps filledDocument() from still giving an earlier success after a
    // failed fill(); the report is left for the caller to set.
    bool fail(const QString &reason)
    {
        filledDocument.clear();
        errorString = reason;
        return false;
    }
};

TemplateFiller::TemplateFiller() : d(std::make_unique<Private>()) {}

TemplateFiller::TemplateFiller(const Replacements &replacements) : TemplateFiller()
{
    d->replacements = replacements;
}

TemplateFiller::TemplateFiller(TemplateFiller &&other) noexcept = default;
TemplateFiller &TemplateFiller::operator=(TemplateFiller &&other) noexcept = default;
TemplateFiller::~TemplateFiller() = default;

void TemplateFiller::setReplacements(const Replacements &replacements)
{
    d->replacements = replacements;
}

TemplateFiller::Replacements TemplateFiller::replacements() const
{
    return d->replacements;
}

TemplateFiller::Replacements TemplateFiller::autoFillReplacements(const PManager &prefs,
                                                                  const QString &language)
{
    Replacements replacements;
    // The placeholder texts come in `language`, while each value is looked up by index alone, so
    // index i pairs the i-th text with the i-th field.
    const qint32 count = prefs.autoFillTextCount(language);
    for (qint32 index = 0; index < count; ++index)
        replacements.append({prefs.autoFillText(index, language), prefs.autoFillField(index)});
    return replacements;
}

namespace {

// How much of a text document's start is looked at for HTML's markers.
constexpr qsizetype kSniffBytes = 4096;
// Text formats are read whole, and filled into a copy (with a decoded copy
// too for UTF-16): far more than any letter or contract, and a bound on the
// memory a hostile document can take.
constexpr qsizetype kLargestTextDocument = 64 * 1024 * 1024;

// Why `document` is refused in `format` before it is read: a text format
// larger than kLargestTextDocument; "" otherwise.
QString sizeRefusal(const QByteArray &document, TemplateFiller::Format format)
{
    // Only the three text formats are bounded here; an office package goes on to its filler
    // whatever its size.
    const bool textFormat = format == TemplateFiller::PlainText || format == TemplateFiller::Html ||
                            format == TemplateFiller::Rtf;
    if (!textFormat || document.size() <= kLargestTextDocument)
        return QString();
    // With the 64 MiB bound the message reads "larger than 64 MiB", since the bound divides
    // evenly.
    return u"the %1 document is larger than %2 MiB, more than a template holds"_s
        .arg(TemplateFiller::formatName(format))
        .arg(kLargestTextDocument / (1024 * 1024));
}

// The extension of `fileName` ("letter.docx", ".docx" or "docx"), in lower case.
QString extensionOf(const QString &fileName)
{
    // The folder part goes first, so a dot in a folder name is never taken: "old.v2/letter.DOCX"
    // gives "docx", and "docx", with no dot, gives itself whole because lastIndexOf returns -1 and
    // mid(0) keeps everything.
    const QString name = fileName.mid(fileName.lastIndexOf(u'/') + 1);
    return name.mid(name.lastIndexOf(u'.') + 1).toLower();
}

} // namespace

TemplateFiller::Format TemplateFiller::detectFormat(const QByteArray &document,
                                                    const QString &fileName)
{
    // The content decides: an office package says what it is, and so does RTF.
    if (const Format office = OfficePackageFiller::detect(document); office != UnknownFormat)
        return office;
    // These are the zip signatures of a local file header and of an empty archive's end record; a
    // zip is never read as text, even when its bytes happen to decode.
    if (document.startsWith("PK\x03\x04") || document.startsWith("PK\x05\x06"))
        return UnknownFormat; // a zip, but none of the office packages
    if (document.startsWith("{\\rtf"))
        return Rtf;
    // A document for which no text encoding is found is neither HTML nor text, and so unknown.
    const std::optional<TextEncoding> encoding = TextEncoding::detect(document);
    if (!encoding)
        return UnknownFormat;
    // Between HTML and text, the name decides; without one, the markers.
    const QString extension = extensionOf(fileName);
    if (extension == u"html"_s || extension == u"htm"_s || extension == u"xhtml"_s)
        return Html;
    if (extension == u"txt"_s || extension == u"text"_s)
        return PlainText;
    // Only the first 4096 bytes are decoded for the markers; std::min keeps first() within a
    // shorter document.
    return HtmlFiller::looksLikeHtml(
               encoding->decode(document.first(std::min(document.size(), kSniffBytes))))
               ? Html
               : PlainText;
}

QString TemplateFiller::fileExtension(Format format)
{
    switch (format) {
    case Docx:
        return u"docx"_s;
    case Xlsx:
        return u"xlsx"_s;
    case Odt:
        return u"odt"_s;
    case Ods:
        return u"ods"_s;
    case Rtf:
        return u"rtf"_s;
    case Html:
        return u"html"_s;
    case PlainText:
    case UnknownFormat:
        break;
    }
    // PlainText and UnknownFormat both reach this line, so both give "txt".
    return u"txt"_s;
}

QString TemplateFiller::formatName(Format format)
{
    switch (format) {
    case PlainText:
        return u"plain text"_s;
    case Html:
        return u"HTML"_s;
    case Rtf:
        return u"RTF"_s;
    case Docx:
        return u"DOCX"_s;
    case Xlsx:
        return u"XLSX"_s;
    case Odt:
        return u"ODT"_s;
    case Ods:
        return u"ODS"_s;
    case UnknownFormat:
        break;
    }
    return u"unknown format"_s;
}

bool TemplateFiller::fill(const QByteArray &document, Format format)
{
    d->errorString.clear();
    // Detection gets no file name here, so between HTML and text the markers decide.
    d->format = format == UnknownFormat ? detectFormat(document) : format;
    PlaceholderMatcher matcher(d->replacements);
    // The collector gathers every bracketed placeholder the filler meets, replaced or not, for the
    // unfilled list below.
    BracketedPlaceholders bracketed;
    matcher.setCollector(&bracketed);
    // The report is reset before any refusal so that a refused document never shows the previous
    // fill's counts.
    d->report = matcher.emptyReport();
    if (const QString refusal = sizeRefusal(document, d->format); !refusal.isEmpty())
        return d->fail(refusal);
    QString reason;
    bool filled = false;
    switch (d->format) {
    case Docx:
    case Xlsx:
    case Odt:
    case Ods:
        filled = OfficePackageFiller::fill(document, d->format, matcher, &d->filledDocument,
                                           &d->report, &reason);
        break;
    case PlainText:
        filled = PlainTextFiller::fill(document, matcher, &d->filledDocument, &d->report, &reason);
        break;
    case Html:
        filled = HtmlFiller::fill(document, matcher, &d->filledDocument, &d->report, &reason);
        break;
    case Rtf:
        filled = RtfFiller::fill(document, matcher, &d->filledDocument, &d->report, &reason);
        break;
    case UnknownFormat:
        // The other branches set `reason` through their filler; this one has none to give.
        return d->fail(u"the document's format is not one the filler knows"_s);
    }
    if (!filled) {
        // A failure counts nothing.
        d->report = matcher.emptyReport();
        return d->fail(reason);
    }
    // A found placeholder with no replacement counts zero: a document holding "[NAME]" and
    // "[DATE]", filled with only "[NAME]", gives ["[DATE]"], in the collector's order.
    QStringList unfilled;
    for (const QString &placeholder : bracketed.found()) {
        if (d->report.count(placeholder) == 0)
            unfilled.append(placeholder);
    }
    d->report.setUnfilledPlaceholders(unfilled);
    return true;
}

QStringList TemplateFiller::placeholders(const QByteArray &document, Format format)
{
    // The lister has no replacements, so every bracketed placeholder it finds counts zero and ends
    // up unfilled; this filler's own replacements and results stay as they are.
    TemplateFiller lister;
    if (!lister.fill(document, format)) {
        d->errorString = lister.errorString();
        return {};
    }
    d->errorString.clear();
    return lister.report().unfilledPlaceholders();
}

QString TemplateFiller::text(const QByteArray &document, Format format)
{
    if (format == UnknownFormat)
        format = detectFormat(document);
    // The same size refusal as fill(), before any reading.
    d->errorString = sizeRefusal(document, format);
    if (!d->errorString.isEmpty())
        return QString();
    DocumentTextBuilder text;
    bool read = false;
    switch (format) {
    case Docx:
    case Xlsx:
    case Odt:
    case Ods:
        read = OfficeText::read(document, format, &text, &d->errorString);
        break;
    case PlainText:
        read = PlainTextFiller::text(document, &text, &d->errorString);
        break;
    case Html:
        read = HtmlFiller::text(document, &text, &d->errorString);
        break;
    case Rtf:
        read = RtfFiller::text(document, &text, &d->errorString);
        break;
    case UnknownFormat:
        // `read` stays false, so the null string below carries this reason.
        d->errorString = u"the document's format is not one the filler knows"_s;
        break;
    }
    if (!read)
        return QString();
    // A success clears any reason left from an earlier call.
    d->errorString.clear();
    // Never null: an empty document's text is empty, not a failure.
    QString result = text.finish();
    if (result.isNull())
        result = u""_s;
    return result;
}

QByteArray TemplateFiller::filledDocument() const
{
    return d->filledDocument;
}

TemplateFiller::Format TemplateFiller::format() const
{
    return d->format;
}

FillReport TemplateFiller::report() const
{
    return d->report;
}

QString TemplateFiller::errorString() const
{
    return d->errorString;
}
