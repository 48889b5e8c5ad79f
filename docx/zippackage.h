// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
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

// An entry's bytes deflated as they come, as ZipWriter deflates a whole entry, into a new file in a
// folder that is removed again when the stream goes: a part made piece by piece needs no more
// memory than the piece at hand. The deflated bytes are the same whatever the pieces are.
class DeflatedStream {
public:
    // Throws Error when the file cannot be made in `folder`.
    explicit DeflatedStream(const std::filesystem::path& folder);
    ~DeflatedStream();
    DeflatedStream(const DeflatedStream&) = delete;
    DeflatedStream& operator=(const DeflatedStream&) = delete;

    void write(std::string_view bytes);
    // Ends the stream; nothing can be written afterwards.
    void finish();

    const std::filesystem::path& path() const { return path_; }

private:
    friend class ZipWriter;
    struct Deflater;

    void put(std::string_view deflated);

    std::filesystem::path path_;
    std::fstream file_;
    std::unique_ptr<Deflater> deflater_;
    std::uint32_t crc_ = 0;
    std::uint64_t size_ = 0;
    std::uint64_t compressedSize_ = 0;
    bool finished_ = false;
};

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
    // Adds the entry that `stream` deflated, once it is finished, copying its bytes in pieces.
    void add(std::string_view name, DeflatedStream& stream);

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
    void writeLocalHeader(std::string_view name, const Entry& entry);

    std::filesystem::path path_; // empty once moved away
    std::ofstream file_;
    std::uint64_t written_ = 0;
    std::vector<Entry> entries_;
};

} // namespace docx
