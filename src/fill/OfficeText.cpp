// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "OfficeText.h"

#include "DocumentTextBuilder.h"
#include "OfficePackageFiller.h"
#include "SheetRecordReader.h"
#include "XmlPartFiller.h"
#include "XmlScanner.h"

using namespace Qt::StringLiterals;

namespace {

// Namespaces are compared with the scanner's resolved URI rather than a prefix, so whatever prefix
// a document binds to them still matches.
constexpr QByteArrayView MarkupCompatibilityNamespace =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr QByteArrayView OdfOfficeNamespace = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr QByteArrayView OdfStyleNamespace = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr QByteArrayView OdfTableNamespace = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr QByteArrayView SvgNamespace = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";

// A run of spaces (<text:s text:c="…"/>) longer than this reads as this
// many: no line needs more, and a hostile count cannot blow the text up.
constexpr qsizetype kLongestSpaceRun = 1024;

// Reads the text of one XML part of a DOCX or an ODT into a builder.
class PartText
{
public:
    // The part and the builder are held by reference, so both must outlive this object;
    // readWordOrOdf makes each PartText as a temporary for a single read() call.
    PartText(const OfficePackageFiller::Part &part, DocumentTextBuilder &text)
        : m_part(part), m_text(text), m_scanner(part.xml)
    {}

    // Why the part cannot be read; "" when it was read.
    QString read();

private:
    // Whether the element just started holds no text of the document.
    bool isSkipped() const;
    // read() sends each element outside a skipped one to the Word pair for a WordprocessingML
    // part, and to the OpenDocument pair for any other part.
    void startWordElement();
    void endWordElement();
    void startOdfElement();
    void endOdfElement();
    // The text of an OpenDocument paragraph: a run of white space reads as
    // one space.
    void appendOdfText(const QString &text);

    const OfficePackageFiller::Part &m_part;
    DocumentTextBuilder &m_text;
    XmlScanner m_scanner;
    // While this is nonzero, read() drops every token until the end tag at this same depth, so an
    // element nested inside the skipped one, even one of the same name, does not end the skip
    // early.
    qsizetype m_skippedDepth = 0; // the skipped element's, while in it
    // True only between a run's <w:t> and its end tag; Word text tokens are appended only then.
    bool m_inWordText = false;
    // OpenDocument: whether the text is the document's (in its body, or in a
    // page header or footer of the styles), and the paragraphs open.
    qsizetype m_collectedDepth = 0;
    // Text tokens are appended only while this is above zero, so white space between the body's
    // elements never reaches the builder.
    qsizetype m_paragraphs = 0;
};

// Stops quietly when the builder is full and returns "" as though the part were read whole; only a
// scanner error returns a reason.
QString PartText::read()
{
    const bool word = m_part.dialect == XmlPartFiller::WordprocessingML;
    while (!m_text.isFull()) {
        const XmlScanner::Token token = m_scanner.next();
        if (token == XmlScanner::Invalid)
            return m_scanner.errorString();
        if (token == XmlScanner::EndOfDocument)
            break;
        // Inside a skipped element only its closing tag matters. For example, an <mc:Fallback>
        // opened at depth 4 is skipped until an EndElement arrives at depth 4.
        if (m_skippedDepth > 0) {
            if (token == XmlScanner::EndElement && m_scanner.depth() == m_skippedDepth)
                m_skippedDepth = 0;
            continue;
        }
        switch (token) {
        case XmlScanner::StartElement:
            if (isSkipped())
                m_skippedDepth = m_scanner.depth();
            else if (word)
                startWordElement();
            else
                startOdfElement();
            break;
        case XmlScanner::EndElement:
            if (word)
                endWordElement();
            else
                endOdfElement();
            break;
        case XmlScanner::Text:
            // Word text counts only inside <w:t>; OpenDocument text counts only inside an open
            // paragraph or heading.
            if (word && m_inWordText)
                m_text.append(m_scanner.text());
            else if (!word && m_paragraphs > 0)
                appendOdfText(m_scanner.text());
            break;
        // These tokens already left the loop above; they are listed so the switch covers every
        // token.
        case XmlScanner::EndOfDocument:
        case XmlScanner::Invalid:
            break;
        }
    }
    return QString();
}

// Called only on a StartElement that is outside any skipped element; returning true makes read()
// skip the element and all its content.
bool PartText::isSkipped() const
{
    const QByteArrayView uri = m_scanner.namespaceUri();
    const QByteArrayView name = m_scanner.localName();
    if (m_part.dialect == XmlPartFiller::WordprocessingML) {
        // What a new reader sees of <mc:AlternateContent> is its choice; the
        // fallback repeats it (a text box's text, drawn the old way).
        if (uri == MarkupCompatibilityNamespace && name == "Fallback")
            return true;
        // The notes' part begins with the separator lines' notes.
        if ((name == "footnote" || name == "endnote") && XmlPartFiller::isWordNamespace(uri)) {
            // The type attribute takes the element's own prefix. "w:footnote" gives "w:" + "type"
            // = "w:type", and an unprefixed name gives just "type". A note with no type or the
            // type "normal" is read, and any other type is skipped.
            const QByteArrayView qualified = m_scanner.qualifiedName();
            const QString type = m_scanner.attribute(
                qualified.first(qualified.indexOf(':') + 1).toByteArray() + "type");
            return !type.isEmpty() && type != u"normal"_s;
        }
        return false;
    }
    // Comments, the text of tracked changes (deleted text among it), and
    // the names and descriptions of pictures.
    return (uri == OdfOfficeNamespace && name == "annotation") ||
           (uri == XmlPartFiller::OdfTextNamespace && name == "tracked-changes") ||
           (uri == SvgNamespace && (name == "title" || name == "desc"));
}

// Elements outside the Word namespaces are ignored. Paragraphs, rows and cells map onto the
// builder's structure calls.
void PartText::startWordElement()
{
    const QByteArrayView uri = m_scanner.namespaceUri();
    if (!XmlPartFiller::isWordNamespace(uri))
        return;
    const QByteArrayView name = m_scanner.localName();
    if (name == "p") {
        m_text.startParagraph();
    } else if (name == "tr") {
        m_text.startRow();
    } else if (name == "tc") {
        m_text.startCell();
    } else {
        // Text and breaks count only inside a run: <w:tab> also sets tab
        // stops in a paragraph's properties.
        const qsizetype depth = m_scanner.depth();
        // This looks up the scanner's element stack for a Word <r> around this element. With fewer
        // than two levels there is nothing to look at, so the element cannot be in a run.
        if (depth < 2 || m_scanner.localNameAt(depth - 2) != "r" ||
            !XmlPartFiller::isWordNamespace(m_scanner.namespaceUriAt(depth - 2)))
            return;
        if (name == "t")
            m_inWordText = true;
        else if (name == "tab")
            m_text.append(u'\t');
        else if (name == "br" || name == "cr")
            m_text.append(u'\n');
    }
}

// Mirrors startWordElement: the builder closes paragraphs, rows and cells, and leaving <w:t> stops
// the collection of text.
void PartText::endWordElement()
{
    if (!XmlPartFiller::isWordNamespace(m_scanner.namespaceUri()))
        return;
    const QByteArrayView name = m_scanner.localName();
    if (name == "p")
        m_text.endParagraph();
    else if (name == "tr")
        m_text.endRow();
    else if (name == "tc")
        m_text.endCell();
    else if (name == "t")
        m_inWordText = false;
}

// Until a region to collect opens, only its root is looked for. After that, text, table and
// paragraph elements are mapped onto the builder.
void PartText::startOdfElement()
{
    const QByteArrayView uri = m_scanner.namespaceUri();
    const QByteArrayView name = m_scanner.localName();
    if (m_collectedDepth == 0) {
        // The text of the content's body, and of the styles' page headers
        // and footers (<style:header>, <style:footer-left>, ...).
        if (m_part.role == OfficePackageFiller::Styles) {
            if (uri != OdfStyleNamespace)
                return;
            // "header", "header-left" and "header-first" match. "header-style" does not, because
            // the rest after "header" is "-style".
            const auto isPageText = [name](QByteArrayView kind) {
                return name.startsWith(kind) &&
                       (name.size() == kind.size() || name.sliced(kind.size()) == "-left" ||
                        name.sliced(kind.size()) == "-first");
            };
            if (isPageText("header"))
                m_text.setSection(DocumentTextBuilder::Headers);
            else if (isPageText("footer"))
                m_text.setSection(DocumentTextBuilder::Footers);
            else
                return;
        } else if (uri != OdfOfficeNamespace || name != "body") {
            return;
        }
        // The root's depth is recorded so that endOdfElement can tell when the region closes. The
        // root itself opens no paragraph.
        m_collectedDepth = m_scanner.depth();
        return;
    }
    if (uri == XmlPartFiller::OdfTextNamespace) {
        if (name == "p" || name == "h") {
            m_text.startParagraph();
            ++m_paragraphs;
        } else if (name == "s") {
            // The count comes from the c attribute with the element's prefix. c="5" gives 5
            // spaces. A missing or non-numeric count, or one of 0 or less, gives 1, and c="100000"
            // gives kLongestSpaceRun.
            bool ok = false;
            const QByteArrayView qualified = m_scanner.qualifiedName();
            const qsizetype count =
                m_scanner.attribute(qualified.first(qualified.indexOf(':') + 1).toByteArray() + "c")
                    .toLongLong(&ok);
            m_text.append(
                QString(ok ? std::clamp<qsizetype>(count, 1, kLongestSpaceRun) : 1, u' '));
        } else if (name == "tab") {
            m_text.append(u'\t');
        } else if (name == "line-break") {
            m_text.append(u'\n');
        }
    } else if (uri == OdfTableNamespace) {
        // Covered cells still open a cell, so every row keeps its column positions.
        if (name == "table-row")
            m_text.startRow();
        else if (name == "table-cell" || name == "covered-table-cell")
            m_text.startCell();
    }
}

// Closing the root's own element ends collection and sets the section back to Body, so a styles
// header or footer does not carry over to later text.
void PartText::endOdfElement()
{
    if (m_collectedDepth == 0)
        return;
    if (m_scanner.depth() == m_collectedDepth) {
        m_collectedDepth = 0;
        m_text.setSection(DocumentTextBuilder::Body);
        return;
    }
    const QByteArrayView uri = m_scanner.namespaceUri();
    const QByteArrayView name = m_scanner.localName();
    if (uri == XmlPartFiller::OdfTextNamespace && (name == "p" || name == "h")) {
        m_text.endParagraph();
        // Decremented on each closing p or h, to balance the increment made when it opened.
        --m_paragraphs;
    } else if (uri == OdfTableNamespace && name == "table-row") {
        m_text.endRow();
    } else if (uri == OdfTableNamespace && (name == "table-cell" || name == "covered-table-cell")) {
        m_text.endCell();
    }
}

// Each text token is collapsed separately. "  two\n words" becomes " two words": a leading run is
// kept as one space.
void PartText::appendOdfText(const QString &text)
{
    QString collapsed;
    collapsed.reserve(text.size());
    for (const QChar character : text) {
        const bool space =
            character == u' ' || character == u'\t' || character == u'\n' || character == u'\r';
        if (!space)
            collapsed += character;
        else if (!collapsed.endsWith(u' '))
            collapsed += u' ';
    }
    m_text.append(collapsed);
}

// readParts fills the zip as well as the parts; the zip is kept only to name a failing part's
// entry in the error. The outer loop over roles fixes the reading order, and parts with the same
// role keep the package's order.
bool readWordOrOdf(const QByteArray &document, TemplateFiller::Format format,
                   DocumentTextBuilder *text, QString *errorString)
{
    ZipPackage zip;
    QList<OfficePackageFiller::Part> parts;
    if (!OfficePackageFiller::readParts(document, format, &zip, &parts, errorString))
        return false;
    // The headers first, the footers last, whatever the package's order.
    for (const OfficePackageFiller::Role role :
         {OfficePackageFiller::Header, OfficePackageFiller::Styles, OfficePackageFiller::MainText,
          OfficePackageFiller::Notes, OfficePackageFiller::Footer}) {
        for (const OfficePackageFiller::Part &part : std::as_const(parts)) {
            if (part.role != role)
                continue;
            // A Styles part starts in Body; PartText moves to Headers or Footers only inside a
            // page header or footer element and comes back afterwards.
            text->setSection(role == OfficePackageFiller::Header   ? DocumentTextBuilder::Headers
                             : role == OfficePackageFiller::Footer ? DocumentTextBuilder::Footers
                                                                   : DocumentTextBuilder::Body);
            // The error names the failing part by its entry in the package, for example "<entry
            // name>: <scanner error>".
            if (const QString error = PartText(part, *text).read(); !error.isEmpty()) {
                *errorString =
                    u"%1: %2"_s.arg(QString::fromUtf8(zip.entries().at(part.index).name), error);
                return false;
            }
        }
    }
    // Left in Body, so anything appended afterwards is not filed under the footers.
    text->setSection(DocumentTextBuilder::Body);
    return true;
}

// The package checks run before the sheet reader opens it. Each sheet adds its name on a line and
// then one line per row with the cells joined by tabs: sheet "Q1" with cells a and b gives "Q1\n"
// then "a\tb\n".
bool readSheets(const QByteArray &document, TemplateFiller::Format format,
                DocumentTextBuilder *text, QString *errorString)
{
    SheetRecordReader reader;
    if (!OfficePackageFiller::check(document, format, errorString))
        return false;
    if (!reader.openWorkbook(document)) {
        *errorString = reader.errorString();
        return false;
    }
    QString name;
    QStringList cells;
    while (!text->isFull() && reader.nextSheet(&name)) {
        text->append(name);
        text->endLine();
        while (!text->isFull() && reader.readRow(&cells)) {
            text->append(cells.join(u'\t'));
            text->endLine();
        }
        // Both loops end the same way on the last row or sheet and on a failure; only the reader's
        // error string tells the two apart.
        if (!reader.errorString().isEmpty())
            break;
    }
    if (!reader.errorString().isEmpty()) {
        *errorString = reader.errorString();
        return false;
    }
    return true;
}

} // namespace

// Xlsx and Ods go to the sheet reader; every other format goes to the Word and OpenDocument
// reader.
bool OfficeText::read(const QByteArray &document, TemplateFiller::Format format,
                      DocumentTextBuilder *text, QString *errorString)
{
    if (format == TemplateFiller::Xlsx || format == TemplateFiller::Ods)
        return readSheets(document, format, text, errorString);
    return readWordOrOdf(document, format, text, errorString);
}
