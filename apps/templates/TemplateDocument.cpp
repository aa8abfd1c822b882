// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "TemplateDocument.h"

#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// Opening runs in stages: decrypt, find the format, name the document, list its placeholders,
// extract its text. Each failure returns at once with errorString set, leaving the later fields
// empty.
TemplateDocument TemplateDocument::load(const QString &path, const QString &passphrase)
{
    TemplateDocument result;
    result.path = path;
    QVContainer record;
    // The code reads record only while recordReference is still non-null after the call.
    QVContainer *recordReference = &record;
    result.document = Translator::dtranslateData(path, passphrase, &recordReference);
    if (result.document.isNull()) {
        result.errorString = Translator::errorString();
        // The cipher cannot tell a wrong passphrase from a file that is no
        // envelope; the catalogue listed this one, so it was an envelope.
        result.wrongPassphrase = result.errorString.startsWith(u"wrong passphrase"_s);
        return result;
    }
    const QString recordName =
        recordReference ? record.documentFileName().section(u'/', -1) : QString();
    const QString extension = recordReference ? record.fileExtension() : QString();
    // The record's extension is the hint; without one, its file name, e.g. "letter.docx".
    result.format =
        TemplateFiller::detectFormat(result.document, extension.isEmpty() ? recordName : extension);
    if (result.format == TemplateFiller::UnknownFormat) {
        result.errorString = tr("The document in this envelope is not a template the "
                                "application can fill (DOCX, XLSX, ODT, ODS, RTF, HTML or text).");
        return result;
    }
    // Without a record name the envelope's name stands in: "/t/letter.env" gives "letter", which
    // has no suffix and so gets the format's extension.
    result.documentName = recordName.isEmpty() ? QFileInfo(path).completeBaseName() : recordName;
    if (QFileInfo(result.documentName).suffix().isEmpty())
        result.documentName += u'.' + TemplateFiller::fileExtension(result.format);

    TemplateFiller filler;
    result.placeholders = filler.placeholders(result.document, result.format);
    // A placeholder failure shows only in errorString, as an empty list is a valid result.
    if (!filler.errorString().isEmpty()) {
        result.errorString = filler.errorString();
        return result;
    }
    result.text = filler.text(result.document, result.format);
    // A null string marks failure here; empty text is a valid one.
    if (result.text.isNull())
        result.errorString = filler.errorString();
    return result;
}
