// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/FillReport.h>
#include <Quarvel/quarveltemplates_export.h>

#include <memory>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class PManager;

/// Fills the bracketed placeholders of a template ("[YOUR NAME]") in the
/// document formats Paperlyn's templates come in, and gives back the document
/// in the same format:
///
/// - office packages: DOCX (and DOTX; DOCM keeps its macros untouched), XLSX,
///   ODT and ODS (and their templates OTT and OTS);
/// - RTF, HTML, and plain text (UTF-8, UTF-16 with a byte-order mark, or
///   Latin-1 when the bytes are not UTF-8).
///
/// A placeholder that an editor has split over several runs of differently
/// formatted text is found and replaced whole, in the formatting of the run
/// where it starts. Nothing else in the document changes: the parts of a
/// package that hold no placeholder are copied byte for byte.
///
/// Hostile documents (zip bombs, entry names that climb, XML with external
/// entities or an entity blow-up, nesting too deep) are refused with a
/// reason, as is any document the filler cannot read. RTF, HTML and text
/// documents larger than 64 MiB are refused too.
///
/// \code
/// TemplateFiller filler(TemplateFiller::autoFillReplacements(prefs, u"English"_s));
/// if (!filler.fill(bytes))
///     qWarning() << filler.errorString();
/// else
///     save(filler.filledDocument());
/// \endcode
class QUARVELTEMPLATES_EXPORT TemplateFiller
{
public:
    /// The formats the filler reads and writes.
    enum Format
    {
        UnknownFormat, ///< not recognised: fill() fails
        PlainText,     ///< text: UTF-8, UTF-16 with a byte-order mark, or Latin-1
        Html,          ///< HTML or XHTML
        Rtf,           ///< Rich Text Format
        Docx,          ///< Word document, template or macro-enabled document
        Xlsx,          ///< Excel workbook or template
        Odt,           ///< OpenDocument text or text template
        Ods,           ///< OpenDocument spreadsheet or spreadsheet template
    };

    /// One placeholder and the text that replaces it.
    struct Replacement
    {
        /// The text searched for, exactly ("[YOUR NAME]"); never empty.
        QString placeholder;
        /// What replaces it; may hold line breaks (a two-line address),
        /// which become the format's line breaks.
        QString value;
    };
    /// The placeholders and their values, in the caller's order.
    using Replacements = QList<Replacement>;

    /// A filler with no replacements.
    TemplateFiller();
    /// A filler with `replacements`; see setReplacements().
    explicit TemplateFiller(const Replacements &replacements);
    ///@{

    /// A filler moves (its replacements and last result with it) but is not
    /// copied.
    TemplateFiller(TemplateFiller &&other) noexcept;
    TemplateFiller &operator=(TemplateFiller &&other) noexcept;
    ///@}
    ~TemplateFiller();

    ///@{

    /// The placeholders to replace. Where two overlap in a document, the
    /// one that starts first wins, then the longer one; an empty placeholder
    /// is ignored, and of two equal placeholders the first is used.
    void setReplacements(const Replacements &replacements);
    Replacements replacements() const;
    ///@}

    /// The auto-fill placeholders of `prefs` in `language` ("English",
    /// "French", ...) with their values, as PManager::autoFillText() and
    /// PManager::autoFillField() give them.
    static Replacements autoFillReplacements(const PManager &prefs, const QString &language);

    /// The format of `document`, recognised from its content; `fileName`
    /// (a name or an extension, "letter.docx" or "docx") decides where the
    /// content does not (HTML or text), and is otherwise only a hint.
    static Format detectFormat(const QByteArray &document, const QString &fileName = QString());
    /// A short name of `format` for messages ("DOCX", "plain text").
    static QString formatName(Format format);
    /// The usual file extension of `format`, without a dot ("docx"); "txt"
    /// for plain text and UnknownFormat.
    static QString fileExtension(Format format);

    /// Fills `document`, in `format` or, for UnknownFormat, in the format
    /// detectFormat(document) recognises. Returns false, with the reason in
    /// errorString(), when the document cannot be read or is refused; then
    /// filledDocument() is empty.
    bool fill(const QByteArray &document, Format format = UnknownFormat);

    /// The bracketed placeholders ("[CLIENT NAME]", see
    /// FillReport::unfilledPlaceholders()) that `document` holds, in the
    /// order first found, each once, read as fill() reads the document (a
    /// placeholder split over runs of text is found). An empty list, with
    /// the reason in errorString(), when the document cannot be read. The
    /// replacements and the last fill()'s results are kept.
    QStringList placeholders(const QByteArray &document, Format format = UnknownFormat);

    /// The text of `document` as a person reads it, for a preview, in
    /// `format` or, for UnknownFormat, the format detectFormat(document)
    /// recognises. Each paragraph, heading, list item and table row is a
    /// line of its own (every line ends with a line feed); a row's cells are
    /// separated by tabs; a spreadsheet gives each sheet's name on a line,
    /// then its rows that hold a value. Placeholders stand as they are
    /// written, whole even where an editor split one over runs of text.
    ///
    /// Layout, pictures, formatting, comments and deleted text are left
    /// out. A DOCX or ODT gives its page headers first, then its body (and
    /// its notes), then its page footers; a text box or a note comes on
    /// lines of its own just before the paragraph that holds it. An RTF
    /// document's headers and footers come where it holds them. An HTML
    /// page gives its body's text: block elements and <br> end lines, and
    /// its head, scripts and styles are left out. Plain text comes as
    /// decoded, its line endings made line feeds.
    ///
    /// The text is bounded: past 4 Mi characters it stops, with a last line
    /// of "…" (U+2026). A null string, with the reason in errorString(),
    /// when the document cannot be read (the same refusals as fill()). The
    /// replacements and the last fill()'s results are kept.
    QString text(const QByteArray &document, Format format = UnknownFormat);

    /// The document the last successful fill() made.
    QByteArray filledDocument() const;
    /// The format the last fill() read and wrote.
    Format format() const;
    /// What the last fill() replaced.
    FillReport report() const;
    /// Why the last fill() failed, in one line; "" after a success.
    QString errorString() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
