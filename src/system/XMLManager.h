// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarvelcore_export.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <libxml/tree.h>

#include <memory>
#include <optional>

/// Frees a libxml2 document.
struct XMLDocumentDeleter
{
    /// Frees `document` with xmlFreeDoc().
    void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
};
using XMLDocument = std::unique_ptr<xmlDoc, XMLDocumentDeleter>;

/// Look-ups in a libxml2 document tree: nodes by XPath, and children counted
/// among those of one kind only, so that comments and text between elements do
/// not shift the numbering. Nodes returned belong to the tree; attribute and
/// namespace nodes come as xmlAttr and xmlNs cast to xmlNode, as libxml2 hands
/// them out (check kind() before touching more than `type`).
class QUARVELCORE_EXPORT XMLManager
{
public:
    XMLManager() = delete;

    /// The kinds of node, numbered as libxml2's node types are.
    enum NodeKind
    {
        InvalidKind = 0, ///< also an unexpanded (external or undeclared) entity reference
        DocumentKind = 1,
        ElementKind = 2,
        AttributeKind = 3,
        NamespaceKind = 4,
        ProcessingInstructionKind = 5,
        CommentKind = 6,
        TextKind = 7, ///< CDATA sections too
        DTDKind = 8,
        EntityDeclarationKind = 9,
        AttributeDeclarationKind = 10,
        ElementDeclarationKind = 11,
        NotationDeclarationKind = 12,
    };

    /// The nodes that the XPath 1.0 `expression` selects with `node` as the
    /// context node, in document order; prefixes in scope at `node` may be used.
    /// No value when the expression cannot be evaluated or does not give
    /// nodes; an empty list when nothing matches. Namespace nodes are the
    /// declarations in the tree (the implicit "xml" one is left out).
    static std::optional<QList<xmlNode *>> findNodes(xmlNode *node, const QString &expression);
    /// The value of an XPath 1.0 expression that gives a number, a text or a
    /// truth value ("count(//item)", "string(@id)"), evaluated as findNodes()
    /// evaluates: a double, a QString or a bool. An invalid QVariant when the
    /// expression cannot be evaluated or gives nodes.
    static QVariant evaluate(xmlNode *node, const QString &expression);
    /// True when `expression` is well-formed XPath 1.0. Only its syntax is
    /// checked: an unknown function, variable or prefix shows only when it is
    /// evaluated, so that findNodes() and evaluate() can still refuse it.
    static bool isValidExpression(const QString &expression);
    /// The index-th child of `kind` (counting from 0 among those only), or null.
    static xmlNode *child(xmlNode *node, qint32 index, NodeKind kind);
    /// How many children of `kind` `node` has.
    static qint32 numberOfChildren(xmlNode *node, NodeKind kind);
    /// The kind of a node; InvalidKind for null.
    static NodeKind kind(const xmlNode *node);

    ///@{

    /// Parse a document without touching the network and without loading
    /// external entities or DTDs. Internal entities are substituted: their text
    /// and elements become part of the tree (//text() finds them), while
    /// external ones stay unexpanded references. Null when the file cannot be
    /// read, is not well-formed XML, or would grow through its entities by more
    /// than ten times its size (and more than 1 MiB). Nothing is printed.
    static XMLDocument parseFile(const QString &path);
    static XMLDocument parseData(const QByteArray &data, const QString &baseUrl = QString());
    ///@}
};
