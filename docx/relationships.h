// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/xmldocument.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace docx {

// One relationships part ("_rels/*.rels"): the links from its source part to other parts.
class Relationships {
public:
    explicit Relationships(XmlDocument xml);
    static Relationships empty();

    // Targets of the internal relationships of a type, as written (relative to the source), among
    // those still in the tree: a part written out as it is made has let go of the others.
    std::vector<std::string> targets(std::string_view type) const;
    std::optional<std::string> firstTarget(std::string_view type) const;
    // Adds an internal relationship and returns its new id.
    std::string add(std::string_view type, std::string_view target);

    const XmlDocument& xml() const { return xml_; }
    XmlDocument& xml() { return xml_; }

private:
    XmlDocument xml_;
    // Every relationship's id, and how many there are, including those written out already.
    std::unordered_set<std::string> ids_;
    std::size_t count_ = 0;
};

} // namespace docx
