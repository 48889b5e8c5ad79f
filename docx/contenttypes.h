// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/xmldocument.h"

#include <optional>
#include <string>
#include <string_view>

namespace docx {

// The package's "[Content_Types].xml": which content type each part has.
class ContentTypes {
public:
    explicit ContentTypes(XmlDocument xml);

    // The type of a part (a ZIP item name): its Override, else the Default of its extension.
    std::optional<std::string> typeOf(std::string_view partName) const;
    // Gives the part that type: nothing to do when it has it already; a Default for the
    // extension when none exists, as Word registers media; an Override otherwise.
    void assign(std::string_view partName, std::string_view contentType);

    const XmlDocument& xml() const { return xml_; }

private:
    XmlDocument xml_;
};

} // namespace docx
