// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/private/SystemLogging.h>
#include <Quarvel/private/XmlGenericErrorsSilenced.h>

#include <Quarvel/XMLManager.h>

#include <QFile>
#include <QHash>

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// No network, nothing printed; without XML_PARSE_NOENT and XML_PARSE_DTDLOAD
// no external entity or DTD is read. Internal entities are substituted after
// parsing instead (see EntitySubstitution).
constexpr int kSafeParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// What substituting internal entities may add to a document, in bytes of text
// and of the nodes that hold it: ten times the document (libxml2's own ratio
// for entity amplification), and at least 1 MiB.
constexpr qint64 kExpansionRatio = 10;
constexpr qint64 kMinimumExpansionBudget = 1024 * 1024;

// Puts the content of every internal entity in place of its references, once
// it is known that the whole substitution stays within a budget.
//
// libxml2 keeps a reference node per use of an entity, and XPath expands each
// one again whenever it computes a string value, so that a 161 KiB document
// using a 64 KiB entity 20 000 times made a single look-up take 1.3 GB.
// libxml2's own substitution (XML_PARSE_NOENT) would load external entities
// too, and in version 2.9 it does not bound entities used in attribute values
// (100 attributes of 10 MB each are accepted). Here external entities stay
// unexpanded references, and nothing is copied before the cost of the whole
// substitution is known.
class EntitySubstitution
{
public:
    explicit EntitySubstitution(qint64 budget) : m_budget(budget) {}

    // False, with the document untouched, when the substitution would exceed
    // the budget or an entity refers to itself.
    bool run(xmlDoc *document)
    {
        // Only entities declared in the document's own subset are left as
        // references worth replacing: the parser expands the predefined ones,
        // and the external subset is never loaded.
        if (document->intSubset == nullptr || document->intSubset->entities == nullptr)
            return true;
        std::vector<xmlNode *> references;
        collectReferences(reinterpret_cast<xmlNode *>(document), references);
        qint64 total = 0;
        for (xmlNode *reference : references) {
            total = std::min(total + referenceCost(reference), m_budget + 1);
            if (total > m_budget)
                return false;
        }
        std::vector<xmlNode *> parents;
        for (xmlNode *reference : references)
            substitute(reference, parents);
        // Text that met text is joined, as the parser joins the text it reads.
        std::sort(parents.begin(), parents.end());
        parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
        for (xmlNode *parent : parents)
            joinText(parent);
        return true;
    }

private:
    static xmlEntity *internalEntity(const xmlNode *reference)
    {
        auto *entity = reinterpret_cast<xmlEntity *>(reference->children);
        if (entity == nullptr || entity->type != XML_ENTITY_DECL ||
            entity->etype != XML_INTERNAL_GENERAL_ENTITY)
            return nullptr;
        return entity;
    }

    // The entity references in the subtree of `node`, attribute values
    // included and declarations left out.
    static void collectReferences(xmlNode *node, std::vector<xmlNode *> &references)
    {
        std::vector<xmlNode *> pending{node};
        while (!pending.empty()) {
            xmlNode *parent = pending.back();
            pending.pop_back();
            if (parent->type == XML_ENTITY_REF_NODE) {
                references.push_back(parent);
                continue;
            }
            if (parent->type == XML_ELEMENT_NODE) {
                for (xmlAttr *attribute = parent->properties; attribute != nullptr;
                     attribute = attribute->next)
                    pending.push_back(reinterpret_cast<xmlNode *>(attribute));
            } else if (parent->type != XML_DOCUMENT_NODE && parent->type != XML_ATTRIBUTE_NODE) {
                continue;
            }
            for (xmlNode *child = parent->children; child != nullptr; child = child->next)
                pending.push_back(child);
        }
    }

    // What putting the entity's content in place of `reference` adds.
    qint64 referenceCost(const xmlNode *reference)
    {
        xmlEntity *entity = internalEntity(reference);
        return entity ? entityCost(entity) : 0;
    }

    // The bytes of text and nodes of an entity's content, its own references
    // substituted; more than the budget when it refers to itself.
    qint64 entityCost(xmlEntity *entity)
    {
        const auto known = m_costs.constFind(entity);
        if (known != m_costs.cend())
            return *known < 0 ? m_budget + 1 : *known; // -1: being measured
        m_costs.insert(entity, -1);
        qint64 cost = 0;
        std::vector<xmlNode *> pending;
        for (xmlNode *child = entity->children; child != nullptr; child = child->next)
            pending.push_back(child);
        while (!pending.empty() && cost <= m_budget) {
            xmlNode *node = pending.back();
            pending.pop_back();
            if (node->type == XML_ENTITY_REF_NODE) {
                cost += referenceCost(node);
                continue;
            }
            cost += qint64(sizeof(xmlNode));
            if (node->type != XML_ELEMENT_NODE) {
                if (node->content != nullptr)
                    cost += xmlStrlen(node->content);
                continue;
            }
            for (xmlAttr *attribute = node->properties; attribute != nullptr;
                 attribute = attribute->next) {
                cost += qint64(sizeof(xmlAttr));
                for (xmlNode *child = attribute->children; child != nullptr; child = child->next)
                    pending.push_back(child);
            }
            for (xmlNode *child = node->children; child != nullptr; child = child->next)
                pending.push_back(child);
        }
        cost = std::min(cost, m_budget + 1);
        m_costs.insert(entity, cost);
        return cost;
    }

    // Replaces `reference` by a copy of its entity's content, whose own
    // references are substituted in turn. The parents of the lists changed
    // are added to `parents`.
    static void substitute(xmlNode *reference, std::vector<xmlNode *> &parents)
    {
        xmlEntity *entity = internalEntity(reference);
        if (entity == nullptr)
            return;
        xmlNode *parent = reference->parent;
        parents.push_back(parent);
        xmlNode *copies = entity->children != nullptr
                              ? xmlDocCopyNodeList(reference->doc, entity->children)
                              : nullptr;
        std::vector<xmlNode *> nested;
        xmlNode *last = nullptr;
        for (xmlNode *copy = copies; copy != nullptr; copy = copy->next) {
            copy->parent = parent;
            last = copy;
            collectReferences(copy, nested);
        }
        xmlNode *before = reference->prev;
        xmlNode *after = reference->next;
        if (copies != nullptr) {
            copies->prev = before;
            last->next = after;
        } else {
            copies = after;
            last = before;
        }
        if (before != nullptr)
            before->next = copies;
        else
            parent->children = copies;
        if (after != nullptr)
            after->prev = last;
        else
            parent->last = last;
        reference->parent = reference->prev = reference->next = nullptr;
        xmlFreeNode(reference);

        for (xmlNode *node : nested)
            substitute(node, parents);
    }

    static void joinText(xmlNode *parent)
    {
        for (xmlNode *node = parent->children; node != nullptr; node = node->next) {
            while (node->type == XML_TEXT_NODE && node->next != nullptr &&
                   node->next->type == XML_TEXT_NODE && node->next->name == node->name)
                xmlTextMerge(node, node->next); // frees the second
        }
    }

    qint64 m_budget;
    QHash<const xmlEntity *, qint64> m_costs;
};

void ignoreError(void *, xmlErrorPtr) {}

struct XPathContextDeleter
{
    void operator()(xmlXPathContext *context) const { xmlXPathFreeContext(context); }
};
struct XPathObjectDeleter
{
    void operator()(xmlXPathObject *object) const { xmlXPathFreeObject(object); }
};

// The element whose namespace declarations are in scope at `node`.
xmlNode *scopeElement(xmlNode *node)
{
    switch (node->type) {
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        return xmlDocGetRootElement(reinterpret_cast<xmlDoc *>(node));
    case XML_ELEMENT_NODE:
        return node;
    case XML_NAMESPACE_DECL:
        return nullptr;
    default:
        return node->parent != nullptr && node->parent->type == XML_ELEMENT_NODE ? node->parent
                                                                                 : nullptr;
    }
}

void registerNamespacesInScope(xmlXPathContext *context, xmlNode *node)
{
    xmlNode *element = scopeElement(node);
    if (element == nullptr)
        return;
    xmlNs **namespaces = xmlGetNsList(element->doc, element);
    if (namespaces == nullptr)
        return;
    for (xmlNs **ns = namespaces; *ns != nullptr; ++ns) {
        if ((*ns)->prefix != nullptr)
            xmlXPathRegisterNs(context, (*ns)->prefix, (*ns)->href);
    }
    xmlFree(namespaces);
}

// XPath hands out namespace nodes as copies that live only as long as its
// result; give the declaration in the tree instead.
xmlNode *namespaceDeclarationInTree(const xmlNs *copy)
{
    // libxml2 keeps the namespace node's element in `next`.
    auto *element = reinterpret_cast<xmlNode *>(copy->next);
    for (; element != nullptr && element->type == XML_ELEMENT_NODE; element = element->parent) {
        for (xmlNs *declaration = element->nsDef; declaration != nullptr;
             declaration = declaration->next) {
            if (xmlStrEqual(declaration->prefix, copy->prefix))
                return xmlStrEqual(declaration->href, copy->href)
                           ? reinterpret_cast<xmlNode *>(declaration)
                           : nullptr;
        }
    }
    return nullptr;
}

using XPathObject = std::unique_ptr<xmlXPathObject, XPathObjectDeleter>;

// Evaluates `expression` with `node` as the context node and the prefixes in
// scope there; null when it cannot be evaluated. Nothing is printed.
XPathObject evaluateAt(xmlNode *node, const QString &expression)
{
    if (node == nullptr || node->type == XML_NAMESPACE_DECL)
        return nullptr;
    xmlInitParser();
    const std::unique_ptr<xmlXPathContext, XPathContextDeleter> context(
        xmlXPathNewContext(node->doc));
    if (!context)
        return nullptr;
    context->node = node;
    context->error = ignoreError;
    registerNamespacesInScope(context.get(), node);

    const QByteArray utf8 = expression.toUtf8();
    const XmlGenericErrorsSilenced silenced;
    return XPathObject(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(utf8.constData()), context.get()));
}

bool hasChildren(const xmlNode *node)
{
    switch (node->type) {
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
    case XML_ELEMENT_NODE:
    case XML_DTD_NODE:
        return true;
    default:
        // Attributes and namespaces are leaves here; an entity reference's
        // children belong to its declaration.
        return false;
    }
}

} // namespace

XMLManager::NodeKind XMLManager::kind(const xmlNode *node)
{
    if (node == nullptr)
        return InvalidKind;
    switch (node->type) {
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        return DocumentKind;
    case XML_ELEMENT_NODE:
        return ElementKind;
    case XML_ATTRIBUTE_NODE:
        return AttributeKind;
    case XML_NAMESPACE_DECL:
        return NamespaceKind;
    case XML_PI_NODE:
        return ProcessingInstructionKind;
    case XML_COMMENT_NODE:
        return CommentKind;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
        return TextKind;
    case XML_DTD_NODE:
        return DTDKind;
    case XML_ENTITY_DECL:
        return EntityDeclarationKind;
    case XML_ATTRIBUTE_DECL:
        return AttributeDeclarationKind;
    case XML_ELEMENT_DECL:
        return ElementDeclarationKind;
    case XML_NOTATION_NODE:
        return NotationDeclarationKind;
    default:
        return InvalidKind;
    }
}

std::optional<QList<xmlNode *>> XMLManager::findNodes(xmlNode *node, const QString &expression)
{
    const XPathObject result = evaluateAt(node, expression);
    if (!result || result->type != XPATH_NODESET) {
        qCDebug(lcSystem) << "findNodes: cannot evaluate" << expression << "as a node set";
        return std::nullopt;
    }

    QList<xmlNode *> nodes;
    if (const xmlNodeSet *set = result->nodesetval) {
        nodes.reserve(set->nodeNr);
        for (int i = 0; i < set->nodeNr; ++i) {
            xmlNode *found = set->nodeTab[i];
            if (found->type == XML_NAMESPACE_DECL)
                found = namespaceDeclarationInTree(reinterpret_cast<xmlNs *>(found));
            if (found != nullptr)
                nodes.append(found);
        }
    }
    return nodes;
}

QVariant XMLManager::evaluate(xmlNode *node, const QString &expression)
{
    const XPathObject result = evaluateAt(node, expression);
    if (!result) {
        qCDebug(lcSystem) << "evaluate: cannot evaluate" << expression;
        return QVariant();
    }
    switch (result->type) {
    case XPATH_NUMBER:
        return result->floatval;
    case XPATH_STRING:
        return QString::fromUtf8(
            result->stringval ? reinterpret_cast<const char *>(result->stringval) : "");
    case XPATH_BOOLEAN:
        return result->boolval != 0;
    default:
        qCDebug(lcSystem) << "evaluate:" << expression
                          << "does not give a number, text or truth value";
        return QVariant();
    }
}

bool XMLManager::isValidExpression(const QString &expression)
{
    xmlInitParser();
    // A context of its own keeps libxml2 from printing the syntax error.
    const std::unique_ptr<xmlXPathContext, XPathContextDeleter> context(
        xmlXPathNewContext(nullptr));
    if (!context)
        return false;
    context->error = ignoreError;
    const QByteArray utf8 = expression.toUtf8();
    const XmlGenericErrorsSilenced silenced;
    xmlXPathCompExpr *compiled =
        xmlXPathCtxtCompile(context.get(), reinterpret_cast<const xmlChar *>(utf8.constData()));
    if (compiled == nullptr)
        return false;
    xmlXPathFreeCompExpr(compiled);
    return true;
}

xmlNode *XMLManager::child(xmlNode *node, qint32 index, NodeKind kind)
{
    if (node == nullptr || index < 0 || !hasChildren(node))
        return nullptr;
    qint32 count = 0;
    for (xmlNode *item = node->children; item != nullptr; item = item->next) {
        if (XMLManager::kind(item) != kind)
            continue;
        if (count == index)
            return item;
        ++count;
    }
    return nullptr;
}

qint32 XMLManager::numberOfChildren(xmlNode *node, NodeKind kind)
{
    if (node == nullptr || !hasChildren(node))
        return 0;
    qint32 count = 0;
    for (xmlNode *item = node->children; item != nullptr; item = item->next) {
        if (XMLManager::kind(item) == kind)
            ++count;
    }
    return count;
}

XMLDocument XMLManager::parseFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcSystem) << "parseFile: cannot read" << path << file.errorString();
        return nullptr;
    }
    return parseData(file.readAll(), path);
}

XMLDocument XMLManager::parseData(const QByteArray &data, const QString &baseUrl)
{
    if (data.isEmpty() || data.size() > INT_MAX)
        return nullptr;
    xmlInitParser();
    const QByteArray url = baseUrl.toUtf8();
    XMLDocument document(xmlReadMemory(data.constData(), int(data.size()),
                                       url.isEmpty() ? nullptr : url.constData(), nullptr,
                                       kSafeParseOptions));
    if (!document) {
        qCDebug(lcSystem) << "parseData: not well-formed XML";
        return nullptr;
    }
    const qint64 budget = std::max(kMinimumExpansionBudget, kExpansionRatio * data.size());
    if (!EntitySubstitution(budget).run(document.get())) {
        qCDebug(lcSystem) << "parseData: refused, its entities would expand it beyond" << budget
                          << "bytes";
        return nullptr;
    }
    return document;
}
