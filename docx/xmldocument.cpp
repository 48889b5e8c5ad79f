// SPDX-License-Identifier: GPL-3.0-or-later
#include "docx/xmldocument.h"

#include "docx/error.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>

namespace docx {

namespace {

// Wraps a libxml2 tree in two kinds of handle: XmlDocument owns the tree and frees it, while
// XmlElement is a plain node pointer that owns nothing. Parsing or creating gives a document, its
// root gives the first element, and further elements are reached or added from there. Changes go
// straight into the shared tree, so copies of a handle see them, and freeing a node leaves other
// handles on it dangling. Text, comments and attribute values pass through xmlSafe on their way
// in. New elements and attributes take their namespace from namespaceInScope, which may add a
// declaration to the root.
struct FreeXmlChars {
    void operator()(xmlChar* chars) const noexcept { xmlFree(chars); }
};
using XmlChars = std::unique_ptr<xmlChar, FreeXmlChars>;

struct FreeParserContext {
    void operator()(xmlParserCtxt* context) const noexcept { xmlFreeParserCtxt(context); }
};

// Guards a node that is not linked into a tree yet; once linked, it is freed with its document.
struct FreeNode {
    void operator()(xmlNode* node) const noexcept { xmlFreeNode(node); }
};

// The pointer borrows from `text`, so the string must outlive its use. libxml2 expects a
// terminating zero, which a string_view does not promise; hence the std::string copies made by the
// callers.
const xmlChar* chars(const std::string& text)
{
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

std::string toString(const xmlChar* text)
{
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// The ranges of XML 1.0's Char production: they leave out most control characters, the surrogates
// D800 to DFFF, and FFFE and FFFF.
bool allowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Keeps the well-formed UTF-8 sequences of characters that XML 1.0 can hold; control characters
// from file names or typed patterns would otherwise make the whole part unreadable.
std::string xmlSafe(std::string_view text)
{
    // Indexed by sequence length: the smallest character that needs that many bytes. A smaller one
    // is an overlong form, such as C0 80, which decodes to 0 although two bytes must give at least
    // 0x80.
    static constexpr char32_t smallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    std::string safe;
    safe.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t c = 0;
        // The lead byte gives the length and the top bits, and each following byte adds six more.
        // E2 82 AC starts with 2, becomes 0x82 and then 0x20AC, which is at least 0x800 and so is
        // kept.
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            c = lead & 0x07;
        }
        // The length is still 0 for a stray continuation byte or a lead byte of F8 and above. A
        // sequence cut off by the end of the text fails here too, before its missing bytes are
        // read.
        bool wellFormed = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; wellFormed && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            wellFormed = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!wellFormed) {
            // Only one byte is skipped, so that a good character right after a broken lead byte
            // survives: C3 41 loses C3 and keeps the letter A.
            ++i;
            continue;
        }
        const bool shortest = c >= smallestOfLength[length];
        // A complete sequence that is overlong or not allowed in XML is dropped whole.
        if (shortest && allowedInXml(c)) {
            safe.append(text.substr(i, length));
        }
        i += length;
    }
    return safe;
}

// Compares the URI and not the prefix, so a document may bind any prefix to the namespace. An
// empty URI matches only nodes that have no namespace at all.
bool nodeInNamespace(const xmlNode* node, const Namespace& ns)
{
    if (ns.uri.empty()) {
        return node->ns == nullptr;
    }
    return node->ns != nullptr && toString(node->ns->href) == ns.uri;
}

// The namespace as declared in scope at `context`, declared on the root element when it is not
// yet, under its preferred prefix unless the root already uses that prefix for something else.
xmlNs* namespaceInScope(xmlNode* context, const Namespace& ns)
{
    if (ns.uri.empty()) {
        return nullptr;
    }
    const std::string uri(ns.uri);
    if (xmlNs* found = xmlSearchNsByHref(context->doc, context, chars(uri))) {
        return found;
    }
    xmlNode* root = xmlDocGetRootElement(context->doc);
    const std::string preferred(ns.prefix.empty() ? "ns" : ns.prefix);
    std::string prefix(ns.prefix);
    // Tries the preferred prefix first and then numbers it: "w" is followed by "w1" and "w2". An
    // empty prefix asks for the default namespace; if the root already has one, "ns1" comes next.
    for (int n = 1; xmlSearchNs(context->doc, root, prefix.empty() ? nullptr : chars(prefix));
         ++n) {
        prefix = preferred + std::to_string(n);
    }
    // Declared on the root and not at `context`, so that later searches from elsewhere in the tree
    // can find it instead of declaring it again.
    xmlNs* declared = xmlNewNs(root, chars(uri), prefix.empty() ? nullptr : chars(prefix));
    if (declared == nullptr) {
        throw Error("cannot declare the XML namespace " + uri);
    }
    return declared;
}

// A null `ns` selects all child elements, and `localName` is then ignored. The result is a
// separate vector, so callers can add siblings while they loop over it.
std::vector<XmlElement> childElements(xmlNode* parent, const Namespace* ns,
                                      std::string_view localName)
{
    std::vector<XmlElement> found;
    for (xmlNode* child = parent->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) {
            continue;
        }
        XmlElement element(child);
        if (ns == nullptr || element.is(*ns, localName)) {
            found.push_back(element);
        }
    }
    return found;
}

void collectDescendants(xmlNode* parent, const Namespace& ns, std::string_view localName,
                        std::vector<XmlElement>& found)
{
    for (xmlNode* child = parent->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) {
            continue;
        }
        XmlElement element(child);
        if (element.is(ns, localName)) {
            found.push_back(element);
        }
        // Goes into matching elements as well, so nested matches are found. Each element is added
        // before its descendants, which gives document order.
        collectDescendants(child, ns, localName, found);
    }
}

} // namespace

bool XmlElement::is(const Namespace& ns, std::string_view localName) const
{
    return toString(node_->name) == localName && nodeInNamespace(node_, ns);
}

bool XmlElement::inNamespace(const Namespace& ns) const
{
    return nodeInNamespace(node_, ns);
}

std::string XmlElement::localName() const
{
    return toString(node_->name);
}

std::optional<std::string> XmlElement::attribute(const Namespace& ns, std::string_view name) const
{
    const std::string attributeName(name);
    const std::string uri(ns.uri);
    // Without a URI only an unprefixed attribute matches, not one of the same name in some
    // namespace. libxml2 returns a copy that the caller must free, which XmlChars does.
    XmlChars value(ns.uri.empty() ? xmlGetNoNsProp(node_, chars(attributeName))
                                  : xmlGetNsProp(node_, chars(attributeName), chars(uri)));
    // A missing attribute gives nullopt, while one that is present but empty gives an empty
    // string.
    if (!value) {
        return std::nullopt;
    }
    return toString(value.get());
}

void XmlElement::setAttribute(const Namespace& ns, std::string_view name, std::string_view value)
{
    const std::string attributeName(name);
    const std::string safeValue = xmlSafe(value);
    // xmlSetNsProp replaces the value of an attribute with the same name and namespace, so
    // repeated calls leave a single attribute.
    if (xmlSetNsProp(node_, namespaceInScope(node_, ns), chars(attributeName), chars(safeValue)) ==
        nullptr) {
        throw Error("cannot set the XML attribute " + attributeName);
    }
}

void XmlElement::removeAttribute(const Namespace& ns, std::string_view name)
{
    const std::string attributeName(name);
    const std::string uri(ns.uri);
    xmlAttr* attribute =
        xmlHasNsProp(node_, chars(attributeName), ns.uri.empty() ? nullptr : chars(uri));
    // xmlHasNsProp can also return a default declared in a DTD, which is not an attribute of this
    // node and must not be removed as one.
    if (attribute != nullptr && attribute->type == XML_ATTRIBUTE_NODE) {
        xmlRemoveProp(attribute);
    }
}

std::vector<XmlElement> XmlElement::children() const
{
    return childElements(node_, nullptr, {});
}

std::vector<XmlElement> XmlElement::children(const Namespace& ns, std::string_view localName) const
{
    return childElements(node_, &ns, localName);
}

std::optional<XmlElement> XmlElement::firstChild(const Namespace& ns,
                                                 std::string_view localName) const
{
    for (xmlNode* child = node_->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && XmlElement(child).is(ns, localName)) {
            return XmlElement(child);
        }
    }
    return std::nullopt;
}

std::vector<XmlElement> XmlElement::descendants(const Namespace& ns,
                                                std::string_view localName) const
{
    std::vector<XmlElement> found;
    collectDescendants(node_, ns, localName, found);
    return found;
}

// The new node belongs to no parent yet, and XmlElement does not free it, so each caller links it
// into the tree straight away.
XmlElement XmlElement::newElement(const Namespace& ns, std::string_view localName) const
{
    const std::string name(localName);
    xmlNode* node = xmlNewDocNode(node_->doc, nullptr, chars(name), nullptr);
    if (node == nullptr) {
        throw Error("cannot create the XML element " + name);
    }
    // Frees the node if namespaceInScope throws; ownership is given up only once the namespace is
    // set.
    std::unique_ptr<xmlNode, FreeNode> owned(node);
    // The namespace is looked up from this element, because the new node has no ancestors to
    // search yet.
    xmlSetNs(node, namespaceInScope(node_, ns));
    return XmlElement(owned.release());
}

XmlElement XmlElement::appendChild(const Namespace& ns, std::string_view localName)
{
    XmlElement child = newElement(ns, localName);
    xmlAddChild(node_, child.node_);
    return child;
}

XmlElement XmlElement::prependChild(const Namespace& ns, std::string_view localName)
{
    // xmlAddPrevSibling needs a node to stand before, so an element without children takes the
    // append path. The first child may be text or a comment; the new element goes before that too.
    if (node_->children == nullptr) {
        return appendChild(ns, localName);
    }
    XmlElement child = newElement(ns, localName);
    xmlAddPrevSibling(node_->children, child.node_);
    return child;
}

XmlElement XmlElement::insertSiblingBefore(const Namespace& ns, std::string_view localName)
{
    XmlElement sibling = newElement(ns, localName);
    xmlAddPrevSibling(node_, sibling.node_);
    return sibling;
}

XmlElement XmlElement::insertSiblingAfter(const Namespace& ns, std::string_view localName)
{
    XmlElement sibling = newElement(ns, localName);
    xmlAddNextSibling(node_, sibling.node_);
    return sibling;
}

void XmlElement::appendText(std::string_view text)
{
    const std::string safeText = xmlSafe(text);
    // libxml2 takes the length as an int, so it is checked before the cast below could cut it
    // short.
    if (safeText.size() > static_cast<std::size_t>(INT_MAX)) {
        throw Error("text too long for an XML node");
    }
    xmlNode* node =
        xmlNewDocTextLen(node_->doc, chars(safeText), static_cast<int>(safeText.size()));
    if (node == nullptr) {
        throw Error("cannot create an XML text node");
    }
    // xmlAddChild merges the text into a preceding text node and frees it then.
    xmlAddChild(node_, node);
}

namespace {

// Returns an unlinked node that the caller must place in the tree at once.
xmlNode* newComment(xmlNode* context, std::string_view text)
{
    const std::string safeText = xmlSafe(text);
    xmlNode* comment = xmlNewDocComment(context->doc, chars(safeText));
    if (comment == nullptr) {
        throw Error("cannot create an XML comment");
    }
    return comment;
}

} // namespace

XmlElement XmlElement::prependComment(std::string_view text)
{
    if (node_->children == nullptr) {
        return appendComment(text);
    }
    xmlNode* comment = newComment(node_, text);
    xmlAddPrevSibling(node_->children, comment);
    // The handle wraps a comment node, not an element. children(), firstChild() and descendants()
    // skip such nodes, but remove() works on them.
    return XmlElement(comment);
}

XmlElement XmlElement::appendComment(std::string_view text)
{
    xmlNode* comment = newComment(node_, text);
    xmlAddChild(node_, comment);
    return XmlElement(comment);
}

XmlElement XmlElement::insertCommentBefore(std::string_view text)
{
    xmlNode* comment = newComment(node_, text);
    xmlAddPrevSibling(node_, comment);
    return XmlElement(comment);
}

// If `stop` is not a direct child of this element it is never met, and all the children go.
// Handles to removed nodes must not be used afterwards.
void XmlElement::removeChildrenBefore(std::optional<XmlElement> stop)
{
    xmlNode* child = node_->children;
    while (child != nullptr && (!stop || child != stop->node_)) {
        // Read before the node is freed, since its links are gone after that.
        xmlNode* next = child->next;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
        child = next;
    }
}

void XmlElement::removeChildrenExcept(std::optional<XmlElement> keep)
{
    xmlNode* child = node_->children;
    while (child != nullptr) {
        xmlNode* next = child->next;
        // Compares node pointers, so `keep` has to be a handle to the child itself and not to
        // something inside it.
        if (!keep || child != keep->node_) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        }
        child = next;
    }
}

void XmlElement::remove()
{
    // xmlFreeNode does not detach the node, so it has to be unlinked first or its parent and
    // siblings would still point to it.
    xmlUnlinkNode(node_);
    xmlFreeNode(node_);
    // Clears only this handle; copies of it still hold the old pointer.
    node_ = nullptr;
}

void XmlDocument::Free::operator()(_xmlDoc* doc) const noexcept
{
    xmlFreeDoc(doc);
}

XmlDocument::XmlDocument(_xmlDoc* doc)
    : doc_(doc)
{
    // Set for parsed documents as well, whatever their own declaration said.
    doc_->standalone = 1;
}

XmlDocument XmlDocument::parse(std::string_view bytes, std::string_view name)
{
    const std::string where(name);
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        throw Error(where + ": too large for the XML parser");
    }
    xmlInitParser();
    std::unique_ptr<xmlParserCtxt, FreeParserContext> context(xmlNewParserCtxt());
    if (!context) {
        throw Error(where + ": cannot create an XML parser");
    }
    // NONET keeps the parser from fetching anything over the network. The other two flags stop
    // libxml2 from printing messages; the error is read from the context below instead.
    xmlDoc* doc = xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()),
                                    where.c_str(), nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    std::unique_ptr<xmlDoc, Free> owned(doc);
    if (!owned || xmlDocGetRootElement(doc) == nullptr) {
        // The message belongs to the parser context, so it is copied while `context` is alive.
        // libxml2 ends its messages with a newline, which is trimmed before the text goes into the
        // exception.
        const xmlError* error = xmlCtxtGetLastError(context.get());
        std::string reason = error && error->message ? error->message : "no root element";
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) {
            reason.pop_back();
        }
        throw Error(where + ": " + reason);
    }
    return XmlDocument(owned.release());
}

XmlDocument XmlDocument::create(const Namespace& ns, std::string_view rootName)
{
    const std::string name(rootName);
    xmlDoc* doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (doc == nullptr) {
        throw Error("cannot create an XML document for " + name);
    }
    // Takes ownership before the root is made, so that the throw below frees the document.
    XmlDocument created(doc);
    xmlNode* root = xmlNewDocNode(created.doc_.get(), nullptr, chars(name), nullptr);
    if (root == nullptr) {
        throw Error("cannot create the XML element " + name);
    }
    xmlDocSetRootElement(created.doc_.get(), root);
    const std::string uri(ns.uri);
    const std::string prefix(ns.prefix);
    // Declares the namespace on the root, where namespaceInScope finds it for later elements. An
    // empty prefix makes it the default namespace.
    xmlSetNs(root, xmlNewNs(root, chars(uri), prefix.empty() ? nullptr : chars(prefix)));
    return created;
}

XmlElement XmlDocument::root() const
{
    return XmlElement(xmlDocGetRootElement(doc_.get()));
}

std::string XmlDocument::serialize() const
{
    xmlChar* memory = nullptr;
    int size = 0;
    // The final 0 turns off indentation, since added whitespace would become part of the content.
    // libxml2 allocates the buffer, and `owned` frees it even if building the string throws.
    xmlDocDumpFormatMemoryEnc(doc_.get(), &memory, &size, "UTF-8", 0);
    XmlChars owned(memory);
    if (!owned) {
        throw Error("cannot serialize an XML document");
    }
    return std::string(reinterpret_cast<const char*>(owned.get()), static_cast<std::size_t>(size));
}

} // namespace docx
