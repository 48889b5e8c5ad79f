// SPDX-License-Identifier: GPL-3.0-or-later
#include "docx/relationships.h"

#include "docx/namespaces.h"

namespace docx {

// Holds a relationships tree together with the set of its ids and their count. The constructor
// fills both from the tree and add() extends all three together, so ids stay unique even after
// elements have been taken out of the tree. The lookups walk the tree alone.
Relationships::Relationships(XmlDocument xml)
    : xml_(std::move(xml))
{
    for (const XmlElement& relationship : xml_.root().children(ns::relationships, "Relationship")) {
        ids_.insert(relationship.attribute(ns::none, "Id").value_or(""));
        ++count_;
    }
}

Relationships Relationships::empty()
{
    return Relationships(XmlDocument::create(ns::relationships, "Relationships"));
}

std::vector<std::string> Relationships::targets(std::string_view type) const
{
    std::vector<std::string> found;
    for (const XmlElement& relationship : xml_.root().children(ns::relationships, "Relationship")) {
        // A missing TargetMode means internal, the packaging format's default. External targets
        // are left out, as they name no part of the package.
        if (relationship.attribute(ns::none, "Type") == type &&
            relationship.attribute(ns::none, "TargetMode").value_or("Internal") == "Internal") {
            found.push_back(relationship.attribute(ns::none, "Target").value_or(""));
        }
    }
    return found;
}

std::optional<std::string> Relationships::firstTarget(std::string_view type) const
{
    std::vector<std::string> found = targets(type);
    if (found.empty()) {
        return std::nullopt;
    }
    return found.front();
}

std::string Relationships::add(std::string_view type, std::string_view target)
{
    std::string id;
    // Starting after the count usually hits a free id at once. With rId1 and rId3 present the
    // count is 2, so rId3 is tried, found taken, and rId4 is used.
    for (std::size_t n = count_ + 1; id.empty(); ++n) {
        std::string candidate = "rId" + std::to_string(n);
        if (!ids_.contains(candidate)) {
            id = std::move(candidate);
        }
    }
    XmlElement relationship = xml_.root().appendChild(ns::relationships, "Relationship");
    relationship.setAttribute(ns::none, "Id", id);
    relationship.setAttribute(ns::none, "Type", type);
    relationship.setAttribute(ns::none, "Target", target);
    ids_.insert(id);
    ++count_;
    return id;
}

} // namespace docx
