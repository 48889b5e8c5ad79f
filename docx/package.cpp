#include "docx/package.h"

#include "docx/error.h"

#include <algorithm>

namespace docx {

namespace {

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool samePartName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

template <typename Parts> auto findPart(Parts& parts, std::string_view partName)
{
    return std::find_if(parts.begin(), parts.end(),
                        [&](const ZipEntry& part) { return samePartName(part.name, partName); });
}

std::string_view folderOf(std::string_view partName)
{
    const std::size_t slash = partName.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : partName.substr(0, slash + 1);
}

} // namespace

Package Package::read(const std::filesystem::path& path)
{
    Package package;
    package.path_ = path;
    package.parts_ = readZipArchive(path);
    std::stable_partition(package.parts_.begin(), package.parts_.end(), [](const ZipEntry& part) {
        return samePartName(part.name, contentTypesPartName);
    });
    return package;
}

bool Package::contains(std::string_view partName) const
{
    return findPart(parts_, partName) != parts_.end();
}

const std::string& Package::data(std::string_view partName) const
{
    const auto part = findPart(parts_, partName);
    if (part == parts_.end()) {
        throw Error(utf8Path(path_) + ": the package has no part " + std::string(partName));
    }
    return part->data;
}

void Package::put(std::string_view partName, std::string data, Compression compression)
{
    const auto part = findPart(parts_, partName);
    if (part != parts_.end()) {
        part->data = std::move(data);
        part->compression = compression;
        return;
    }
    parts_.push_back({std::string(partName), std::move(data), compression});
}

void Package::write(const std::filesystem::path& path) const
{
    writeZipArchive(path, parts_);
}

std::string relationshipsPartName(std::string_view sourcePartName)
{
    const std::string_view folder = folderOf(sourcePartName);
    const std::string_view file = sourcePartName.substr(folder.size());
    return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

std::string resolveTarget(std::string_view sourcePartName, std::string_view target)
{
    std::string joined = target.starts_with('/')
                             ? std::string(target.substr(1))
                             : std::string(folderOf(sourcePartName)) + std::string(target);
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= joined.size()) {
        const std::size_t end = std::min(joined.find('/', start), joined.size());
        const std::string segment = joined.substr(start, end - start);
        if (segment == "..") {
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
