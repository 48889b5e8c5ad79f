// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/contenttypes.h"
#include "docx/package.h"
#include "docx/partstream.h"
#include "docx/relationships.h"
#include "docx/xmldocument.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace docx::detail {

// The parts of a document being written that go into the package as they are made: the main
// part's body and the main part's relationships.
struct WrittenParts {
    explicit WrittenParts(const std::filesystem::path& folder)
        : main(folder)
        , relationships(folder)
    {
    }

    PartStream main;
    PartStream relationships;
    bool finished = false;
};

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
    std::unique_ptr<WrittenParts> written; // while the document is being written

    static DocumentParts read(const std::filesystem::path& path);

    XmlElement body() const;
    // In a document being written: the body's blocks before `stop` (all of them when there is
    // none) and the relationships added so far go out of memory into their streams.
    void writeOutBefore(std::optional<XmlElement> stop);
    // "<file>: <part>", the start of every message about the content of a part.
    std::string where(std::string_view partName) const;
    std::string where() const { return where(mainPartName); }
};

} // namespace docx::detail
