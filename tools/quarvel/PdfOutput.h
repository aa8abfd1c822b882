// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/TemplateFiller.h>

#include <QByteArray>
#include <QString>

#include <signal.h>

class DocumentConverter;

// A filled document written as PDF, for the commands of the fill module:
// LibreOffice converts it through the library's DocumentConverter.
namespace PdfOutput {

// While it lives, the signals that end the tool (SIGINT, SIGTERM, SIGHUP)
// cancel `converter` instead, so that LibreOffice is stopped and the
// temporary files removed. One at a time.
class CancelOnSignals
{
public:
    explicit CancelOnSignals(DocumentConverter *converter);
    ~CancelOnSignals();
    CancelOnSignals(const CancelOnSignals &) = delete;
    CancelOnSignals &operator=(const CancelOnSignals &) = delete;

private:
    static constexpr int kSignals = 3;
    static constexpr int kHandled[kSignals] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_previous[kSignals];
};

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
