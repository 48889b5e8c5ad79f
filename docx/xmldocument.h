// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace docx {

// A namespace as the document layer names it: the prefix it prefers when it has to declare the
// namespace itself, and the URI that identifies it. An empty URI means "no namespace".
struct Namespace {
    std::string_view prefix;
    std::string_view uri;
};

// A view of one element of an XmlDocument; valid as long as the element stays in its document.
// Text and attribute values are UTF-8; characters that XML 1.0 cannot hold (control characters,
// unpaired surrogates, malformed UTF-8) are left out before they reach the tree, and the escaping
// of markup characters is the serializer's job.
class XmlElement {
public:
    explicit XmlElement(_xmlNode* node)
        : node_(node)
    {
    }

    bool is(const Namespace& ns, std::string_view localName) const;
    bool inNamespace(const Namespace& ns) const;
    std::string localName() const;

    std::optional<std::string> attribute(const Namespace& ns, std::string_view name) const;
    void setAttribute(const Namespace& ns, std::string_view name, std::string_view value);
    void removeAttribute(const Namespace& ns, std::string_view name);

    std::vector<XmlElement> children() const;
    std::vector<XmlElement> children(const Namespace& ns, std::string_view localName) const;
    std::optional<XmlElement> firstChild(const Namespace& ns, std::string_view localName) const;
    std::vector<XmlElement> descendants(const Namespace& ns, std::string_view localName) const;

    // New empty elements placed relative to this one. A namespace not yet in scope is declared
    // on the document's root element.
    XmlElement appendChild(const Namespace& ns, std::string_view localName);
    XmlElement prependChild(const Namespace& ns, std::string_view localName);
    XmlElement insertSiblingBefore(const Namespace& ns, std::string_view localName);
    XmlElement insertSiblingAfter(const Namespace& ns, std::string_view localName);

    void appendText(std::string_view text);

    // Comments placed relative to this element; their handles remove them again.
    XmlElement prependComment(std::string_view text);
    XmlElement appendComment(std::string_view text);
    XmlElement insertCommentBefore(std::string_view text);

    // Removes every child node (elements, text, comments), except `keep` when it is a child.
    void removeChildrenExcept(std::optional<XmlElement> keep);
    // Removes every child node before `stop`, or every one when there is none.
    void removeChildrenBefore(std::optional<XmlElement> stop);
    // Takes the element and everything in it out of its document; the handle is spent.
    void remove();

private:
    XmlElement newElement(const Namespace& ns, std::string_view localName) const;

    _xmlNode* node_;
};

// One parsed XML part, owning its libxml2 tree.
class XmlDocument {
public:
    // `name` is only used in error messages (a part name, or a path).
    static XmlDocument parse(std::string_view bytes, std::string_view name);
    static XmlDocument create(const Namespace& ns, std::string_view rootName);

    XmlElement root() const;
    // UTF-8 with an XML declaration that says standalone="yes", as Office writes its parts.
    std::string serialize() const;

private:
    struct Free {
        void operator()(_xmlDoc* doc) const noexcept;
    };

    explicit XmlDocument(_xmlDoc* doc);

    std::unique_ptr<_xmlDoc, Free> doc_;
};

} // namespace docx
