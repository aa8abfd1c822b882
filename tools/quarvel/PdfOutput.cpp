// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "PdfOutput.h"

#include "CommandLine.h"

#include <Quarvel/DocumentConverter.h>
#include <Quarvel/FileIO.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>

#include <signal.h>

using namespace CommandLine;
using namespace Qt::StringLiterals;

namespace {

// The conversion that a signal cancels.
std::atomic<DocumentConverter *> g_converter{nullptr};

// Handler installed by CancelOnSignals. It only asks the registered converter, if there is one, to
// cancel.
extern "C" void cancelConversion(int)
{
    if (DocumentConverter *converter = g_converter.load())
        converter->cancel();
}

} // namespace

// The converter is registered before the handler is installed. Each previous disposition is saved
// at its index in kHandled for the destructor.
PdfOutput::CancelOnSignals::CancelOnSignals(DocumentConverter *converter)
{
    g_converter = converter;
    struct sigaction action
    {
    };
    action.sa_handler = cancelConversion;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignals; ++i)
        ::sigaction(kHandled[i], &action, &m_previous[i]);
}

PdfOutput::CancelOnSignals::~CancelOnSignals()
{
    // The saved handlers are restored first and the pointer cleared after, so the handler cannot
    // reach the converter once this object is gone.
    for (int i = 0; i < kSignals; ++i)
        ::sigaction(kHandled[i], &m_previous[i], nullptr);
    g_converter = nullptr;
}

bool PdfOutput::checkLibreOffice(const QString &command, const QString &output,
                                 TemplateFiller::Format format)
{
    // A temporary DocumentConverter only probes here. With a known format it is asked about a name
    // "document.EXT"; with UnknownFormat it is asked about no document.
    const QString reason = DocumentConverter().unavailableReason(
        format == TemplateFiller::UnknownFormat
            ? QStringList()
            : QStringList{u"document."_s + TemplateFiller::fileExtension(format)});
    if (reason.isEmpty())
        return true;
    printError(u"%1: cannot make %2: %3"_s.arg(command, output, reason));
    return false;
}

bool PdfOutput::write(const QString &command, const QByteArray &document,
                      TemplateFiller::Format format, const QString &output, const QString &path)
{
    // The filled document waits for LibreOffice in a folder only the user
    // can read.
    const QTemporaryDir folder(QDir::tempPath() + u"/quarvel-pdf-XXXXXX"_s);
    // The input keeps the template's extension, and the PDF is expected beside it as document.pdf.
    // QTemporaryDir removes the folder and both files on every return from this function.
    const QString input = folder.filePath(u"document."_s + TemplateFiller::fileExtension(format));
    const QString pdf = folder.filePath(u"document.pdf"_s);
    if (!folder.isValid()) {
        printError(u"%1: cannot make %2: no temporary folder for LibreOffice: %3"_s.arg(
            command, output, messageStyle(folder.errorString())));
        return false;
    }
    // Any writeFile result other than 1 is reported with the system's error text.
    if (writeFile(QFile::encodeName(input).constData(), document.constData(),
                  uint32_t(document.size())) != 1) {
        printError(u"%1: cannot make %2: cannot write %3: %4"_s.arg(command, output, input,
                                                                    systemErrorText()));
        return false;
    }
    DocumentConverter converter;
    bool converted = false;
    {
        // Signals cancel the conversion only while convert() runs, and the handlers are back
        // before any message is printed.
        const CancelOnSignals cancelOnSignals(&converter);
        converted = converter.convert({{input, pdf}});
    }
    if (!converted) {
        printError(u"%1: cannot make %2: %3"_s.arg(command, output, converter.errorString()));
        return false;
    }
    QFile file(pdf);
    // A PDF that cannot be opened or is empty counts as a failure, just like a failed write to
    // path.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (bytes.isEmpty() || writeFile(QFile::encodeName(path).constData(), bytes.constData(),
                                     uint32_t(bytes.size())) != 1) {
        printError(u"cannot write %1: %2"_s.arg(output, systemErrorText()));
        return false;
    }
    return true;
}
