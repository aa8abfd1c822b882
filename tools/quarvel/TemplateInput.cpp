// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "TemplateInput.h"

#include "CommandLine.h"
#include "MemoryFile.h"
#include "Passphrase.h"

#include <Quarvel/Translator.h>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace CommandLine;
using namespace Qt::StringLiterals;

namespace {

// The type check runs on the open descriptor, so the check and the read concern the same file.
// O_NONBLOCK keeps the open from waiting on a FIFO. A failed open, a non-regular file or a refused
// QFile all give nullopt.
std::optional<QByteArray> readRegularFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat status
    {
    };
    QFile file;
    // Short-circuiting matters here. If fstat fails or the file is not regular, QFile never takes
    // the descriptor, so it is closed here; the same happens when QFile refuses it.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // With AutoCloseHandle, the QFile closes the descriptor when it goes out of scope after
    // reading.
    return file.readAll();
}

} // namespace

QString TemplateInput::formats()
{
    return u"DOCX, XLSX, ODT, ODS, RTF, HTML or text"_s;
}

bool TemplateInput::read(const QString &templateArgument)
{
    // The argument is stored first so that every message names it, even when the read fails.
    argument = templateArgument;
    source = MemoryFile::inputPath(argument);
    // A null path means inputPath refused the argument; read prints nothing further and returns
    // false.
    if (source.isNull())
        return false;
    const std::optional<QByteArray> bytes = readRegularFile(source);
    if (!bytes) {
        printError(describeReadFailure(argument));
        return false;
    }
    document = *bytes;
    format = TemplateFiller::detectFormat(document, argument);
    // Standard input "-" is named "document"; any other argument keeps its last path component, so
    // "letters/offer.docx" gives "offer.docx".
    documentName = argument == u"-"_s ? u"document"_s : argument.section(u'/', -1);
    return true;
}

bool TemplateInput::openEnvelope(const QCommandLineParser &parser, int *exitCode)
{
    *exitCode = Failure;
    if (format != TemplateFiller::UnknownFormat)
        return true;
    // An envelope's bytes look like no format: the cipher leaves no text.
    if (document.isEmpty() || document.size() % 8 != 0) {
        // Empty input, or a size that is not a multiple of 8 (1001 bytes, for example), cannot be
        // an envelope.
        printError(
            u"%1: neither a template (%2) nor a document envelope"_s.arg(argument, formats()));
        return false;
    }
    const Passphrase::Result obtained = Passphrase::obtain(parser, Passphrase::Purpose::Open);
    if (!obtained.passphrase) {
        *exitCode = obtained.exitCode;
        return false;
    }
    passphrase = obtained.passphrase;
    // This decrypts from the file at source, not from the bytes already read, and fills record
    // through recordReference. A null result means it failed.
    document = Translator::dtranslateData(source, *passphrase, &recordReference);
    if (document.isNull()) {
        printError(u"%1: %2"_s.arg(argument, Translator::errorString()));
        return false;
    }
    // The record names the document's file; its extension decides between
    // HTML and text.
    const QString name =
        record.fileExtension().isEmpty() ? record.documentFileName() : record.fileExtension();
    // Detection runs again on the decrypted bytes, with the record's extension or file name
    // standing in for the argument.
    format = TemplateFiller::detectFormat(document, name);
    if (format == TemplateFiller::UnknownFormat) {
        printError(
            u"%1: the document in the envelope is not a template (%2)"_s.arg(argument, formats()));
        return false;
    }
    // Otherwise the name takes the record's extension in place of everything from its first dot.
    // For example, "offer.bin" with "html" gives "offer.html", and "a.b.c" with "txt" gives
    // "a.txt".
    if (!record.documentFileName().isEmpty())
        documentName = record.documentFileName().section(u'/', -1);
    else if (!record.fileExtension().isEmpty())
        documentName = documentName.section(u'.', 0, 0) + u'.' + record.fileExtension();
    return true;
}
