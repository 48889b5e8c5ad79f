#pragma once

#include "docx/zippackage.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace docx {

// The parts of an Open Packaging Conventions package held in memory, in archive order. Part
// names are written as ZIP item names (no leading slash) and compared case-insensitively, as the
// conventions compare them.
class Package {
public:
    static Package read(const std::filesystem::path& path);

    bool contains(std::string_view partName) const;
    // Throws when the package has no such part; `path` names the package in the message.
    const std::string& data(std::string_view partName) const;
    // Replaces the part of that name, or adds it at the end.
    void put(std::string_view partName, std::string data, Compression compression);
    // "[Content_Types].xml" goes first, as Office itself writes it; the rest keep their order.
    void write(const std::filesystem::path& path) const;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::vector<ZipEntry> parts_;
};

inline constexpr std::string_view contentTypesPartName = "[Content_Types].xml";

// The relationships part that belongs to a part ("word/document.xml" ->
// "word/_rels/document.xml.rels"; "" for the package itself -> "_rels/.rels").
std::string relationshipsPartName(std::string_view sourcePartName);

// The part name that an internal relationship target of `sourcePartName` refers to.
std::string resolveTarget(std::string_view sourcePartName, std::string_view target);

} // namespace docx
