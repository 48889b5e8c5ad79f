// SPDX-License-Identifier: GPL-3.0-or-later
#include "docx/package.h"

#include "docx/error.h"

#include <algorithm>

namespace docx {

namespace {

// Keeps a package's parts as a list in memory and writes them as a ZIP archive, either all at once
// or as they are made. After startWriting() the list keeps just the held parts; other parts go
// straight to the writer, leaving only their names behind. write() then adds the held parts,
// finishes the file once and places it. Part names are compared without regard to ASCII case
// throughout, and two free functions derive part names from relationships.
char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool samePartName(std::string_view a, std::string_view b)
{
    // Passing both ends makes names of different length unequal instead of reading past the
    // shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// Gives the key for `written_`, whose hash lookup needs one spelling per name; it folds the same
// letters as samePartName().
std::string lowerCase(std::string_view partName)
{
    std::string lower(partName);
    std::transform(lower.begin(), lower.end(), lower.begin(), asciiLower);
    return lower;
}

// A template so that const and non-const lists both work, each giving its own kind of iterator.
template <typename Parts> auto findPart(Parts& parts, std::string_view partName)
{
    return std::find_if(parts.begin(), parts.end(),
                        [&](const ZipEntry& part) { return samePartName(part.name, partName); });
}

// The trailing slash is kept so that a file name can be appended directly. The result is a view
// into the argument and must not outlive it.
std::string_view folderOf(std::string_view partName)
{
    const std::size_t slash = partName.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : partName.substr(0, slash + 1);
}

} // namespace

Package::Package() = default;
Package::Package(Package&&) noexcept = default;
Package& Package::operator=(Package&&) noexcept = default;
Package::~Package() = default;

Package Package::read(const std::filesystem::path& path)
{
    Package package;
    package.path_ = path;
    package.parts_ = readZipArchive(path);
    // Stable, so that the other parts keep their archive order.
    std::stable_partition(package.parts_.begin(), package.parts_.end(), [](const ZipEntry& part) {
        return samePartName(part.name, contentTypesPartName);
    });
    return package;
}

bool Package::contains(std::string_view partName) const
{
    // A part already written still counts, which keeps its name taken, though data() can no longer
    // return it.
    return findPart(parts_, partName) != parts_.end() || written_.contains(lowerCase(partName));
}

const std::string& Package::data(std::string_view partName) const
{
    const auto part = findPart(parts_, partName);
    if (part == parts_.end()) {
        throw Error(utf8Path(path_) + ": the package has no part " + std::string(partName), path_);
    }
    return part->data;
}

void Package::put(std::string_view partName, std::string data, Compression compression)
{
    // Replacing in place keeps the part's position. While writing, whatever is found here is a
    // held part.
    const auto part = findPart(parts_, partName);
    if (part != parts_.end()) {
        part->data = std::move(data);
        part->compression = compression;
        return;
    }
    // A held part may not exist yet, such as a relationships part the template lacked; it then
    // joins the list instead of going to the file.
    const bool held = std::any_of(held_.begin(), held_.end(), [&](const std::string& name) {
        return samePartName(name, partName);
    });
    if (writer_ && !held) {
        if (finished_ || contains(partName)) {
            throw Error(utf8Path(path_) + ": the part " + std::string(partName) +
                            " has been written already",
                        path_);
        }
        writer_->add(partName, data, compression);
        written_.insert(lowerCase(partName));
        return;
    }
    parts_.push_back({std::string(partName), std::move(data), compression});
}

void Package::putDeflated(std::string_view partName, std::unique_ptr<DeflatedStream> stream)
{
    const bool held = std::any_of(held_.begin(), held_.end(), [&](const std::string& name) {
        return samePartName(name, partName);
    });
    // Only a held name still has its place in the file open, and only until the file is finished.
    if (!writer_ || finished_ || !held) {
        throw Error(utf8Path(path_) + ": the part " + std::string(partName) +
                        " is not one held to be written last",
                    path_);
    }
    stream->finish();
    deflated_.emplace_back(std::string(partName), std::move(stream));
}

void Package::startWriting(const std::filesystem::path& folder, std::vector<std::string> held)
{
    // The writer comes first, so a file that cannot be made throws before any part has been moved.
    auto writer = std::make_unique<ZipWriter>(folder);
    std::vector<ZipEntry> kept;
    for (ZipEntry& part : parts_) {
        const bool isHeld = std::any_of(held.begin(), held.end(), [&](const std::string& name) {
            return samePartName(name, part.name);
        });
        if (isHeld) {
            kept.push_back(std::move(part));
        } else {
            writer->add(part.name, part.data, part.compression);
            written_.insert(lowerCase(part.name));
        }
    }
    // Assigning the held parts frees the data of all those just written.
    parts_ = std::move(kept);
    held_ = std::move(held);
    writer_ = std::move(writer);
}

void Package::write(const std::filesystem::path& path)
{
    if (!writer_) {
        writeZipArchive(path, parts_);
        return;
    }
    if (!finished_) {
        // Goes by the order of `held_`, not of the list.
        for (const std::string& name : held_) {
            const auto spooled =
                std::find_if(deflated_.begin(), deflated_.end(),
                             [&](const auto& stream) { return samePartName(stream.first, name); });
            // Deflated bytes win over data for the same part; a held name with neither is skipped.
            if (spooled != deflated_.end()) {
                writer_->add(spooled->first, *spooled->second);
                continue;
            }
            const auto part = findPart(parts_, name);
            if (part != parts_.end()) {
                writer_->add(part->name, part->data, part->compression);
            }
        }
        writer_->finish(contentTypesPartName);
        // Later calls skip straight to placing the finished file.
        finished_ = true;
    }
    writer_->placeAt(path);
}

std::string relationshipsPartName(std::string_view sourcePartName)
{
    const std::string_view folder = folderOf(sourcePartName);
    const std::string_view file = sourcePartName.substr(folder.size());
    return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

// A leading slash means the package root, otherwise the source's folder is put in front:
// "../media/a.png" from "word/document.xml" becomes "word/../media/a.png" and resolves to
// "media/a.png".
std::string resolveTarget(std::string_view sourcePartName, std::string_view target)
{
    std::string joined = target.starts_with('/')
                             ? std::string(target.substr(1))
                             : std::string(folderOf(sourcePartName)) + std::string(target);
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= joined.size()) {
        // For the last segment find() gives npos, which min() turns into the length; `start` then
        // passes the end and the loop stops.
        const std::size_t end = std::min(joined.find('/', start), joined.size());
        const std::string segment = joined.substr(start, end - start);
        if (segment == "..") {
            // A ".." above the root is ignored.
            if (!segments.empty()) {
                segments.pop_back();
            }
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string resolved;
    for (const std::string& segment : segments) {
        resolved += resolved.empty() ? segment : "/" + segment;
    }
    return resolved;
}

} // namespace docx
