// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "XmlScanner.h"

using namespace Qt::StringLiterals;

namespace {

// Only the four whitespace bytes XML allows between markup; any other control byte counts as
// content.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The code points XML allows in a document: tab, newline and carriage return, then ranges that
// leave out the other C0 controls, the surrogates and U+FFFE and U+FFFF. A numeric reference to
// anything else is refused.
bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) ||
           (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
}

// A null view when the name has no colon, which lookUpNamespace turns into the empty key of the
// default namespace.
QByteArrayView prefixOf(QByteArrayView qualifiedName)
{
    const qsizetype colon = qualifiedName.indexOf(':');
    return colon < 0 ? QByteArrayView() : qualifiedName.first(colon);
}

// Everything after the first colon, or the whole name when there is none.
QByteArrayView localPartOf(QByteArrayView qualifiedName)
{
    const qsizetype colon = qualifiedName.indexOf(':');
    return colon < 0 ? qualifiedName : qualifiedName.sliced(colon + 1);
}

// The character a reference's name ("amp", "#233", "#xe9") stands for; 0 when
// it stands for none that XML allows.
char32_t referencedCharacter(QByteArrayView name)
{
    if (name == "lt")
        return '<';
    if (name == "gt")
        return '>';
    if (name == "amp")
        return '&';
    if (name == "quot")
        return '"';
    if (name == "apos")
        return '\'';
    // A numeric reference is '#' and at least one more byte, and at most ten bytes in all;
    // anything longer is refused without being parsed.
    if (name.size() < 2 || name.front() != '#' || name.size() > 10)
        return 0;
    bool ok = false;
    // "#xe9" parses "e9" in base 16 to 233, and "#233" parses "233" in base 10 to the same value.
    const uint value =
        name.at(1) == 'x' ? name.sliced(2).toUInt(&ok, 16) : name.sliced(1).toUInt(&ok, 10);
    // toUInt tolerates a leading sign that XML forbids, so a sign right after '#' is refused here.
    // A code point that isXmlCharacter rejects, zero included, also yields 0.
    if (!ok || name.sliced(1).startsWith('+') || name.sliced(1).startsWith('-') ||
        !isXmlCharacter(value))
        return 0;
    return value;
}

} // namespace

// A leading UTF-8 byte order mark is skipped by starting past it, so positions stay offsets into
// the whole of `xml`. Names, attributes and text are views into those bytes, so they must outlive
// the scanner.
XmlScanner::XmlScanner(QByteArrayView xml) : m_xml(xml)
{
    if (m_xml.startsWith("\xef\xbb\xbf"))
        m_position = 3;
}

// Failure is sticky: after it, every call to next() returns Invalid without reading further.
XmlScanner::Token XmlScanner::fail(const QString &reason)
{
    m_failed = true;
    m_errorString = reason;
    return Invalid;
}

XmlScanner::Token XmlScanner::next()
{
    if (m_failed)
        return Invalid;
    // The element an EndElement closed is popped only on the following call, so that during the
    // EndElement its name and namespace can still be read. Its declarations are undone newest
    // first, each one restoring the binding it hid, or removing the prefix when it hid none.
    if (m_popPending) {
        m_popPending = false;
        const qsizetype namespaceCount = m_elements.constLast().namespaceCount;
        while (m_shadowed.size() > namespaceCount) {
            auto [prefix, hidden] = m_shadowed.takeLast();
            if (hidden)
                m_namespaces.insert(prefix, *hidden);
            else
                m_namespaces.remove(prefix);
        }
        m_elements.removeLast();
    }
    // This is the EndElement that follows a StartElement written <a/>. It has no bytes, since
    // tokenStart equals tokenEnd, so a filler that copies token ranges copies nothing twice.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_popPending = true;
        m_tokenStart = m_tokenEnd;
        return EndElement;
    }
    while (m_position < m_xml.size()) {
        m_tokenStart = m_position;
        const QByteArrayView rest = m_xml.sliced(m_position);
        if (rest.front() != '<') {
            qsizetype end = m_xml.indexOf('<', m_position);
            if (end < 0)
                end = m_xml.size();
            const QByteArrayView raw = m_xml.sliced(m_position, end - m_position);
            m_position = end;
            // Before the root opens or after it closes, text may only be whitespace, and it is
            // skipped without a token.
            if (m_elements.isEmpty()) {
                for (char c : raw) {
                    if (!isSpace(c))
                        return fail(u"the XML holds text outside its root element"_s);
                }
                continue;
            }
            // Undefined references are caught now, so that text() can decode this text later
            // without failing.
            if (!checkReferences(raw))
                return Invalid;
            // For character data the token and the text cover the same bytes, running up to the
            // next '<' or the end of the part.
            m_cdata = false;
            m_textStart = m_tokenStart;
            m_textEnd = m_tokenEnd = end;
            return Text;
        }
        if (rest.startsWith("</"))
            return readEndTag();
        // Comments and processing instructions yield no token. Their bytes lie between one token's
        // end and the next token's start, where a filler copies them.
        if (rest.startsWith("<!--")) {
            const qsizetype end = m_xml.indexOf("-->", m_position + 4);
            if (end < 0)
                return fail(u"the XML ends inside a comment"_s);
            m_position = end + 3;
            continue;
        }
        // The token covers the markers, but the text covers only what lies between the 9-byte
        // "<![CDATA[" and "]]>", and text() returns it undecoded.
        if (rest.startsWith("<![CDATA[")) {
            const qsizetype end = m_xml.indexOf("]]>", m_position + 9);
            if (end < 0)
                return fail(u"the XML ends inside a CDATA section"_s);
            if (m_elements.isEmpty())
                return fail(u"the XML holds text outside its root element"_s);
            m_cdata = true;
            m_textStart = m_position + 9;
            m_textEnd = end;
            m_position = m_tokenEnd = end + 3;
            return Text;
        }
        // Any other "<!" construct is refused, a document type declaration above all.
        if (rest.startsWith("<!"))
            return fail(u"the XML declares a document type, which office parts never need"_s);
        if (rest.startsWith("<?")) {
            const qsizetype end = m_xml.indexOf("?>", m_position + 2);
            if (end < 0)
                return fail(u"the XML ends inside a processing instruction"_s);
            const QByteArrayView instruction = m_xml.sliced(m_position, end - m_position);
            // Only the XML declaration's encoding is checked. The value keeps its quotes, so
            // encoding="UTF-8" leaves 7 bytes, whose middle five must equal "utf-8" in any case. A
            // declaration without an encoding is read as UTF-8.
            if (instruction.startsWith("<?xml ")) {
                const qsizetype encoding = instruction.indexOf("encoding");
                if (encoding >= 0) {
                    QByteArrayView value = instruction.sliced(encoding + 8).trimmed();
                    if (value.startsWith('='))
                        value = value.sliced(1).trimmed();
                    if (value.size() < 7 || value.sliced(1, 5).toByteArray().toLower() != "utf-8")
                        return fail(u"the XML is not in UTF-8"_s);
                }
            }
            m_position = end + 2;
            continue;
        }
        return readStartTag();
    }
    // Running out of bytes while an element is open, or before any root has appeared, is an error;
    // only a closed root ends the document.
    if (!m_elements.isEmpty() || !m_rootSeen)
        return fail(u"the XML ends early"_s);
    return EndOfDocument;
}

// Reads "<name attributes>" or "<name .../>" from m_position. On success it pushes the element and
// moves m_position past the '>'.
XmlScanner::Token XmlScanner::readStartTag()
{
    const qsizetype size = m_xml.size();
    qsizetype at = m_position + 1;
    while (at < size && !isSpace(m_xml.at(at)) && m_xml.at(at) != '/' && m_xml.at(at) != '>')
        ++at;
    const QByteArrayView name = m_xml.sliced(m_position + 1, at - m_position - 1);
    if (name.isEmpty())
        return fail(u"the XML holds a tag without a name"_s);
    // The cap is checked before the push, so no more than MaximumDepth elements are ever open at
    // once.
    if (m_elements.size() >= MaximumDepth)
        return fail(u"the XML nests deeper than %1 levels"_s.arg(MaximumDepth));
    if (m_elements.isEmpty() && m_rootSeen)
        return fail(u"the XML holds a second root element"_s);

    m_attributes.clear();
    m_emptyElement = false;
    // The declarations made by this tag's attributes go into m_shadowed after this count, and the
    // element keeps the count so that its pop undoes exactly those declarations.
    const qsizetype namespaceCount = m_shadowed.size();
    for (;;) {
        while (at < size && isSpace(m_xml.at(at)))
            ++at;
        if (at >= size)
            return fail(u"the XML ends inside a tag"_s);
        if (m_xml.at(at) == '>') {
            ++at;
            break;
        }
        if (m_xml.at(at) == '/') {
            if (at + 1 >= size || m_xml.at(at + 1) != '>')
                return fail(u"the XML holds a damaged tag"_s);
            m_emptyElement = true;
            at += 2;
            break;
        }
        const qsizetype nameStart = at;
        // An attribute's name ends at whitespace, '=', '>' or '/', and whitespace may stand on
        // either side of '='.
        while (at < size && !isSpace(m_xml.at(at)) && m_xml.at(at) != '=' && m_xml.at(at) != '>' &&
               m_xml.at(at) != '/')
            ++at;
        const QByteArrayView attributeName = m_xml.sliced(nameStart, at - nameStart);
        while (at < size && isSpace(m_xml.at(at)))
            ++at;
        if (attributeName.isEmpty() || at >= size || m_xml.at(at) != '=')
            return fail(u"the XML holds a damaged attribute"_s);
        ++at;
        while (at < size && isSpace(m_xml.at(at)))
            ++at;
        if (at >= size || (m_xml.at(at) != '"' && m_xml.at(at) != '\''))
            return fail(u"the XML holds a damaged attribute"_s);
        const char quote = m_xml.at(at);
        // A value runs to the next matching quote, so a value in double quotes may hold a single
        // quote, and the other way round.
        const qsizetype valueEnd = m_xml.indexOf(quote, at + 1);
        if (valueEnd < 0)
            return fail(u"the XML ends inside a tag"_s);
        const QByteArrayView value = m_xml.sliced(at + 1, valueEnd - at - 1);
        if (value.contains('<'))
            return fail(u"the XML holds a damaged attribute"_s);
        if (!checkReferences(value))
            return Invalid;
        at = valueEnd + 1;
        m_attributes.append({attributeName, value});
        // Declarations take effect as they are read, and the element's own namespace is looked up
        // only after the whole tag, so a prefix declared on an element applies to that element's
        // name. "xmlns" binds the empty prefix.
        if (attributeName == "xmlns")
            declareNamespace(QByteArray(), decode(value).toUtf8());
        else if (attributeName.startsWith("xmlns:"))
            declareNamespace(attributeName.sliced(6).toByteArray(), decode(value).toUtf8());
    }
    m_rootSeen = true;
    m_elements.append({name, lookUpNamespace(prefixOf(name)), namespaceCount});
    m_tokenStart = m_position;
    m_position = m_tokenEnd = at;
    // After an element written <a/>, the next call yields its EndElement instead of reading on.
    m_pendingEnd = m_emptyElement;
    return StartElement;
}

// The name must equal the open element's name byte for byte, prefix included, and whitespace may
// come before the '>'.
XmlScanner::Token XmlScanner::readEndTag()
{
    const qsizetype size = m_xml.size();
    qsizetype at = m_position + 2;
    while (at < size && !isSpace(m_xml.at(at)) && m_xml.at(at) != '>')
        ++at;
    const QByteArrayView name = m_xml.sliced(m_position + 2, at - m_position - 2);
    while (at < size && isSpace(m_xml.at(at)))
        ++at;
    if (at >= size || m_xml.at(at) != '>')
        return fail(u"the XML ends inside a tag"_s);
    if (m_elements.isEmpty() || m_elements.constLast().qualifiedName != name)
        return fail(u"the XML closes an element it did not open"_s);
    m_tokenStart = m_position;
    m_position = m_tokenEnd = at + 1;
    // As at the end of <a/>, the element stays on the stack until the next call.
    m_popPending = true;
    return EndElement;
}

// Every '&' must begin a reference that ends in ';' and that referencedCharacter resolves. "a
// &amp; b" passes, while "a & b" and "&nbsp;" are refused.
bool XmlScanner::checkReferences(QByteArrayView raw)
{
    qsizetype at = raw.indexOf('&');
    while (at >= 0) {
        const qsizetype end = raw.indexOf(';', at);
        if (end < 0 || referencedCharacter(raw.sliced(at + 1, end - at - 1)) == 0) {
            fail(u"the XML refers to an entity it does not define"_s);
            return false;
        }
        at = raw.indexOf('&', end);
    }
    return true;
}

// Relies on checkReferences having passed on `raw`, so that every '&' has its ';' and resolves to
// a nonzero character. "a&lt;b&#xe9;" decodes to "a<bé", and fromUcs4 writes code points above
// U+FFFF as surrogate pairs.
QString XmlScanner::decode(QByteArrayView raw)
{
    if (!raw.contains('&'))
        return QString::fromUtf8(raw);
    QString text;
    qsizetype at = 0;
    for (qsizetype amp = raw.indexOf('&'); amp >= 0; amp = raw.indexOf('&', at)) {
        text += QString::fromUtf8(raw.sliced(at, amp - at));
        const qsizetype end = raw.indexOf(';', amp);
        const char32_t c = referencedCharacter(raw.sliced(amp + 1, end - amp - 1));
        text += QString::fromUcs4(&c, 1);
        at = end + 1;
    }
    text += QString::fromUtf8(raw.sliced(at));
    return text;
}

// Records the prefix together with the binding it hides, or none, before binding it, so that
// closing the element restores the outer scope.
void XmlScanner::declareNamespace(const QByteArray &prefix, const QByteArray &uri)
{
    const auto bound = m_namespaces.constFind(prefix);
    m_shadowed.append(
        {prefix, bound == m_namespaces.cend() ? std::nullopt : std::optional<QByteArray>(*bound)});
    m_namespaces.insert(prefix, uri);
}

// The "xml" prefix is bound without any declaration. An undeclared prefix, or no prefix with no
// default declared, gives an empty URI.
QByteArray XmlScanner::lookUpNamespace(QByteArrayView prefix) const
{
    if (prefix == "xml")
        return "http://www.w3.org/XML/1998/namespace"_ba;
    return m_namespaces.value(prefix.toByteArray());
}

// Valid only while an element is open, which holds during StartElement and EndElement tokens.
QByteArrayView XmlScanner::qualifiedName() const
{
    return m_elements.constLast().qualifiedName;
}

QByteArrayView XmlScanner::namespaceUri() const
{
    return m_elements.constLast().namespaceUri;
}

QByteArrayView XmlScanner::localName() const
{
    return localPartOf(m_elements.constLast().qualifiedName);
}

QByteArrayView XmlScanner::namespaceUriAt(qsizetype level) const
{
    return m_elements.at(level).namespaceUri;
}

QByteArrayView XmlScanner::localNameAt(qsizetype level) const
{
    return localPartOf(m_elements.at(level).qualifiedName);
}

// Matches the name as written, prefix included, so "w:val" and "val" are different names. The
// first match wins.
QString XmlScanner::attribute(QByteArrayView name) const
{
    for (const Attribute &attribute : m_attributes) {
        if (attribute.name == name)
            return decode(attribute.rawValue);
    }
    return QString();
}

// CDATA content is returned as written, with no references decoded.
QString XmlScanner::text() const
{
    const QByteArrayView raw = m_xml.sliced(m_textStart, m_textEnd - m_textStart);
    return m_cdata ? QString::fromUtf8(raw) : decode(raw);
}
