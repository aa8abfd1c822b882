// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/TemplateFiller.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

// One template of the catalogue, opened: the document inside the envelope,
// its format and its placeholders. load() does the slow work (decrypting,
// reading the document), so it runs on a worker thread; the result is a
// value the window keeps.
struct TemplateDocument
{
    Q_DECLARE_TR_FUNCTIONS(TemplateDocument)

public:
    // The envelope's path.
    QString path;
    // The document's name as the record gives it ("letter.docx"), with the
    // format's extension when the record names none.
    QString documentName;
    // The document itself, as the envelope holds it.
    QByteArray document;
    TemplateFiller::Format format = TemplateFiller::UnknownFormat;
    // Its bracketed placeholders, in the order first found.
    QStringList placeholders;
    // The document's text for the preview, placeholders as they stand.
    QString text;
    // Why it could not be opened, in one sentence; "" when it was.
    QString errorString;
    // Whether it failed because the passphrase does not open it (the
    // window then asks for the passphrase again).
    bool wrongPassphrase = false;

    bool isValid() const { return errorString.isEmpty(); }

    // Opens the envelope at `path` with `passphrase`. Never throws; a
    // failure is a document with errorString set.
    static TemplateDocument load(const QString &path, const QString &passphrase);
};
