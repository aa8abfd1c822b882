// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/TemplateFiller.h>

#include <QByteArray>
#include <QString>

// A filled document written as PDF, for the commands of the fill module:
// LibreOffice converts it through the library's DocumentConverter.
namespace PdfOutput {

// The extension LibreOffice recognises a document of `format` by ("docx").
QString extensionFor(TemplateFiller::Format format);

// Whether LibreOffice is there to make `output` from a document in `format`
// (UnknownFormat: not known yet); prints why not as `command`'s error.
bool checkLibreOffice(const QString &command, const QString &output, TemplateFiller::Format format);

// Converts `document`, in `format`, to PDF and writes the PDF at `path` (the
// place writeOutput() gives for `output`). Ctrl-C (and SIGTERM, SIGHUP)
// meanwhile cancels the conversion, which leaves nothing behind. Prints why it
// failed as `command`'s error; true when the PDF is written.
bool write(const QString &command, const QByteArray &document, TemplateFiller::Format format,
           const QString &output, const QString &path);

} // namespace PdfOutput
