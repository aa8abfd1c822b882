#include "SystemLogging.h"

#include <Quarvel/XMLManager.h>

#include <QFile>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <climits>

namespace {

// No network, nothing printed; without XML_PARSE_NOENT and XML_PARSE_DTDLOAD
// no external entity or DTD is read.
constexpr int kSafeParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

void ignoreError(void *, xmlErrorPtr) {}

void ignoreGenericError(void *, const char *, ...) {}

// libxml2 tells of some evaluation errors (an unknown function) only through
// its generic error handler, which prints; it is silenced on this thread
// meanwhile.
class GenericErrorsSilenced
{
public:
    GenericErrorsSilenced() : m_handler(xmlGenericError), m_context(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, ignoreGenericError);
    }
    ~GenericErrorsSilenced() { xmlSetGenericErrorFunc(m_context, m_handler); }
    GenericErrorsSilenced(const GenericErrorsSilenced &) = delete;
    GenericErrorsSilenced &operator=(const GenericErrorsSilenced &) = delete;

private:
    xmlGenericErrorFunc m_handler;
    void *m_context;
};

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
    const GenericErrorsSilenced silenced;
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
    const GenericErrorsSilenced silenced;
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
    if (!document)
        qCDebug(lcSystem) << "parseData: not well-formed XML";
    return document;
}
