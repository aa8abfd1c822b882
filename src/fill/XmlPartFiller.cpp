// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "XmlPartFiller.h"

#include "HeaderFooterText.h"
#include "PlaceholderMatcher.h"
#include "XmlScanner.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// True when `uri` equals one of `candidates` byte for byte. The list lets one dialect accept both
// its transitional and its strict namespace URI.
bool isNamespace(QByteArrayView uri, std::initializer_list<QByteArrayView> candidates)
{
    return std::find(candidates.begin(), candidates.end(), uri) != candidates.end();
}

bool isWordNamespace(QByteArrayView uri)
{
    return XmlPartFiller::isWordNamespace(uri);
}

// The SpreadsheetML main namespace, in its transitional or strict URI.
bool isSheetNamespace(QByteArrayView uri)
{
    return isNamespace(uri, {"http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                             "http://purl.oclc.org/ooxml/spreadsheetml/main"});
}

bool isOdfTextNamespace(QByteArrayView uri)
{
    return uri == XmlPartFiller::OdfTextNamespace;
}

// An OpenDocument comment (<office:annotation>, and the end of its range):
// its text is the comment's, not the paragraph's.
bool isOdfAnnotation(QByteArrayView uri, QByteArrayView name)
{
    // Marked apart so that endElement() adds no Barrier for it: text inside a comment never stops
    // a match across it.
    return uri == "urn:oasis:names:tc:opendocument:xmlns:office:1.0" &&
           (name == "annotation" || name == "annotation-end");
}

// Stands in a paragraph's text for something a placeholder cannot run
// through (a footnote, a frame): a match that covers it is not replaced.
constexpr char16_t Barrier = u'\xfffc';

// One piece of a paragraph's text and the bytes that hold it.
struct Piece
{
    enum Kind
    {
        TextElement, // <w:t>, <t>: rewritten whole, start tag kept
        TextChunk,   // character data in an OpenDocument paragraph or span
        Break,       // <w:tab/>, <w:br/>, <text:s/>, ...: removed when a match covers it
        Opaque,      // an element a match may not cover
    };
    // Byte offsets into the part. [start, end) is the whole piece, the range its Edit replaces;
    // startTagEnd is just past its start tag, used by renderTextElement() to copy that tag.
    Kind kind = TextChunk;
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype startTagEnd = 0;
    // Set by Paragraph::append(). `text` is what the piece adds to the paragraph's text: a Barrier
    // for Opaque, the fixed spaces, tab or LF for Break.
    qsizetype position = 0; // in the paragraph's text
    QString text;
};

// One open paragraph, or one worksheet header/footer element. Its `text` is its pieces' texts end
// to end, and the placeholders are matched against it.
struct Paragraph
{
    // The scanner depth of the paragraph's start tag; the token back at this depth closes it in
    // run().
    qsizetype depth = 0;
    QByteArray prefix; // "w:", "text:" or "" as the paragraph's element is written
    QList<Piece> pieces;
    QString text;
    // The piece being read, from its start tag to its end tag.
    bool inPiece = false;
    // The depth of the piece's start tag, so that nested end tags inside the piece are told apart
    // from the piece's own.
    qsizetype pieceDepth = 0;
    Piece piece;
    // Inside an element whose text is not the paragraph's own (OpenDocument).
    qsizetype opaqueDepth = 0;
    // Set when character data or an inner paragraph is met inside; only then does the element
    // leave a Barrier.
    bool opaqueHasText = false;
    bool opaqueIsAnnotation = false;
    // A worksheet's print header or footer: its element, read whole, and
    // whether it holds anything but text (then it is left alone).
    bool headerFooter = false;
    // start and startTagEnd come from the header/footer start tag, and end from its end tag.
    Piece element;
    bool holdsElements = false;

    // Positions therefore rise and tile the text without gaps: pieces "[CLI" and "ENT]" get
    // positions 0 and 4.
    void append(Piece finished)
    {
        finished.position = text.size();
        text += finished.text;
        pieces.append(std::move(finished));
    }
};

// What a changed piece becomes, in order.
struct Segment
{
    // Original copies the piece's own text, Value is a replacement's text, LineBreak and Tab
    // become break elements.
    enum Kind
    {
        Original,
        Value,
        LineBreak,
        Tab,
    };
    Kind kind;
    QString text;
};

// Replaces the part's bytes [start, end) with `bytes`; empty `bytes` deletes the range.
struct Edit
{
    qsizetype start;
    qsizetype end;
    QByteArray bytes;
};

// UTF-8 of `text` with &, < and > as references, CR and LF as numeric references when asked, and
// characters XML cannot carry as U+FFFD.
QByteArray escaped(QStringView text, bool lineFeedAsReference)
{
    QByteArray out;
    out.reserve(text.size() + 16);
    // Plain characters go over in runs; the others one by one.
    qsizetype plain = 0;
    // `plain` is where the pending run starts. flush(i) writes text[plain, i) and steps past
    // character i. For "a&b": flush(1) writes "a", then "&amp;", and the final flush(3) writes
    // "b".
    const auto flush = [&](qsizetype end) {
        if (end > plain)
            out += text.sliced(plain, end - plain).toUtf8();
        plain = end + 1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A valid pair stays in the run. Skipping its low half means the surrogate test below only
        // meets unpaired ones.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        const char *replacement = nullptr;
        if (c == u'&')
            replacement = "&amp;";
        else if (c == u'<')
            replacement = "&lt;";
        else if (c == u'>')
            replacement = "&gt;";
        else if (lineFeedAsReference && c == u'\n')
            replacement = "&#10;";
        else if (lineFeedAsReference && c == u'\r')
            replacement = "&#13;";
        else if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xfffe ||
                 c == 0xffff || QChar::isSurrogate(c))
            replacement = "\xef\xbf\xbd"; // XML cannot carry it: U+FFFD
        if (!replacement)
            continue;
        flush(i);
        out += replacement;
    }
    flush(text.size());
    return out;
}

// XML's four whitespace characters; a text that starts or ends with one needs
// xml:space="preserve".
bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Excel reads "_x0041_" in a string as "A": a value that holds such a text
// has its underscore written as "_x005F_".
QString excelEscaped(const QString &value)
{
    static const auto isHex = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // Needs seven characters from the underscore on. "_x0041_" becomes "_x005F_x0041_", which
        // Excel reads back as "_x0041_".
        if (value.at(i) == u'_' && i + 6 < value.size() && value.at(i + 1) == u'x' &&
            isHex(value.at(i + 2)) && isHex(value.at(i + 3)) && isHex(value.at(i + 4)) &&
            isHex(value.at(i + 5)) && value.at(i + 6) == u'_')
            out += u"_x005F_"_s;
        else
            out += value.at(i);
    }
    return out;
}

} // namespace

// The WordprocessingML main namespace, in its transitional or strict URI.
bool XmlPartFiller::isWordNamespace(QByteArrayView uri)
{
    return isNamespace(uri, {"http://schemas.openxmlformats.org/wordprocessingml/2006/main",
                             "http://purl.oclc.org/ooxml/wordprocessingml/main"});
}

XmlPartFiller::XmlPartFiller(Dialect dialect, const PlaceholderMatcher &matcher)
    : m_dialect(dialect), m_matcher(matcher)
{}

namespace {

// One pass over one part. Scanner tokens drive a stack of open paragraphs; each paragraph, when
// closed, turns its matches into Edits, and run() splices those into a copy of the part at the
// end.
class PartFill
{
public:
    PartFill(XmlPartFiller::Dialect dialect, const PlaceholderMatcher &matcher,
             const QByteArray &part, FillReport *report)
        : m_dialect(dialect), m_matcher(matcher), m_part(part), m_scanner(part), m_report(report)
    {}

    bool run(QByteArray *filled, QString *errorString);

private:
    bool isParagraph() const;
    bool isHeaderFooter() const;
    void finishHeaderFooter(const Paragraph &paragraph);
    void startElement(Paragraph &paragraph);
    void endElement(Paragraph &paragraph);
    void text(Paragraph &paragraph);
    void finish(const Paragraph &paragraph);
    QByteArray render(const Paragraph &paragraph, const Piece &piece,
                      const QList<Segment> &segments) const;
    QByteArray renderTextElement(const Piece &piece, const QList<Segment> &segments) const;
    QByteArray renderOdfText(const QByteArray &prefix, const QList<Segment> &segments) const;
    void appendValue(QList<Segment> *segments, const QString &value) const;

    XmlPartFiller::Dialect m_dialect;
    // Held by reference: the matcher and the part must outlive this object, as they do for the one
    // fill() call that makes it.
    const PlaceholderMatcher &m_matcher;
    const QByteArray &m_part;
    XmlScanner m_scanner;
    FillReport *m_report;
    // Paragraphs open inside one another, innermost last; only the last one takes tokens.
    QList<Paragraph> m_open;
    // Byte edits that may not overlap, gathered as paragraphs close and sorted in run().
    QList<Edit> m_edits;
    QStringList m_headerFooterValues; // made at the first header that needs them
};

// Whether the current start tag begins a unit of text: <w:p>, a shared or inline string (<si>,
// <is>), or <text:p>/<text:h>.
bool PartFill::isParagraph() const
{
    const QByteArrayView uri = m_scanner.namespaceUri();
    const QByteArrayView name = m_scanner.localName();
    switch (m_dialect) {
    case XmlPartFiller::WordprocessingML:
        return name == "p" && isWordNamespace(uri);
    case XmlPartFiller::SpreadsheetML:
        return (name == "si" || name == "is") && isSheetNamespace(uri);
    case XmlPartFiller::OpenDocument:
        return (name == "p" || name == "h") && isOdfTextNamespace(uri);
    }
    return false;
}

// <oddHeader>, <evenFooter>, <firstHeader>, ... of a worksheet's <headerFooter>.
bool PartFill::isHeaderFooter() const
{
    // localNameAt(depth - 2) is the parent's name: only children of <headerFooter> count.
    if (m_dialect != XmlPartFiller::SpreadsheetML || !isSheetNamespace(m_scanner.namespaceUri()))
        return false;
    const qsizetype depth = m_scanner.depth();
    if (depth < 2 || m_scanner.localNameAt(depth - 2) != "headerFooter")
        return false;
    const QByteArrayView name = m_scanner.localName();
    // A name counts when it is "odd", "even" or "first" followed by "Header" or "Footer".
    for (QByteArrayView page : {"odd", "even", "first"}) {
        if (name.startsWith(page) &&
            (name.sliced(page.size()) == "Header" || name.sliced(page.size()) == "Footer"))
            return true;
    }
    return false;
}

bool PartFill::run(QByteArray *filled, QString *errorString)
{
    for (;;) {
        const XmlScanner::Token token = m_scanner.next();
        // Nothing is written on a scanner error; errorString holds the scanner's reason.
        if (token == XmlScanner::Invalid) {
            *errorString = m_scanner.errorString();
            return false;
        }
        if (token == XmlScanner::EndOfDocument)
            break;
        // Taken only outside any paragraph, and read whole as one text element; text() collects
        // its characters and the depth check below closes it.
        if (token == XmlScanner::StartElement && m_open.isEmpty() && isHeaderFooter()) {
            Paragraph header;
            header.depth = m_scanner.depth();
            header.headerFooter = true;
            header.element.kind = Piece::TextElement;
            header.element.start = m_scanner.tokenStart();
            header.element.startTagEnd = m_scanner.tokenEnd();
            m_open.append(header);
            continue;
        }
        // A paragraph nested in another (a note's, a frame's) gets its own entry and its own
        // edits.
        if (token == XmlScanner::StartElement && isParagraph()) {
            if (!m_open.isEmpty()) {
                // The outer paragraph's text stops here; a piece that holds
                // a paragraph is never rewritten, or the inner paragraph's
                // edits would fall inside it.
                Paragraph &outer = m_open.last();
                if (outer.opaqueDepth > 0)
                    outer.opaqueHasText = true;
                if (outer.inPiece)
                    outer.piece.kind = Piece::Opaque;
            }
            Paragraph paragraph;
            paragraph.depth = m_scanner.depth();
            const QByteArrayView name = m_scanner.qualifiedName();
            // Everything up to and including the colon; "" when unprefixed, since indexOf() gives
            // -1. "text:p" gives "text:".
            paragraph.prefix = name.first(name.indexOf(':') + 1).toByteArray();
            m_open.append(paragraph);
            continue;
        }
        // Tokens outside any paragraph are copied unchanged.
        if (m_open.isEmpty())
            continue;
        Paragraph &paragraph = m_open.last();
        if (token == XmlScanner::StartElement) {
            startElement(paragraph);
        } else if (token == XmlScanner::Text) {
            text(paragraph);
        } else if (m_scanner.depth() == paragraph.depth) {
            // Only finishHeaderFooter() uses this end.
            paragraph.element.end = m_scanner.tokenEnd();
            if (paragraph.headerFooter)
                finishHeaderFooter(paragraph);
            else
                finish(paragraph);
            m_open.removeLast();
        } else {
            endElement(paragraph);
        }
    }
    // True with an empty result means no placeholder was replaced, so the part needs no change.
    if (m_edits.isEmpty()) {
        *filled = QByteArray();
        return true;
    }
    // Inner paragraphs close, and so add their edits, before outer ones; sorting by start puts the
    // edits back in document order, and the assertion checks that none overlaps the one before.
    std::sort(m_edits.begin(), m_edits.end(),
              [](const Edit &a, const Edit &b) { return a.start < b.start; });
    QByteArray out;
    // One sixteenth more, for values longer than their placeholders.
    out.reserve(m_part.size() + m_part.size() / 16);
    qsizetype at = 0;
    for (const Edit &edit : std::as_const(m_edits)) {
        Q_ASSERT(edit.start >= at);
        // The bytes between edits go over unchanged.
        out.append(m_part.constData() + at, edit.start - at);
        out.append(edit.bytes);
        at = edit.end;
    }
    out.append(m_part.constData() + at, m_part.size() - at);
    *filled = out;
    return true;
}

void PartFill::startElement(Paragraph &paragraph)
{
    // A header or footer with any child element is left as it is.
    if (paragraph.headerFooter) {
        paragraph.holdsElements = true;
        return;
    }
    if (paragraph.inPiece) {
        // Markup inside a <w:t> or a <text:s> is no format's: leave that
        // piece alone.
        paragraph.piece.kind = Piece::Opaque;
        return;
    }
    // Counted so that the opaque element's own end tag is found.
    if (paragraph.opaqueDepth > 0) {
        ++paragraph.opaqueDepth;
        return;
    }
    const QByteArrayView uri = m_scanner.namespaceUri();
    const QByteArrayView name = m_scanner.localName();
    const qsizetype depth = m_scanner.depth();
    Piece piece;
    piece.start = m_scanner.tokenStart();
    piece.startTagEnd = m_scanner.tokenEnd();
    switch (m_dialect) {
    case XmlPartFiller::WordprocessingML: {
        // Text and breaks count only inside a run: <w:tab> also sets tab
        // stops in a paragraph's properties.
        if (!isWordNamespace(uri) || depth < 2 || m_scanner.localNameAt(depth - 2) != "r" ||
            !isWordNamespace(m_scanner.namespaceUriAt(depth - 2)))
            return;
        if (name == "t") {
            piece.kind = Piece::TextElement;
        } else if (name == "tab") {
            piece.kind = Piece::Break;
            piece.text = u"\t"_s;
        } else if (name == "br" || name == "cr") {
            piece.kind = Piece::Break;
            piece.text = u"\n"_s;
        } else {
            return;
        }
        break;
    }
    case XmlPartFiller::SpreadsheetML: {
        // <t> of a string or of one of its rich-text runs; not of a phonetic
        // reading (<rPh>).
        if (name != "t" || !isSheetNamespace(uri) || depth < 2)
            return;
        // The parent must be a string or a rich-text run, which leaves out <t> under <rPh>.
        const QByteArrayView parent = m_scanner.localNameAt(depth - 2);
        if (parent != "si" && parent != "is" && parent != "r")
            return;
        piece.kind = Piece::TextElement;
        break;
    }
    case XmlPartFiller::OpenDocument: {
        const bool text = isOdfTextNamespace(uri);
        if (text && (name == "span" || name == "a" || name == "meta"))
            return; // their text is the paragraph's
        if (text && name == "s") {
            bool ok = false;
            // The count attribute is looked up with the paragraph's own prefix. Example: longest
            // placeholder 14 and c="1000000" give 15 spaces; a missing or unreadable count gives
            // one.
            const qsizetype count = m_scanner.attribute(paragraph.prefix + "c").toLongLong(&ok);
            piece.kind = Piece::Break;
            // A run longer than any placeholder never lies inside one: it
            // counts for one more space than the longest, so that a hostile
            // count cannot blow the text up.
            const qsizetype longest = std::max<qsizetype>(m_matcher.longestPlaceholder(), 1);
            piece.text = QString(ok ? std::clamp<qsizetype>(count, 1, longest + 1) : 1, u' ');
        } else if (text && name == "tab") {
            piece.kind = Piece::Break;
            piece.text = u"\t"_s;
        } else if (text && name == "line-break") {
            piece.kind = Piece::Break;
            piece.text = u"\n"_s;
        } else {
            // Bookmarks, change marks and the like hold no text and are
            // passed over, as are comments, whatever they say; a note or a
            // field in the middle stops a match.
            paragraph.opaqueDepth = 1;
            paragraph.opaqueHasText = false;
            paragraph.opaqueIsAnnotation = isOdfAnnotation(uri, name);
            return;
        }
        break;
    }
    }
    // From here until its end tag at this depth, character data goes into this piece.
    paragraph.inPiece = true;
    paragraph.pieceDepth = depth;
    paragraph.piece = piece;
}

void PartFill::endElement(Paragraph &paragraph)
{
    if (paragraph.inPiece) {
        // End tags nested inside the piece are passed over.
        if (m_scanner.depth() != paragraph.pieceDepth)
            return;
        paragraph.inPiece = false;
        paragraph.piece.end = m_scanner.tokenEnd();
        // An opaque piece adds one Barrier, so any match across it fails.
        if (paragraph.piece.kind == Piece::Opaque)
            paragraph.piece.text = QString(1, Barrier);
        paragraph.append(std::move(paragraph.piece));
        paragraph.piece = Piece();
        return;
    }
    // When the opaque element closes, it leaves a zero-width Barrier at its end tag, but only if
    // it held text or a paragraph and is not a comment.
    if (paragraph.opaqueDepth > 0 && --paragraph.opaqueDepth == 0 && paragraph.opaqueHasText &&
        !paragraph.opaqueIsAnnotation) {
        Piece piece;
        piece.kind = Piece::Opaque;
        piece.start = piece.end = m_scanner.tokenEnd();
        piece.text = QString(1, Barrier);
        paragraph.append(std::move(piece));
    }
}

void PartFill::text(Paragraph &paragraph)
{
    if (paragraph.headerFooter) {
        // A header or footer's characters are collected whole, with no pieces.
        paragraph.text += m_scanner.text();
        return;
    }
    if (paragraph.inPiece) {
        // Character data inside a Break or Opaque piece adds nothing: those pieces' text is fixed.
        if (paragraph.piece.kind == Piece::TextElement)
            paragraph.piece.text += m_scanner.text();
        return;
    }
    if (m_dialect != XmlPartFiller::OpenDocument)
        return; // the spaces between elements
    if (paragraph.opaqueDepth > 0) {
        paragraph.opaqueHasText = true;
        return;
    }
    // OpenDocument character data straight in the paragraph or in a span: one piece per text
    // token.
    Piece piece;
    piece.kind = Piece::TextChunk;
    piece.start = m_scanner.tokenStart();
    piece.end = m_scanner.tokenEnd();
    piece.text = m_scanner.text();
    paragraph.append(std::move(piece));
}

// Splits a value at LF and tab: "a\nb" gives Value "a", LineBreak, Value "b". A SpreadsheetML
// value stays one Value, Excel-escaped, and its LFs are written as references.
void PartFill::appendValue(QList<Segment> *segments, const QString &value) const
{
    // The matcher gives line breaks as LF.
    if (m_dialect == XmlPartFiller::SpreadsheetML) {
        segments->append({Segment::Value, excelEscaped(value)});
        return;
    }
    qsizetype start = 0;
    // `i` runs to size() inclusive so that the last stretch is appended too.
    for (qsizetype i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value.at(i) != u'\n' && value.at(i) != u'\t')
            continue;
        if (i > start)
            segments->append({Segment::Value, value.sliced(start, i - start)});
        if (i < value.size())
            segments->append(
                Segment{value.at(i) == u'\n' ? Segment::LineBreak : Segment::Tab, QString()});
        start = i + 1;
    }
}

void PartFill::finish(const Paragraph &paragraph)
{
    if (paragraph.text.isEmpty())
        return;
    const QList<PlaceholderMatcher::Match> matches = m_matcher.findAll(paragraph.text);
    if (matches.isEmpty())
        return;

    // Which matches can be replaced, and the piece that takes each value: the
    // first piece of text the placeholder covers.
    struct Accepted
    {
        PlaceholderMatcher::Match match;
        qsizetype holder;
    };
    QList<Accepted> accepted;
    // The first piece that reaches a match; it only ever moves forward.
    qsizetype first = 0;
    const QList<Piece> &pieces = paragraph.pieces;
    for (const PlaceholderMatcher::Match &match : matches) {
        const qsizetype matchEnd = match.position + match.length;
        while (first < pieces.size() &&
               pieces.at(first).position + pieces.at(first).text.size() <= match.position)
            ++first;
        qsizetype holder = -1;
        bool possible = true;
        // Walks the pieces that overlap the match.
        for (qsizetype i = first; i < pieces.size() && pieces.at(i).position < matchEnd; ++i) {
            const Piece &piece = pieces.at(i);
            if (piece.text.isEmpty())
                continue;
            const bool covered =
                piece.position >= match.position && piece.position + piece.text.size() <= matchEnd;
            // An opaque piece, or a break only partly inside, stops the match. A match that covers
            // no text piece has no holder and is dropped too.
            if (piece.kind == Piece::Opaque || (piece.kind == Piece::Break && !covered)) {
                possible = false;
                break;
            }
            // The first text piece takes the value: for "[NAME]" split into "[NA" and "ME]", that
            // is "[NA".
            if (holder < 0 && (piece.kind == Piece::TextElement || piece.kind == Piece::TextChunk))
                holder = i;
        }
        if (!possible || holder < 0)
            continue;
        accepted.append({match, holder});
        m_report->countReplacement(m_matcher.replacements().at(match.index).placeholder);
    }

    // Each piece a replacement touches, rewritten.
    qsizetype next = 0;
    // Example: "Dear [NA" at 0 and "ME]!" at 8, match at 5 of length 6. The first piece becomes
    // Original "Dear " and the value; the second loses "ME]" and keeps Original "!".
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces.at(i);
        if (piece.text.isEmpty())
            continue;
        const qsizetype pieceEnd = piece.position + piece.text.size();
        const auto endOf = [&](qsizetype m) {
            return accepted.at(m).match.position + accepted.at(m).match.length;
        };
        // Skips matches that end before this piece.
        while (next < accepted.size() && endOf(next) <= piece.position)
            ++next;
        if (next == accepted.size())
            break;
        QList<Segment> segments;
        qsizetype cursor = piece.position;
        bool touched = false;
        for (qsizetype m = next; m < accepted.size() && accepted.at(m).match.position < pieceEnd;
             ++m) {
            const PlaceholderMatcher::Match &match = accepted.at(m).match;
            touched = true;
            if (match.position > cursor) {
                segments.append({Segment::Original, piece.text.sliced(cursor - piece.position,
                                                                      match.position - cursor)});
            }
            // Only the holder gets the value; the other pieces of a match just lose the text it
            // covers.
            if (accepted.at(m).holder == i)
                appendValue(&segments, m_matcher.replacements().at(match.index).value);
            cursor = std::min(endOf(m), pieceEnd);
        }
        if (!touched)
            continue;
        if (cursor < pieceEnd)
            segments.append({Segment::Original, piece.text.sliced(cursor - piece.position)});
        // A covered break is deleted; text pieces are rendered anew.
        m_edits.append(
            {piece.start, piece.end,
             piece.kind == Piece::Break ? QByteArray() : render(paragraph, piece, segments)});
    }
}

void PartFill::finishHeaderFooter(const Paragraph &paragraph)
{
    if (paragraph.holdsElements || paragraph.text.isEmpty())
        return;
    // Escaped once, on the first header or footer of the part that needs them, and reused by the
    // rest.
    if (m_headerFooterValues.isEmpty()) {
        for (const TemplateFiller::Replacement &replacement : m_matcher.replacements())
            m_headerFooterValues.append(excelEscaped(replacement.value));
    }
    const QString filled =
        HeaderFooterText::fill(paragraph.text, m_matcher, m_headerFooterValues, m_report);
    // An unchanged text makes no edit.
    if (filled == paragraph.text)
        return;
    m_edits.append({paragraph.element.start, paragraph.element.end,
                    renderTextElement(paragraph.element, {{Segment::Original, filled}})});
}

QByteArray PartFill::render(const Paragraph &paragraph, const Piece &piece,
                            const QList<Segment> &segments) const
{
    if (piece.kind == Piece::TextElement)
        return renderTextElement(piece, segments);
    return renderOdfText(paragraph.prefix, segments);
}

// Example: `<w:t xml:space="preserve">` leaves startTag `<w:t xml:space="preserve"`, name "w:t"
// and prefix "w:"; `<t/>` leaves `<t`.
QByteArray PartFill::renderTextElement(const Piece &piece, const QList<Segment> &segments) const
{
    // The element's own start tag, made a plain <w:t ...> if it was <w:t/>.
    QByteArray startTag = m_part.mid(piece.start, piece.startTagEnd - piece.start);
    startTag.chop(startTag.endsWith("/>") ? 2 : 1);
    qsizetype nameEnd = 1;
    while (nameEnd < startTag.size() && !QChar::isSpace(uchar(startTag.at(nameEnd))))
        ++nameEnd;
    const QByteArray name = startTag.mid(1, nameEnd - 1);
    const QByteArray prefix = name.first(name.indexOf(':') + 1);
    const bool spaceSet = startTag.contains("xml:space");
    // SpreadsheetML strings have CR and LF written as character references.
    const bool lineFeedAsReference = m_dialect == XmlPartFiller::SpreadsheetML;

    QByteArray out;
    QString text;
    // Writes one copy of the element, adding xml:space="preserve" when its text starts or ends
    // with whitespace and the tag does not set it already.
    const auto flush = [&] {
        const bool preserve =
            !text.isEmpty() && (isXmlSpace(text.front()) || isXmlSpace(text.back()));
        out += startTag;
        if (preserve && !spaceSet)
            out += " xml:space=\"preserve\"";
        out += '>' + escaped(text, lineFeedAsReference) + "</" + name + '>';
        text.clear();
    };
    for (const Segment &segment : segments) {
        if (segment.kind == Segment::LineBreak || segment.kind == Segment::Tab) {
            flush();
            // A break splits the text: "a\nb" becomes <w:t>a</w:t><w:br/><w:t>b</w:t>.
            out += '<' + prefix + (segment.kind == Segment::Tab ? "tab/>" : "br/>");
        } else {
            text += segment.text;
        }
    }
    flush();
    return out;
}

QByteArray PartFill::renderOdfText(const QByteArray &prefix, const QList<Segment> &segments) const
{
    QByteArray out;
    for (const Segment &segment : segments) {
        switch (segment.kind) {
        case Segment::Original:
            // The document's own text is written with its spaces as they were.
            out += escaped(segment.text, false);
            break;
        case Segment::LineBreak:
            out += '<' + prefix + "line-break/>";
            break;
        case Segment::Tab:
            out += '<' + prefix + "tab/>";
            break;
        case Segment::Value: {
            // OpenDocument collapses runs of spaces: the second and later
            // spaces of a run are written as <text:s/>.
            const QString &value = segment.text;
            qsizetype i = 0;
            while (i < value.size()) {
                qsizetype run = 0;
                while (i + run < value.size() && value.at(i + run) == u' ')
                    ++run;
                if (run == 0) {
                    qsizetype end = value.indexOf(u' ', i);
                    if (end < 0)
                        end = value.size();
                    out += escaped(QStringView(value).sliced(i, end - i), false);
                    i = end;
                    continue;
                }
                // A run of spaces is one plain space plus one <text:s/> for the rest: "a   b"
                // gives "a", " ", <text:s text:c="2"/>, "b".
                out += ' ';
                if (run == 2)
                    out += '<' + prefix + "s/>";
                else if (run > 2)
                    out += '<' + prefix + "s " + prefix + "c=\"" + QByteArray::number(run - 1) +
                           "\"/>";
                i += run;
            }
            break;
        }
        }
    }
    return out;
}

} // namespace

// A new PartFill each call, so nothing carries over between parts; errorString() tells only of the
// last call.
bool XmlPartFiller::fill(const QByteArray &part, QByteArray *filled, FillReport *report)
{
    m_errorString.clear();
    PartFill fill(m_dialect, m_matcher, part, report);
    return fill.run(filled, &m_errorString);
}
