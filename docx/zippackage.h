#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace docx {

enum class Compression { Store, Deflate };

struct ZipEntry {
    std::string name;
    std::string data;
    Compression compression = Compression::Deflate;
};

// Every file entry of a ZIP archive, in archive order; folder entries are left out.
std::vector<ZipEntry> readZipArchive(const std::filesystem::path& path);

// Writes the entries in the given order with fixed entry dates, so that the same entries always
// give the same bytes. The archive is written to a temporary file beside `path` and renamed into
// place: a failure leaves neither a partial archive nor the temporary file, and an existing file
// at `path` is replaced only by a complete new one.
void writeZipArchive(const std::filesystem::path& path, const std::vector<ZipEntry>& entries);

} // namespace docx
