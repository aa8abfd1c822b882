// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarveltemplates_export.h>

#include <chrono>
#include <functional>
#include <memory>
#include <QList>
#include <QString>
#include <QStringList>

/// Converts documents to PDF with LibreOffice, which runs headless as a child
/// process: whatever LibreOffice opens (DOCX, XLSX, ODT, ODS, RTF, HTML, text,
/// ...) comes out as the PDF LibreOffice prints.
///
/// One LibreOffice process converts a whole batch; a batch that mixes HTML
/// pages with other documents takes two, one after the other, because
/// LibreOffice prints HTML only when it is told to open every document of a
/// run as HTML. LibreOffice runs with a profile folder of the converter's own,
/// made on first use and removed with the converter, so that it never touches
/// the user's profile nor hands the work to a LibreOffice the user has open.
/// It is found on PATH (soffice, then libreoffice) unless setProgram() names
/// it; nothing of LibreOffice is needed to build or load the library.
///
/// Each PDF is made in a private temporary folder and moved into place only
/// once LibreOffice has finished it (renamed, or copied beside its
/// destination and renamed there), so a failure, a time limit or a cancel
/// never leaves a partial PDF. Inputs are copied into the private folder under
/// names of their own first: two documents of a batch may share a name.
///
/// convert() blocks until the batch is done; run it in a worker thread to keep
/// a user interface responsive, and call cancel() from any thread. A converter
/// converts one batch at a time; converters in different threads work side by
/// side, each with a LibreOffice of its own.
///
/// \code
/// DocumentConverter converter;
/// if (!converter.convert({u"letter.docx"_s, u"quote.xlsx"_s}, u"pdf"_s)) {
///     for (const DocumentConverter::Result &result : converter.results())
///         if (!result.converted)
///             qWarning() << result.input << result.errorString;
/// }
/// \endcode
class QUARVELTEMPLATES_EXPORT DocumentConverter
{
public:
    /// One document of a batch and where its PDF goes.
    struct Conversion
    {
        /// The document: a path to a regular file (a link to one is followed).
        QString input;
        /// The PDF: a path in an existing folder. A file already there is
        /// replaced (a link there is replaced, not followed) unless
        /// setReplaceExisting(false); the PDF is readable by its owner only
        /// (mode 0600), as filled documents are.
        QString output;
    };

    /// What became of one document of a batch.
    struct Result
    {
        /// The document, as given.
        QString input;
        /// Its PDF, as given.
        QString output;
        /// Whether the PDF is in place.
        bool converted = false;
        /// Why not, in one sentence ("LibreOffice did not finish converting
        /// it within 60 seconds"); "" when converted.
        QString errorString;
    };

    /// Called from the thread that runs convert() as LibreOffice gets through
    /// the batch: `finished` of the batch's `total` documents are done with,
    /// converted or not.
    using ProgressCallback = std::function<void(qsizetype finished, qsizetype total)>;

    /// A converter with the default time limit, LibreOffice found on PATH.
    DocumentConverter();
    ///@{

    /// A converter moves (its profile folder with it) but is not copied.
    DocumentConverter(DocumentConverter &&other) noexcept;
    DocumentConverter &operator=(DocumentConverter &&other) noexcept;
    ///@}
    /// Removes the converter's LibreOffice profile.
    ~DocumentConverter();

    /// LibreOffice's program as found on PATH: soffice, else libreoffice; ""
    /// when neither is there.
    static QString findProgram();

    ///@{

    /// The LibreOffice program to run: a path, or a name looked up on PATH.
    /// Empty (the default) means findProgram().
    void setProgram(const QString &program);
    QString program() const;
    ///@}

    /// Why no document like `fileNames` can be converted, because
    /// LibreOffice's program is missing: the reason convert() would give,
    /// naming the packages that bring what their extensions call for (all of
    /// them when none is given); "" when the program is there. For saying so
    /// before any other work.
    QString unavailableReason(const QStringList &fileNames = QStringList()) const;

    ///@{

    /// How long LibreOffice may take over one document, counted from the
    /// moment it was done with the one before (for the first document of a
    /// run, from its start): a batch of n documents is given n times this in
    /// all. A document over its limit fails, LibreOffice and every process it
    /// started are killed, and the rest of the batch goes on in a new process
    /// (unless no document of the batch has been converted yet: then they all
    /// fail for the same reason). 60 seconds unless set; at least 1 ms.
    void setTimeout(std::chrono::milliseconds perDocument);
    std::chrono::milliseconds timeout() const;
    ///@}

    ///@{

    /// Whether a PDF replaces a file already at its output (the default), or
    /// fails and leaves that file as it is. Either way the PDF takes its
    /// place in one step, so a file made there meanwhile is never
    /// overwritten unless replacing is allowed.
    void setReplaceExisting(bool replace);
    bool replaceExisting() const;
    ///@}

    /// Called as the batch progresses; none by default.
    void setProgressCallback(ProgressCallback callback);

    /// Each of `inputs` to a PDF of the same base name in `outputFolder`
    /// ("a/letter.docx" to "outputFolder/letter.pdf").
    static QList<Conversion> conversionsInto(const QStringList &inputs,
                                             const QString &outputFolder);

    /// Converts the batch: each document that can be read and whose output
    /// can be written goes through one LibreOffice process. Returns true when
    /// every PDF is in place; otherwise results() says which are not and why,
    /// and errorString() sums up. Documents given the same output as an
    /// earlier one of the batch fail rather than overwrite it. An empty batch
    /// succeeds without starting LibreOffice.
    bool convert(const QList<Conversion> &batch);
    /// Converts `inputs` into `outputFolder`, as conversionsInto() pairs them.
    bool convert(const QStringList &inputs, const QString &outputFolder);

    /// Stops the convert() running now, or the next one when none is: its
    /// LibreOffice is killed, the PDFs finished before are moved into place,
    /// the other documents fail as cancelled, and it returns false. Safe from
    /// any thread and from a signal handler (it sets a flag); in effect until
    /// a convert() returns.
    void cancel();

    /// One result per document of the last convert(), in the batch's order.
    QList<Result> results() const;
    /// Why the last convert() returned false, in one line: LibreOffice is not
    /// installed (with the package to install), the batch was cancelled, or
    /// how many documents failed and the first reason; "" after a success.
    QString errorString() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
