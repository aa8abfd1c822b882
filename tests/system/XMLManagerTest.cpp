/*
 * These tests check XMLManager, the layer between the application and libxml2, through its
 * parsing, node-kind filtering, child counting and XPath functions. Each test parses text or a
 * data file into an XMLDocument handle, takes the root with xmlDocGetRootElement or passes the
 * document itself as a node, and then queries it with child, numberOfChildren, kind, findNodes,
 * evaluate or isValidExpression. The helpers turn nodes into names, text content, or the
 * serialised form xmllint prints, so that selections can be compared with libxml2's own
 * command-line tool. Further tests check that parsing never reads external entities or DTDs, never
 * opens a connection, and refuses documents whose entity expansion is too large. They also check
 * that failures give a null document or no value and print nothing to stderr.
 */
#include <Quarvel/XMLManager.h>

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <libxml/xmlsave.h>
#include <libxml/xpath.h>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

// The folder of test data files, taken from a build macro; every parseFile path is this string
// plus '/' and a file name.
const QString kData = QStringLiteral(QUARVEL_TEST_DATA);

XMLDocument parse(const char *text)
{
    // The QByteArray is built from a NUL-terminated string, so it holds the bytes up to the first
    // NUL.
    return XMLManager::parseData(QByteArray(text));
}

xmlNode *asNode(const XMLDocument &document)
{
    // libxml2's xmlDoc starts with the same fields as xmlNode (type, name, children and so on), so
    // the document can be handed to functions that take a node. That is how kind() reports
    // DocumentKind and child() reaches the DTD and the root element.
    return reinterpret_cast<xmlNode *>(document.get());
}

QByteArray name(const xmlNode *node)
{
    // A null node gives "(null)" instead of being dereferenced, so a failed lookup fails the
    // comparison rather than the whole test run.
    return node == nullptr ? QByteArray("(null)")
                           : QByteArray(reinterpret_cast<const char *>(node->name));
}

QByteArray content(xmlNode *node)
{
    // xmlNodeGetContent returns a newly allocated copy (for an element, all descendant text
    // joined), which is copied into the QByteArray before it is freed.
    xmlChar *text = xmlNodeGetContent(node);
    const QByteArray bytes(reinterpret_cast<const char *>(text));
    xmlFree(text);
    return bytes;
}

// The nodes as xmllint --xpath prints them: each serialised, then a line end.
QByteArray dump(xmlDoc *document, const QList<xmlNode *> &nodes)
{
    QByteArray bytes;
    for (xmlNode *node : nodes) {
        // With no encoder, the buffer keeps the serialised bytes in memory, and they are read out
        // before it is closed.
        xmlOutputBuffer *buffer = xmlAllocOutputBuffer(nullptr);
        // Level 0 and format 0 add no indentation. An attribute node serialises as a leading space
        // plus name="value", which is why the expected attribute output reads " t=\"Quarvel
        // Ltd!\"\n".
        xmlNodeDumpOutput(buffer, document, node, 0, 0, nullptr);
        xmlOutputBufferFlush(buffer);
        bytes.append(reinterpret_cast<const char *>(xmlOutputBufferGetContent(buffer)),
                     xmlOutputBufferGetSize(buffer));
        xmlOutputBufferClose(buffer);
        bytes.append('\n');
    }
    return bytes;
}

// One document holding one node of nearly every kind: a DTD with element, attribute, entity and
// notation declarations and a comment, and a root with a comment, two elements, text, a CDATA
// section, a processing instruction and an entity reference.
const char kMixedKinds[] = R"(<?xml version="1.0"?>
<!DOCTYPE r [
<!ELEMENT r ANY>
<!ATTLIST r id CDATA #IMPLIED>
<!ENTITY company "Quarvel">
<!NOTATION png SYSTEM "image/png">
<!-- in the DTD -->
]>
<r id="1"><!-- c --><a/>text<![CDATA[raw]]><?pi x?><b/>&company;</r>)";

} // namespace

TEST(XMLManager, ChildrenAreCountedAmongTheirKindOnly)
{
    // The children are, in order, a comment, element A, the text "between" and element B, so each
    // kind's index skips the nodes of other kinds.
    const XMLDocument document = parse("<e><!-- note --><A/>between<B/></e>");
    ASSERT_TRUE(document);
    xmlNode *element = xmlDocGetRootElement(document.get());

    // Index 1 among elements skips the text node and reaches B. Index 2 runs past the last
    // element, and a negative index or a kind that has no matching children gives null.
    EXPECT_EQ(name(XMLManager::child(element, 0, XMLManager::ElementKind)), "A");
    EXPECT_EQ(name(XMLManager::child(element, 1, XMLManager::ElementKind)), "B");
    EXPECT_EQ(XMLManager::child(element, 2, XMLManager::ElementKind), nullptr);
    EXPECT_EQ(XMLManager::child(element, -1, XMLManager::ElementKind), nullptr);
    EXPECT_EQ(XMLManager::child(element, 0, XMLManager::AttributeKind), nullptr);
    EXPECT_EQ(content(XMLManager::child(element, 0, XMLManager::TextKind)), "between");
    EXPECT_EQ(XMLManager::kind(XMLManager::child(element, 0, XMLManager::CommentKind)),
              XMLManager::CommentKind);

    // numberOfChildren filters the same list: two elements, one comment, and zero for a kind that
    // is absent.
    EXPECT_EQ(XMLManager::numberOfChildren(element, XMLManager::ElementKind), 2);
    EXPECT_EQ(XMLManager::numberOfChildren(element, XMLManager::CommentKind), 1);
    EXPECT_EQ(XMLManager::numberOfChildren(element, XMLManager::ProcessingInstructionKind), 0);

    // A leaf and a null parent both give the empty answer (null or 0) instead of failing.
    xmlNode *leaf = XMLManager::child(element, 0, XMLManager::ElementKind);
    EXPECT_EQ(XMLManager::numberOfChildren(leaf, XMLManager::ElementKind), 0);
    EXPECT_EQ(XMLManager::child(leaf, 0, XMLManager::ElementKind), nullptr);
    EXPECT_EQ(XMLManager::child(nullptr, 0, XMLManager::ElementKind), nullptr);
    EXPECT_EQ(XMLManager::numberOfChildren(nullptr, XMLManager::ElementKind), 0);
}

TEST(XMLManager, KindsOfEveryNodeTheTreeHolds)
{
    const XMLDocument document = parse(kMixedKinds);
    ASSERT_TRUE(document);
    xmlNode *root = xmlDocGetRootElement(document.get());
    // The internal subset sits in the document's own child list before the root element, so the
    // DTD is the document's first DTDKind child.
    xmlNode *dtd = XMLManager::child(asNode(document), 0, XMLManager::DTDKind);
    ASSERT_NE(dtd, nullptr);

    EXPECT_EQ(XMLManager::kind(asNode(document)), XMLManager::DocumentKind);
    EXPECT_EQ(XMLManager::kind(nullptr), XMLManager::InvalidKind);
    EXPECT_EQ(XMLManager::child(asNode(document), 0, XMLManager::ElementKind), root);

    struct Case
    {
        xmlNode *parent;
        XMLManager::NodeKind kind;
        qint32 count;
    };
    const QList<Case> cases = {
        {root, XMLManager::ElementKind, 2},
        {root, XMLManager::CommentKind, 1},
        // The CDATA section counts as text, and so does the substituted &company;
        {root, XMLManager::TextKind, 3},
        {root, XMLManager::ProcessingInstructionKind, 1},
        {root, XMLManager::InvalidKind, 0},
        {root, XMLManager::AttributeKind, 0},
        {dtd, XMLManager::ElementDeclarationKind, 1},
        {dtd, XMLManager::AttributeDeclarationKind, 1},
        {dtd, XMLManager::EntityDeclarationKind, 1},
        {dtd, XMLManager::CommentKind, 1},
        {asNode(document), XMLManager::DTDKind, 1},
        {asNode(document), XMLManager::ElementKind, 1},
    };
    // Each count covers one parent and one kind. Under the DTD, the declarations of each sort and
    // the comment are counted separately.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.kind)) + " under " + name(c.parent).toStdString());
        EXPECT_EQ(XMLManager::numberOfChildren(c.parent, c.kind), c.count);
    }

    // The path is relative to root, so "@id" selects the root's own attribute node.
    const auto id = XMLManager::findNodes(root, QStringLiteral("@id"));
    ASSERT_TRUE(id && id->size() == 1);
    EXPECT_EQ(XMLManager::kind(id->first()), XMLManager::AttributeKind);
    // Attributes are leaves, although libxml2 keeps their text as a child.
    EXPECT_EQ(XMLManager::numberOfChildren(id->first(), XMLManager::TextKind), 0);
}

TEST(XMLManager, FindNodesDistinguishesErrorsFromNoMatch)
{
    // An error gives no list at all, while a valid query with no match gives an empty one. The
    // failing inputs are a syntax error, an expression whose result is a number rather than nodes,
    // an unbound prefix, an unknown function, an empty expression and a null context.
    const XMLDocument document = XMLManager::parseFile(kData + QStringLiteral("/catalogue.xml"));
    ASSERT_TRUE(document);
    xmlNode *root = xmlDocGetRootElement(document.get());

    // Capturing stderr checks that libxml2's default error printing is silenced for every failing
    // call.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(XMLManager::findNodes(root, QStringLiteral("//template[")));
    EXPECT_FALSE(XMLManager::findNodes(root, QStringLiteral("count(//template)")));
    EXPECT_FALSE(XMLManager::findNodes(root, QStringLiteral("//undeclared:name")));
    EXPECT_FALSE(XMLManager::findNodes(root, QStringLiteral("frobnicate(//template)")));
    EXPECT_FALSE(XMLManager::findNodes(root, QStringLiteral("")));
    EXPECT_FALSE(XMLManager::findNodes(nullptr, QStringLiteral("//template")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); // nothing printed

    const auto none = XMLManager::findNodes(root, QStringLiteral("//invoice"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}

TEST(XMLManager, EvaluateGivesNumbersTextsAndTruthValues)
{
    const XMLDocument document = XMLManager::parseFile(kData + QStringLiteral("/catalogue.xml"));
    ASSERT_TRUE(document);
    xmlNode *root = xmlDocGetRootElement(document.get());
    struct Case
    {
        const char *expression;
        // A number comes back as double, a string as QString and a boolean as bool, while a
        // node-set or an error gives an invalid QVariant.
        QVariant value; // invalid: no value
    };
    const Case cases[] = {
        {"count(//template)", 4.0},
        {"count(template)", 0.0}, // the root is the context node
        {"string(category[2]/@name)", QStringLiteral("Spreadsheets")},
        {"string(//invoice)", QStringLiteral("")},
        {"count(//template) > 3", true},
        {"boolean(//invoice)", false},
        {"//template", QVariant()},             // nodes: findNodes() gives them
        {"//template[", QVariant()},            // not XPath
        {"frobnicate(//template)", QVariant()}, // an unknown function
        {"string(//undeclared:name)", QVariant()},
    };
    testing::internal::CaptureStderr();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        const QVariant value = XMLManager::evaluate(root, QLatin1String(c.expression));
        // The type is compared on its own, since QVariant equality could convert values and let,
        // say, an int 4 pass for the double 4.0.
        EXPECT_EQ(value.typeId(), c.value.typeId());
        EXPECT_EQ(value, c.value);
    }
    EXPECT_FALSE(XMLManager::evaluate(nullptr, QStringLiteral("1")).isValid());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); // nothing printed
}

TEST(XMLManager, IsValidExpressionLooksAtTheSyntaxOnly)
{
    testing::internal::CaptureStderr();
    // Only parsing is checked, so an unknown function, an unbound prefix and an unset variable all
    // pass here, even though evaluate() would fail on them.
    for (const char *valid : {"//template", "count(//a) div 2", "frobnicate(1)", "//undeclared:a",
                              "$variable", "/", "."})
        EXPECT_TRUE(XMLManager::isValidExpression(QLatin1String(valid))) << valid;
    for (const char *invalid : {"//template[", "count(//a", "'unfinished", "//", "1 +", "", "a b"})
        EXPECT_FALSE(XMLManager::isValidExpression(QLatin1String(invalid))) << invalid;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(XMLManager, FindNodesUsesTheNodeAsContext)
{
    const XMLDocument document = XMLManager::parseFile(kData + QStringLiteral("/catalogue.xml"));
    ASSERT_TRUE(document);
    xmlNode *root = xmlDocGetRootElement(document.get());

    // With root as the context node, "category" selects only the root's direct category children,
    // and the next query starts from the first of them.
    const auto categories = XMLManager::findNodes(root, QStringLiteral("category"));
    ASSERT_TRUE(categories);
    ASSERT_EQ(categories->size(), 3);
    const auto templates =
        XMLManager::findNodes(categories->at(0), QStringLiteral("template/name"));
    ASSERT_TRUE(templates);
    ASSERT_EQ(templates->size(), 2);
    EXPECT_EQ(content(templates->at(0)), "Offer to a New Customer");
    EXPECT_EQ(content(templates->at(1)), "Late Payment Reminder");
    // The nodes are the tree's own.
    EXPECT_EQ(templates->at(0)->parent->parent, categories->at(0));

    // A union comes in document order.
    const auto ordered = XMLManager::findNodes(root, QStringLiteral("//notes | //keywords"));
    // Four nodes come back, and the last is a notes element, because the result follows document
    // order rather than the order of the union's operands.
    ASSERT_TRUE(ordered);
    ASSERT_EQ(ordered->size(), 4);
    EXPECT_EQ(name(ordered->last()), "notes");
}

TEST(XMLManager, PrefixesInScopeResolveAndNamespaceNodesAreTheDeclarations)
{
    const XMLDocument feed = XMLManager::parseFile(kData + QStringLiteral("/feed.xml"));
    ASSERT_TRUE(feed);
    // The dc prefix resolves from the feed's own declaration, whereas an undeclared prefix gave an
    // error earlier.
    const auto creators = XMLManager::findNodes(asNode(feed), QStringLiteral("//dc:creator"));
    ASSERT_TRUE(creators);
    ASSERT_EQ(creators->size(), 2);
    EXPECT_EQ(content(creators->at(1)), "Template Studio");

    const XMLDocument drawing = XMLManager::parseFile(kData + QStringLiteral("/drawing.svg"));
    ASSERT_TRUE(drawing);
    xmlNode *svg = xmlDocGetRootElement(drawing.get());
    // The namespace axis of the svg root yields its two declared namespaces.
    const auto namespaces = XMLManager::findNodes(svg, QStringLiteral("namespace::*"));
    ASSERT_TRUE(namespaces);
    ASSERT_EQ(namespaces->size(), 2); // the implicit xml namespace is left out
    for (xmlNode *node : *namespaces) {
        EXPECT_EQ(XMLManager::kind(node), XMLManager::NamespaceKind);
        const auto *declaration = reinterpret_cast<xmlNs *>(node);
        bool inTree = false;
        // Each returned pointer must be identical to one of the element's own nsDef declarations,
        // so it lives as long as the document does.
        for (xmlNs *ns = svg->nsDef; ns != nullptr; ns = ns->next)
            inTree = inTree || ns == declaration;
        EXPECT_TRUE(inTree);
    }
    // A namespace declaration has no child list, and both functions give the empty answer for it.
    EXPECT_EQ(XMLManager::child(namespaces->first(), 0, XMLManager::ElementKind), nullptr);
    EXPECT_EQ(XMLManager::numberOfChildren(namespaces->first(), XMLManager::ElementKind), 0);
}

// The same selections as libxml2's own command-line tool makes.
TEST(XMLManager, FindNodesAgreesWithXmllint)
{
    // The expressions cover attributes, comments, processing instructions, text nodes,
    // namespace-qualified names, sibling axes and positional predicates over four data files.
    const QList<std::pair<const char *, const char *>> cases = {
        {"catalogue.xml", "//template/name"},
        {"catalogue.xml", "//template[@type='2']/@extension"},
        {"catalogue.xml", "//comment()"},
        {"catalogue.xml", "//processing-instruction()"},
        {"catalogue.xml", "/catalogue/category[last()]//notes/text()"},
        {"catalogue.xml", "//placeholder[. = '[YOUR NAME]']/../name"},
        {"catalogue.xml", "//category[@lang]/preceding-sibling::category[1]/@name"},
        {"catalogue.xml", "/*/node()"},
        {"catalogue.xml", "/node()"},
        {"catalogue.xml", "//invoice"},
        {"feed.xml", "//item[position() > 1]/title"},
        {"feed.xml", "//*[name() = 'dc:creator']"},
        {"feed.xml", "//item/description/text()"},
        {"feed.xml", "//@*"},
        {"drawing.svg", "//*[local-name() = 'rect']/@*"},
        {"drawing.svg", "//*[local-name() = 'stop'][2]"},
        {"drawing.svg", "//comment()/following-sibling::*[1]"},
        {"Info.plist", "//key[. = 'CFBundleShortVersionString']/following-sibling::string[1]"},
        {"Info.plist", "/plist/dict/key[starts-with(., 'CFBundle')]"},
    };
    for (const auto &[file, expression] : cases) {
        SCOPED_TRACE(std::string(file) + " " + expression);
        const QString path = kData + QLatin1Char('/') + QLatin1String(file);
        const XMLDocument document = XMLManager::parseFile(path);
        ASSERT_TRUE(document);
        const auto nodes = XMLManager::findNodes(asNode(document), QLatin1String(expression));
        ASSERT_TRUE(nodes);
        // xmllint is run on the same file, and an exitCode of -1 means it could not be started.
        const ProcessResult xmllint =
            run(QStringLiteral("xmllint"),
                {QStringLiteral("--xpath"), QLatin1String(expression), path});
        ASSERT_NE(xmllint.exitCode, -1) << "xmllint (libxml2-utils) is needed";
        // The serialised selection must match xmllint's standard output byte for byte. The second
        // check ties an empty selection to empty output.
        EXPECT_EQ(dump(document.get(), *nodes), xmllint.out);
        EXPECT_EQ(nodes->isEmpty(), xmllint.out.isEmpty());
    }
}

TEST(XMLManager, ParsingLoadsNoExternalEntityOrDtd)
{
    QTemporaryDir folder;
    const QString secret = folder.filePath(QStringLiteral("secret.txt"));
    ASSERT_TRUE(writeAll(secret, "TOP-SECRET"));
    // The external DTD declares an entity that points at the secret file, so each of the three
    // documents reaches the file in a different way: a general entity in the internal subset, an
    // external DTD subset, or a parameter entity that pulls in that DTD.
    const QString dtd = folder.filePath(QStringLiteral("external.dtd"));
    ASSERT_TRUE(writeAll(dtd, "<!ENTITY leak SYSTEM \"file://" + secret.toUtf8() + "\">"));

    const QList<QByteArray> documents = {
        "<!DOCTYPE r [<!ENTITY leak SYSTEM \"file://" + secret.toUtf8() + "\">]><r>&leak;</r>",
        "<!DOCTYPE r SYSTEM \"file://" + dtd.toUtf8() + "\"><r>&leak;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://" + dtd.toUtf8() + "\"> %p;]><r>&leak;</r>",
    };
    for (const QByteArray &text : documents) {
        SCOPED_TRACE(text.toStdString());
        const XMLDocument document = XMLManager::parseData(text);
        if (!document)
            continue; // refusing the document is safe too
        // If the document is accepted, its root text must not contain the file's contents.
        EXPECT_FALSE(content(xmlDocGetRootElement(document.get())).contains("TOP-SECRET"));
    }
}

TEST(XMLManager, ParsingTouchesNoNetwork)
{
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    // The address is zero-initialised, so the port is 0 and the kernel picks a free one, which
    // getsockname reads back to build the URL.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(server, 4), 0);
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr *>(&address), &length), 0);
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(ntohs(address.sin_port));

    // The document refers to the listening port three ways: an external DTD, an external entity
    // and an XInclude.
    const XMLDocument document = XMLManager::parseData(
        "<!DOCTYPE r SYSTEM \"" + url + "/r.dtd\" [<!ENTITY e SYSTEM \"" + url +
        "/e.xml\">]><r xmlns:xi=\"http://www.w3.org/2001/XInclude\">&e;"
        "<xi:include href=\"" +
        url + "/x.xml\"/></r>");
    // The document must still be accepted, so success cannot come from simply refusing it.
    EXPECT_TRUE(document);
    pollfd waiting{server, POLLIN, 0};
    // poll returns 0 only if no connection arrived on the listening socket within 200 ms.
    EXPECT_EQ(::poll(&waiting, 1, 200), 0) << "the parser connected to " << url.toStdString();
    ::close(server);
}

namespace {

// A document declaring one entity of `entityLength` characters and referring to
// it `references` times, in element content or spread over 100 attributes.
QByteArray entityBlowUp(qsizetype entityLength, int references, bool inAttributes)
{
    QByteArray text = "<!DOCTYPE r [<!ENTITY x \"" + QByteArray(entityLength, 'x') + "\">]><r>";
    if (inAttributes) {
        for (int attribute = 0; attribute < 100; ++attribute)
            text += "<e a=\"" + QByteArray("&x;").repeated(references / 100) + "\"/>";
    } else {
        // Each reference takes 4 bytes of text. For 20000 references that is 80000 bytes, and each
        // one expands to the full entity.
        text += QByteArray("&x;\n").repeated(references);
    }
    return text + "</r>";
}

QByteArray stringValue(xmlNode *node, const char *expression)
{
    // This uses libxml2 directly rather than XMLManager::evaluate, with the given node as context.
    // A failed evaluation gives "(no value)", which toInt() turns into 0.
    xmlXPathContext *context = xmlXPathNewContext(node->doc);
    context->node = node;
    xmlXPathObject *result =
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(expression), context);
    xmlChar *string = result ? xmlXPathCastToString(result) : nullptr;
    const QByteArray value(string ? reinterpret_cast<const char *>(string) : "(no value)");
    xmlFree(string);
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return value;
}

} // namespace

// Internal entities are substituted: their text and elements are part of the
// tree, as if written in place. External ones are never loaded.
TEST(XMLManager, InternalEntitiesAreSubstituted)
{
    struct Case
    {
        const char *document;
        const char *expression;
        QByteArray nodes; // as xmllint --xpath prints them
    };
    // co is plain text, ltd refers to co, b wraps ltd in an element, empty has no text, and ext is
    // external and points to a file that does not exist.
    const char dtd[] = "<!DOCTYPE r [<!ENTITY co \"Quarvel\"><!ENTITY ltd \"&co; Ltd\">"
                       "<!ENTITY b \"<b>&ltd;</b>\"><!ENTITY empty \"\">"
                       "<!ENTITY ext SYSTEM \"file:///nonexistent/ext.xml\">]>";
    // In "[&b;]" the substituted b element splits the text, so //text() yields "[", the "Quarvel
    // Ltd" inside b, and "]".
    const Case cases[] = {
        {"<r>a &co; b</r>", "//text()", "a Quarvel b\n"},
        {"<r>&ltd;<i/>&co;</r>", "/r/node()", "Quarvel Ltd\n<i/>\nQuarvel\n"},
        {"<r>[&b;]</r>", "//b", "<b>Quarvel Ltd</b>\n"},
        {"<r>[&b;]</r>", "//text()", "[\nQuarvel Ltd\n]\n"},
        {"<r>&b;&b;</r>", "//*[contains(., 'Ltd')]",
         "<r><b>Quarvel Ltd</b><b>Quarvel Ltd</b></r>\n"
         "<b>Quarvel Ltd</b>\n<b>Quarvel Ltd</b>\n"},
        {"<r t=\"&ltd;!\" u=\"&co;\"/>", "//@*", " t=\"Quarvel Ltd!\"\n u=\"Quarvel\"\n"},
        {"<r>x&empty;y</r>", "/r/node()", "xy\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.document);
        const XMLDocument document = XMLManager::parseData(QByteArray(dtd) + c.document);
        ASSERT_TRUE(document);
        const auto nodes = XMLManager::findNodes(asNode(document), QLatin1String(c.expression));
        ASSERT_TRUE(nodes);
        EXPECT_EQ(dump(document.get(), *nodes), c.nodes);
    }

    // An attribute's value is one text node, as if the entity had not been used.
    const XMLDocument attributes = XMLManager::parseData(QByteArray(dtd) + "<r t=\"&ltd;!\"/>");
    ASSERT_TRUE(attributes);
    const auto t = XMLManager::findNodes(asNode(attributes), QStringLiteral("//@t"));
    ASSERT_TRUE(t && t->size() == 1);
    // The attribute's children hold no entity reference nodes, only the single substituted text
    // node.
    const xmlNode *text = t->first()->children;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->type, XML_TEXT_NODE);
    EXPECT_EQ(text->next, nullptr);

    // An external entity stays an unexpanded reference.
    const XMLDocument external = XMLManager::parseData(QByteArray(dtd) + "<r>a&ext;b</r>");
    ASSERT_TRUE(external);
    xmlNode *root = xmlDocGetRootElement(external.get());
    // The unexpanded reference is counted under InvalidKind, and the content "ab" shows that it
    // adds no text.
    EXPECT_EQ(XMLManager::numberOfChildren(root, XMLManager::InvalidKind), 1);
    EXPECT_EQ(content(root), "ab");
}

// A few kilobytes that would expand to gigabytes: libxml2 keeps one reference
// node per use, which XPath expands again for every string value it computes.
TEST(XMLManager, DocumentsThatExpandBeyondBoundsAreRefused)
{
    const QByteArray blowUps[] = {
        entityBlowUp(64 * 1024, 20000, false), // 161 KiB, 1.3 GB of text
        entityBlowUp(64 * 1024, 15000, true),  // 112 KiB, 1 GB of attribute values
        entityBlowUp(1024 * 1024, 20, false),  // 1 MiB, 20 MiB of text
    };
    for (const QByteArray &text : blowUps) {
        SCOPED_TRACE(text.size());
        // Each of these documents is refused outright, so parseData gives a null document.
        EXPECT_FALSE(XMLManager::parseData(text));
    }

    // Nested: each level refers to the one below ten times.
    QByteArray nested = "<!DOCTYPE r [<!ENTITY l0 \"" + QByteArray(1000, 'x') + "\">";
    for (int level = 1; level <= 6; ++level)
        nested += "<!ENTITY l" + QByteArray::number(level) + " \"" +
                  ("&l" + QByteArray::number(level - 1) + ";").repeated(10) + "\">";
    EXPECT_FALSE(XMLManager::parseData(nested + "]><r>&l6;</r>"));

    // Ordinary use of entities stays within bounds: 400 KiB from a 1 KiB entity.
    const XMLDocument modest = XMLManager::parseData(entityBlowUp(1024, 400, false));
    ASSERT_TRUE(modest);
    xmlNode *root = xmlDocGetRootElement(modest.get());
    // Each reference expands to 1024 x characters, plus the newline written after it, which makes
    // 1025. 400 references give 410000 characters.
    EXPECT_EQ(stringValue(root, "string-length(.)").toInt(), 400 * 1025);
    // The substituted texts and the newlines between them merge into one text node.
    EXPECT_EQ(XMLManager::numberOfChildren(root, XMLManager::TextKind), 1);
}

TEST(XMLManager, ParsingFailuresAreNull)
{
    testing::internal::CaptureStderr();
    // A mismatched end tag, empty input, text that is not XML, a missing file and a directory each
    // give a null document, with nothing printed.
    EXPECT_FALSE(XMLManager::parseData("<r><a></r>"));
    EXPECT_FALSE(XMLManager::parseData(""));
    EXPECT_FALSE(XMLManager::parseData("not xml"));
    EXPECT_FALSE(XMLManager::parseFile(QStringLiteral("/nonexistent/file.xml")));
    EXPECT_FALSE(XMLManager::parseFile(QDir::tempPath()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
