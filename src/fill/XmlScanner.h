// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Reads an XML part of an office package as a series of tokens with their
// byte positions, so that a filler can rewrite a few pieces of text and copy
// everything else as it was.
//
// It reads UTF-8 only, and refuses what a document part never needs and an
// attacker would: any document type declaration (and with it every external
// entity and entity expansion), references to entities other than XML's
// five, nesting deeper than MaximumDepth, and markup that is not well formed.
class XmlScanner
{
public:
    enum Token
    {
        StartElement, // also for <a/>, which an EndElement of no length follows
        EndElement,
        Text, // character data or a CDATA section
        EndOfDocument,
        Invalid, // see errorString()
    };

    static constexpr int MaximumDepth = 256;

    explicit XmlScanner(QByteArrayView xml);

    Token next();

    // The current token's bytes.
    qsizetype tokenStart() const { return m_tokenStart; }
    qsizetype tokenEnd() const { return m_tokenEnd; }
    // For StartElement and EndElement: the element's name as written, its
    // namespace and local name.
    QByteArrayView qualifiedName() const;
    QByteArrayView namespaceUri() const;
    QByteArrayView localName() const;
    // For StartElement: whether it is written <a/>.
    bool isEmptyElement() const { return m_emptyElement; }
    // For StartElement: the value of the attribute written `name`, decoded;
    // a null string when there is none.
    QString attribute(QByteArrayView name) const;
    // For Text: the characters, references decoded.
    QString text() const;

    // The open elements, the current one last (for EndElement, it is still
    // there); 0 is the root.
    qsizetype depth() const { return m_elements.size(); }
    QByteArrayView namespaceUriAt(qsizetype level) const;
    QByteArrayView localNameAt(qsizetype level) const;

    QString errorString() const { return m_errorString; }

private:
    struct Element
    {
        QByteArrayView qualifiedName;
        QByteArray namespaceUri;
        qsizetype namespaceCount = 0; // entries in m_shadowed when it opened
    };
    struct Attribute
    {
        QByteArrayView name;
        QByteArrayView rawValue;
    };

    Token fail(const QString &reason);
    Token readStartTag();
    Token readEndTag();
    void declareNamespace(const QByteArray &prefix, const QByteArray &uri);
    bool checkReferences(QByteArrayView raw);
    QByteArray lookUpNamespace(QByteArrayView prefix) const;
    static QString decode(QByteArrayView raw);

    QByteArrayView m_xml;
    qsizetype m_position = 0;
    qsizetype m_tokenStart = 0;
    qsizetype m_tokenEnd = 0;
    bool m_emptyElement = false;
    bool m_pendingEnd = false;
    bool m_popPending = false;
    qsizetype m_textStart = 0;
    qsizetype m_textEnd = 0;
    bool m_cdata = false;
    bool m_rootSeen = false;
    bool m_failed = false;
    QList<Element> m_elements;
    // The namespaces in scope by prefix, and for each declaration the
    // binding it hid, restored when its element closes. A hash, so that a
    // part declaring thousands of prefixes costs no more for each element.
    QHash<QByteArray, QByteArray> m_namespaces;
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_shadowed;
    QList<Attribute> m_attributes;
    QString m_errorString;
};
