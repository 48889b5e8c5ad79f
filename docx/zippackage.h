// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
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

// A ZIP archive written entry by entry as the entries come, so that no entry's bytes need stay in
// memory once it is added; with fixed entry dates, as writeZipArchive gives them. The archive is
// a new file in a folder, under a name of its own that nothing uses yet, and is removed again
// unless it is finished and placed: a failure or an early end leaves nothing behind.
class ZipWriter {
public:
    // Throws Error when the file cannot be made in `folder`.
    explicit ZipWriter(const std::filesystem::path& folder);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void add(std::string_view name, std::string_view data, Compression compression);

    // Writes the central directory, which lists the entry named `listedFirst` (when there is
    // one) first and the others in the order they were added, and closes the file.
    void finish(std::string_view listedFirst);

    // Puts the finished archive at `target`, replacing what is there. Where the file system
    // allows a second link to a file, the archive stays this writer's as well, so that it can be
    // placed again when the step after this one fails; elsewhere it is moved there.
    void placeAt(const std::filesystem::path& target);

    const std::filesystem::path& path() const { return path_; }

private:
    struct Entry {
        std::string name;
        std::uint32_t crc;
        std::uint64_t compressedSize;
        std::uint64_t size;
        std::uint16_t method;
        std::uint64_t offset; // of its local header
    };

    void write(std::string_view bytes);

    std::filesystem::path path_; // empty once moved away
    std::ofstream file_;
    std::uint64_t written_ = 0;
    std::vector<Entry> entries_;
};

} // namespace docx
