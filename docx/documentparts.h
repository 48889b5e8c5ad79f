// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/contenttypes.h"
#include "docx/package.h"
#include "docx/relationships.h"
#include "docx/xmldocument.h"

#include <filesystem>
#include <optional>
#include <string>

namespace docx::detail {

// Everything an open document consists of: the package with its raw parts and the parsed XML
// parts that this layer reads or changes. The element handles point into it; it stays at one
// address for the life of its Document.
struct DocumentParts {
    Package package;
    ContentTypes contentTypes;
    std::string mainPartName;
    XmlDocument main;
    Relationships mainRelationships;
    std::string stylesPartName;
    std::optional<XmlDocument> styles;
    long long nextDrawingId = 1;
    int nextImageNumber = 1;

    static DocumentParts read(const std::filesystem::path& path);

    XmlElement body() const;
    // "<file>: <part>", the start of every message about the content of a part.
    std::string where(std::string_view partName) const;
    std::string where() const { return where(mainPartName); }
};

} // namespace docx::detail
