// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
// XML parsing and look-ups: a document that parses holds no reference to an
// internal entity, its text stays within the bound on entity expansion,
// XPath look-ups evaluate, and the per-kind child look-ups agree with each
// other.

#include <Quarvel/XMLManager.h>

#include "FuzzSupport.h"

#include <libxml/entities.h>

#include <algorithm>
#include <vector>

using namespace FuzzSupport;

namespace {

// Every node of the document, attributes and their text included, without
// recursion.
std::vector<xmlNode *> allNodes(xmlDoc *document)
{
    // Gathers nodes with an explicit stack, so a deeply nested document cannot overflow the call
    // stack. The order is depth-first, and siblings come out last first because they are pushed in
    // order and popped from the back. The document itself goes in first through a cast: in
    // libxml2, xmlDoc and xmlAttr begin with the same fields as xmlNode (type, name, children and
    // so on), so reading type and children through the cast works.
    std::vector<xmlNode *> nodes;
    std::vector<xmlNode *> pending{reinterpret_cast<xmlNode *>(document)};
    while (!pending.empty()) {
        xmlNode *node = pending.back();
        pending.pop_back();
        nodes.push_back(node);
        // In libxml2, an entity reference's children are the entity's own declared content, which
        // can be shared by several references. Skipping them keeps each node listed once and keeps
        // the walk out of the DTD.
        if (node->type == XML_ENTITY_REF_NODE || node->type == XML_DTD_NODE)
            continue; // their children are declarations
        // Only element nodes have a properties field, so it is read only after the type check.
        // Each attribute is then walked like a node, and its children are its value's text nodes.
        if (node->type == XML_ELEMENT_NODE) {
            for (xmlAttr *attribute = node->properties; attribute; attribute = attribute->next)
                pending.push_back(reinterpret_cast<xmlNode *>(attribute));
        }
        for (xmlNode *child = node->children; child; child = child->next)
            pending.push_back(child);
    }
    return nodes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const XMLDocument document = XMLManager::parseData(bytes(data, size));
    // Input the parser refuses has nothing to check.
    if (!document)
        return 0;
    const std::vector<xmlNode *> nodes = allNodes(document.get());
    for (xmlNode *node : nodes) {
        if (node->type != XML_ENTITY_REF_NODE)
            continue;
        // A reference left in the tree must be undeclared, external or predefined. A declared
        // internal general entity should already have been replaced by its text.
        const xmlEntity *entity = xmlGetDocEntity(document.get(), node->name);
        require(entity == nullptr || entity->etype != XML_INTERNAL_GENERAL_ENTITY,
                "internal entities are substituted");
    }
    // The content of the document node is all its text joined, with entities expanded. A null
    // result counts as length 0.
    xmlChar *text = xmlNodeGetContent(reinterpret_cast<xmlNode *>(document.get()));
    const qint64 length = text ? xmlStrlen(text) : 0;
    xmlFree(text);
    // The text may be at most the input size plus the larger of 1 MiB and ten times the input. For
    // a 1000-byte input that is 1000 + 1048576 = 1049576 characters; for 200000 bytes it is 200000
    // + 2000000 = 2200000.
    require(length <= qint64(size) + std::max<qint64>(1024 * 1024, 10 * qint64(size)),
            "entities expand the text within the bound");

    xmlNode *root = xmlDocGetRootElement(document.get());
    // The expressions exercise predicates on string values, text and attribute steps, the
    // namespace axis, a union, and last() with a reverse axis; each must give a node set.
    for (const char *expression : {"//*[contains(., 'x')]", "//text()", "//@*", "//node()",
                                   "//comment() | //processing-instruction()", "//*/namespace::*",
                                   "/*/*[last()]/preceding-sibling::*"}) {
        require(XMLManager::findNodes(root, QLatin1String(expression)).has_value(),
                "a node-set expression evaluates");
    }

    const XMLManager::NodeKind kinds[] = {XMLManager::ElementKind, XMLManager::TextKind,
                                          XMLManager::CommentKind, XMLManager::InvalidKind,
                                          XMLManager::ProcessingInstructionKind};
    // Only the first 64 nodes in walk order, and at most 8 children of each kind, are checked.
    // This keeps the per-kind look-ups, which are called once per index, from growing
    // quadratically on large inputs.
    const size_t checked = std::min<size_t>(nodes.size(), 64);
    for (size_t i = 0; i < checked; ++i) {
        for (XMLManager::NodeKind kind : kinds) {
            const qint32 count = XMLManager::numberOfChildren(nodes[i], kind);
            // Indices start at 0, so the index equal to the count is one past the last child of
            // that kind.
            require(XMLManager::child(nodes[i], count, kind) == nullptr,
                    "no child of a kind past its number");
            for (qint32 index = 0; index < std::min(count, 8); ++index) {
                require(XMLManager::kind(XMLManager::child(nodes[i], index, kind)) == kind,
                        "each child of a kind up to its number is of that kind");
            }
        }
    }
    return 0;
}
