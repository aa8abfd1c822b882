// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "TemplateFiller.h"

#include "OfficePackageFiller.h"
#include "PlaceholderMatcher.h"

#include <Quarvel/PManager.h>

using namespace Qt::StringLiterals;

class TemplateFiller::Private
{
public:
    Replacements replacements;
    QByteArray filledDocument;
    Format format = UnknownFormat;
    FillReport report;
    QString errorString;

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
    const qint32 count = prefs.autoFillTextCount(language);
    for (qint32 index = 0; index < count; ++index)
        replacements.append({prefs.autoFillText(index, language), prefs.autoFillField(index)});
    return replacements;
}

TemplateFiller::Format TemplateFiller::detectFormat(const QByteArray &document, const QString &)
{
    return OfficePackageFiller::detect(document);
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
    d->format = format == UnknownFormat ? detectFormat(document) : format;
    const PlaceholderMatcher matcher(d->replacements);
    d->report = matcher.emptyReport();
    switch (d->format) {
    case Docx:
    case Xlsx:
    case Odt:
    case Ods: {
        QString reason;
        if (!OfficePackageFiller::fill(document, d->format, matcher, &d->filledDocument, &d->report,
                                       &reason))
            return d->fail(reason);
        return true;
    }
    case PlainText:
    case Html:
    case Rtf:
        return d->fail(u"%1 is not supported yet"_s.arg(formatName(d->format)));
    case UnknownFormat:
        break;
    }
    return d->fail(u"the document's format is not one the filler knows"_s);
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
