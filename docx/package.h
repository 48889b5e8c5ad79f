// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/zippackage.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace docx {

// The parts of an Open Packaging Conventions package held in memory, in archive order. Part
// names are written as ZIP item names (no leading slash) and compared case-insensitively, as the
// conventions compare them.
//
// A package may also be written as it is made: once startWriting() has been called, every part
// goes into a new file at once, except the few that are still to change, which are written last.
class Package {
public:
    static Package read(const std::filesystem::path& path);

    Package();
    Package(Package&&) noexcept;
    Package& operator=(Package&&) noexcept;
    ~Package();

    bool contains(std::string_view partName) const;
    // Throws when the package holds no such part (or has written it already); `path` names the
    // package in the message.
    const std::string& data(std::string_view partName) const;
    // Replaces the part of that name, or adds it at the end. While writing, a part that is not
    // held goes into the file at once; one written already cannot be replaced.
    void put(std::string_view partName, std::string data, Compression compression);
    // While writing: gives a held part the bytes that `stream` deflated, in place of any data put
    // for it; they are copied into the file where the part goes.
    void putDeflated(std::string_view partName, std::unique_ptr<DeflatedStream> stream);
    // Starts writing into a new file in `folder`, which is to be the target's: every part goes
    // there at once except those named in `held`, which stay in memory to be changed and are
    // written last, in that order. Throws Error when the file cannot be made.
    void startWriting(const std::filesystem::path& folder, std::vector<std::string> held);
    // "[Content_Types].xml" goes first, as Office itself writes it; the rest keep their order.
    // A package being written gets its held parts the first time, is finished, and is placed at
    // `path`, as often as asked; it lists "[Content_Types].xml" first as well. The file appears
    // complete or not at all.
    void write(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::vector<ZipEntry> parts_;
    // While writing: the file, and the names of the parts that went into it.
    std::unique_ptr<ZipWriter> writer_;
    std::unordered_set<std::string> written_; // in lower case
    std::vector<std::string> held_;
    std::vector<std::pair<std::string, std::unique_ptr<DeflatedStream>>> deflated_;
    bool finished_ = false;
};

inline constexpr std::string_view contentTypesPartName = "[Content_Types].xml";

// The relationships part that belongs to a part ("word/document.xml" ->
// "word/_rels/document.xml.rels"; "" for the package itself -> "_rels/.rels").
std::string relationshipsPartName(std::string_view sourcePartName);

// The part name that an internal relationship target of `sourcePartName` refers to.
std::string resolveTarget(std::string_view sourcePartName, std::string_view target);

} // namespace docx
