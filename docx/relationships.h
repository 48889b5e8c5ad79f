// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/xmldocument.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace docx {

// One relationships part ("_rels/*.rels"): the links from its source part to other parts.
class Relationships {
public:
    explicit Relationships(XmlDocument xml);
    static Relationships empty();

    // Targets of the internal relationships of a type, as written (relative to the source).
    std::vector<std::string> targets(std::string_view type) const;
    std::optional<std::string> firstTarget(std::string_view type) const;
    // Adds an internal relationship and returns its new id.
    std::string add(std::string_view type, std::string_view target);

    const XmlDocument& xml() const { return xml_; }

private:
    XmlDocument xml_;
};

} // namespace docx
