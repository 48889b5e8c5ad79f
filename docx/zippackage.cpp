// SPDX-License-Identifier: GPL-3.0-or-later
#include "docx/zippackage.h"

#include "docx/error.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

namespace docx {

namespace {

// 1980-01-01 00:00, the earliest date a ZIP entry can hold, given as a DOS date and time so
// that the time zone of the machine cannot change the bytes.
constexpr zip_uint16_t fixedDosTime = 0;
// A DOS date packs years since 1980 above bit 9, the month from bit 5 and the day below, so 1
// January 1980 is 0 + 32 + 1 = 33. A day or month of zero would be no valid date, which is why
// this cannot be plain 0 as the time is.
constexpr zip_uint16_t fixedDosDate = (0 << 9) | (1 << 5) | 1;

// The most memory set aside for an entry before its bytes arrive.
constexpr zip_uint64_t reserveLimit = 16 * 1024 * 1024;

// The pieces in which deflated bytes are made and copied.
constexpr std::size_t copyChunk = 64 * 1024;

// Drops the archive without writing its pending changes, so that an exception on the way leaves
// nothing half written. The one path that does write, in writeZipArchive, calls zip_close itself
// and then releases the pointer.
struct DiscardArchive {
    void operator()(zip_t* archive) const noexcept { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, DiscardArchive>;

struct CloseEntry {
    void operator()(zip_file_t* file) const noexcept { zip_fclose(file); }
};

// Frees a source only as long as the archive has not taken it over; addEntry releases the pointer
// once zip_file_add has succeeded, since a second free would follow otherwise.
struct FreeSource {
    void operator()(zip_source_t* source) const noexcept { zip_source_free(source); }
};

// Puts the path before the reason and also hands it to Error by itself, so callers pass the file
// that the user knows, which need not be the one that was being written.
Error failure(const std::filesystem::path& path, const std::string& reason)
{
    return Error(utf8Path(path) + ": " + reason, path);
}

// When zip_open fails there is no archive to ask for a message, only the code it stored, so the
// text is made from that code through a temporary zip_error_t.
Archive openArchive(const std::filesystem::path& path, int flags)
{
    int code = 0;
    zip_t* archive = zip_open(utf8Path(path).c_str(), flags, &code);
    if (archive == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        // Copied into a string before zip_error_fini, because the text belongs to the error
        // object.
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw failure(path, reason);
    }
    return Archive(archive);
}

// Gives the entry's uncompressed bytes, or throws when it cannot be opened, when decompression
// fails, or when the number of bytes differs from stat.size.
std::string readEntry(const std::filesystem::path& path, zip_t* archive, zip_uint64_t index,
                      const zip_stat_t& stat)
{
    std::unique_ptr<zip_file_t, CloseEntry> file(zip_fopen_index(archive, index, 0));
    if (!file) {
        throw failure(path, std::string(stat.name) + ": " + zip_strerror(archive));
    }
    // The size in the archive's directory is only a claim, which a damaged archive can make
    // as large as it likes: memory grows with the bytes that really come out of the entry.
    std::string data;
    // A claimed size of 4 GiB sets aside only 16 MiB here, while an entry of 10 KiB gets its 10
    // KiB at once.
    data.reserve(std::min<zip_uint64_t>(stat.size, reserveLimit));
    std::array<char, 64 * 1024> chunk;
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), chunk.data(), chunk.size());
        if (read < 0) {
            throw failure(path, std::string(stat.name) + ": " + zip_file_strerror(file.get()));
        }
        if (read == 0) {
            break;
        }
        data.append(chunk.data(), static_cast<std::size_t>(read));
        // Stops at the first surplus byte, so memory stays within the claimed size plus one chunk:
        // an entry that claims 100 bytes but unpacks to gigabytes ends after a single read. The
        // comparison below then turns it into an error.
        if (data.size() > stat.size) {
            break;
        }
    }
    // Catches both directions: an entry that ended early and one that was cut off above for being
    // too long.
    if (data.size() != stat.size) {
        throw failure(path, std::string(stat.name) + ": holds " + std::to_string(data.size()) +
                                " bytes, not the " + std::to_string(stat.size) +
                                " that the archive gives");
    }
    return data;
}

// Removes the temporary archive unless it has been renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::filesystem::path path)
        : path_(std::move(path))
    {
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    // Runs on success as well as on failure; an empty path_ is the sign that the file has been
    // renamed and is no longer this object's to remove. The error code keeps a failed removal from
    // throwing out of a destructor.
    ~TemporaryFile()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }

    const std::filesystem::path& path() const { return path_; }

    // Replaces an existing target. When the rename fails path_ keeps its value, so the destructor
    // still removes the temporary file.
    void renameTo(const std::filesystem::path& target)
    {
        std::error_code error;
        std::filesystem::rename(path_, target, error);
        if (error) {
            throw failure(target, error.message());
        }
        // Only after the rename has succeeded, since clearing it earlier would leave the file
        // behind on failure.
        path_.clear();
    }

private:
    std::filesystem::path path_;
};

// A name in the target's folder that nothing uses yet; ZIP_EXCL makes libzip refuse names that
// exist, so a clash moves on to the next number. The name is short and does not grow from the
// target's, since a target whose name is as long as the file system allows must still be saved;
// its random part keeps two programs saving into one folder at once apart.
Archive createBeside(const std::filesystem::path& target, std::filesystem::path& temporary)
{
    const std::string tag = std::to_string(std::random_device()());
    for (int n = 1;; ++n) {
        const std::filesystem::path candidate =
            target.parent_path() / (".docx-" + tag + "-" + std::to_string(n) + ".tmp");
        int code = 0;
        zip_t* archive = zip_open(utf8Path(candidate).c_str(), ZIP_CREATE | ZIP_EXCL, &code);
        if (archive != nullptr) {
            // Set only together with a successful open, so the caller never gets a name that
            // belongs to another program's file.
            temporary = candidate;
            return Archive(archive);
        }
        // A name in use is the one failure that another number can cure; a missing folder, for
        // instance, would fail for every number and loop without end. The error names the target,
        // as the temporary name would mean nothing to the user.
        if (code != ZIP_ER_EXISTS) {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            const std::string reason = zip_error_strerror(&error);
            zip_error_fini(&error);
            throw failure(target, reason);
        }
    }
}

void addEntry(const std::filesystem::path& target, zip_t* archive, const ZipEntry& entry)
{
    // The last argument, 0, tells libzip not to free the buffer, which belongs to the entry's
    // string.
    std::unique_ptr<zip_source_t, FreeSource> source(
        zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0));
    if (!source) {
        throw failure(target, entry.name + ": " + zip_strerror(archive));
    }
    // Takes over the source only when it succeeds. After a failure the source is still ours, and
    // the unique_ptr frees it while the exception passes.
    const zip_int64_t index =
        zip_file_add(archive, entry.name.c_str(), source.get(), ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        throw failure(target, entry.name + ": " + zip_strerror(archive));
    }
    source.release(); // the archive owns the source from here on
    const auto position = static_cast<zip_uint64_t>(index);
    const zip_int32_t method =
        entry.compression == Compression::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    // Level 0 asks for the method's default level. The date has to be set for each entry, or
    // libzip would store the current time and equal entries would give different archives.
    if (zip_set_file_compression(archive, position, method, 0) < 0 ||
        zip_file_set_dostime(archive, position, fixedDosTime, fixedDosDate, 0) < 0) {
        throw failure(target, entry.name + ": " + zip_strerror(archive));
    }
}

// Little-endian fields of ZIP headers.
class Fields {
public:
    Fields& u16(std::uint64_t value) { return put(value, 2); }
    Fields& u32(std::uint64_t value) { return put(value, 4); }
    Fields& u64(std::uint64_t value) { return put(value, 8); }
    Fields& text(std::string_view value)
    {
        bytes_.append(value);
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

private:
    // Writes the lowest byte first and drops whatever lies above `size` bytes, so callers must
    // check the range themselves. For example, 0x04034b50 in four bytes becomes 50 4b 03 04.
    Fields& put(std::uint64_t value, int size)
    {
        for (int i = 0; i < size; ++i) {
            bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
        }
        return *this;
    }

    std::string bytes_;
};

constexpr std::uint32_t localHeaderSignature = 0x04034b50;
constexpr std::uint32_t centralHeaderSignature = 0x02014b50;
constexpr std::uint32_t endSignature = 0x06054b50;
constexpr std::uint32_t zip64EndSignature = 0x06064b50;
constexpr std::uint32_t zip64LocatorSignature = 0x07064b50;
constexpr std::uint16_t zip64ExtraId = 0x0001;
// What a reader needs: 2.0 for deflate, 4.5 for ZIP64 fields.
constexpr std::uint16_t versionDeflate = 20;
constexpr std::uint16_t versionZip64 = 45;
// The largest value of a 16-bit or 32-bit field also serves as the mark that the real value stands
// in a ZIP64 field. Limits are therefore tested with >=, so that a true value equal to the mark is
// never written as such.
constexpr std::uint64_t max16 = 0xffff;
constexpr std::uint64_t max32 = 0xffffffff;

// Raw deflate (no zlib wrapper), as ZIP stores it.
std::string deflated(std::string_view data, const std::string& name)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw Error(name + ": cannot start deflating");
    }
    // deflateBound gives room for the worst case, so a single call with Z_FINISH can take all
    // input and end the stream; any result but Z_STREAM_END is thus a failure.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    // zlib counts input in 32 bits; ZipWriter::add refuses data of max32 bytes or more before it
    // calls this function, so the cast loses nothing.
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Cuts the worst-case buffer down to the bytes that were really made.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw Error(name + ": cannot deflate");
    }
    return out;
}

// A name for the archive in `folder` that nothing uses yet; its random part keeps two programs
// saving into one folder at once apart, and it stays short, as the target's may not grow.
std::filesystem::path freshNameIn(const std::filesystem::path& folder)
{
    const std::string tag = std::to_string(std::random_device()());
    for (int n = 1;; ++n) {
        std::filesystem::path candidate =
            folder / (".docx-" + tag + "-" + std::to_string(n) + ".tmp");
        std::error_code error;
        // A failed check is not taken for a free name: it throws below, since an unreadable folder
        // would give the same error for every number.
        if (!std::filesystem::exists(candidate, error) && !error) {
            return candidate;
        }
        if (error) {
            throw failure(folder, error.message());
        }
    }
}

} // namespace

// Held through a pointer because zlib's internal state points back at its z_stream, which must
// therefore keep its address from deflateInit2 to deflateEnd.
struct DeflatedStream::Deflater {
    z_stream stream{};
    bool started = false;

    ~Deflater()
    {
        // deflateEnd may only follow a successful deflateInit2. As this is a member's destructor,
        // it also runs when the DeflatedStream constructor throws later on, where ~DeflatedStream
        // does not.
        if (started) {
            deflateEnd(&stream);
        }
    }
};

DeflatedStream::DeflatedStream(const std::filesystem::path& folder)
    : deflater_(std::make_unique<Deflater>())
    , crc_(static_cast<std::uint32_t>(crc32(0, nullptr, 0)))
{
    // Raw deflate at the level and with the memory that deflated() uses, so that the same bytes
    // come out.
    if (deflateInit2(&deflater_->stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw Error(utf8Path(folder) + ": cannot start deflating");
    }
    deflater_->started = true;
    path_ = freshNameIn(folder);
    // Opened for reading too, because ZipWriter::add later copies the bytes back out through this
    // same stream.
    file_.open(path_, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    if (!file_) {
        const std::filesystem::path failed = std::exchange(path_, {});
        throw failure(failed, "cannot create the file");
    }
}

// Closes before removing, as Windows refuses to remove a file that is open.
DeflatedStream::~DeflatedStream()
{
    if (!path_.empty()) {
        file_.close();
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

// Feeds the input to zlib in chunks and passes on what comes out, while keeping the checksum and
// size of the undeflated bytes that the ZIP headers need. With 150000 bytes the pieces are 65536,
// 65536 and 18928. An empty view does nothing.
void DeflatedStream::write(std::string_view bytes)
{
    if (finished_) {
        throw failure(path_, "the stream is finished already");
    }
    z_stream& stream = deflater_->stream;
    std::string out(copyChunk, '\0');
    while (!bytes.empty()) {
        const std::size_t piece = std::min<std::size_t>(bytes.size(), copyChunk);
        crc_ = static_cast<std::uint32_t>(
            crc32(crc_, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(piece)));
        size_ += piece;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = static_cast<uInt>(piece);
        // A full output buffer may mean that zlib holds more, so it is called again until room is
        // left over. If nothing was left after all, that extra call returns Z_BUF_ERROR, which is
        // harmless; hence only Z_STREAM_ERROR counts as failure.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            // Z_NO_FLUSH lets zlib choose where its blocks end, so the borders between calls leave
            // no trace in the output.
            if (deflate(&stream, Z_NO_FLUSH) == Z_STREAM_ERROR) {
                throw failure(path_, "cannot deflate");
            }
            put(std::string_view(out.data(), out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
        bytes.remove_prefix(piece);
    }
}

// Drains what zlib still holds and writes the end of the deflate stream. ZipWriter::add refuses a
// stream on which this has not been called; a second call returns at once.
void DeflatedStream::finish()
{
    if (std::exchange(finished_, true)) {
        return;
    }
    z_stream& stream = deflater_->stream;
    std::string out(copyChunk, '\0');
    stream.next_in = nullptr;
    stream.avail_in = 0;
    int result = Z_OK;
    // The remaining output may exceed one buffer, so Z_FINISH is repeated with fresh room until
    // zlib reports the end.
    do {
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        result = deflate(&stream, Z_FINISH);
        if (result == Z_STREAM_ERROR) {
            throw failure(path_, "cannot deflate");
        }
        put(std::string_view(out.data(), out.size() - stream.avail_out));
    } while (result != Z_STREAM_END);
}

void DeflatedStream::put(std::string_view deflated)
{
    // Usual for small pieces, which zlib keeps back until it has enough for a block.
    if (deflated.empty()) {
        return;
    }
    file_.write(deflated.data(), static_cast<std::streamsize>(deflated.size()));
    // On disk at once, where whoever looks finds what has been made so far.
    file_.flush();
    if (!file_) {
        throw failure(path_, "cannot write");
    }
    // Counted only after the write has succeeded; ZipWriter::add copies exactly this many bytes.
    compressedSize_ += deflated.size();
}

ZipWriter::ZipWriter(const std::filesystem::path& folder)
    : path_(freshNameIn(folder))
{
    file_.open(path_, std::ios::binary | std::ios::out | std::ios::trunc);
    if (!file_) {
        const std::filesystem::path failed = std::exchange(path_, {});
        throw failure(failed, "cannot create the file");
    }
}

// After a placement by hard link this removes only the writer's own name, and the file lives on at
// the target. After a move path_ is empty and nothing is removed.
ZipWriter::~ZipWriter()
{
    if (!path_.empty()) {
        file_.close();
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

// Everything that goes into the archive passes through here, so that written_ is the offset of the
// next byte; local header offsets and the place of the directory are taken from it.
void ZipWriter::write(std::string_view bytes)
{
    file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file_) {
        throw failure(path_, "cannot write");
    }
    written_ += bytes.size();
}

// The flags are 0, so no data descriptor follows the entry: checksum and both sizes must be known
// before the header is written. That is why data is deflated completely first, in memory or in a
// DeflatedStream.
void ZipWriter::writeLocalHeader(std::string_view name, const Entry& entry)
{
    Fields header;
    header.u32(localHeaderSignature)
        .u16(versionDeflate)
        .u16(0)
        .u16(entry.method)
        .u16(fixedDosTime)
        .u16(fixedDosDate)
        .u32(entry.crc)
        .u32(entry.compressedSize)
        .u32(entry.size)
        .u16(name.size())
        .u16(0)
        .text(name);
    write(header.bytes());
}

void ZipWriter::add(std::string_view name, std::string_view data, Compression compression)
{
    if (data.size() >= max32 || name.size() >= max16) {
        throw failure(path_, std::string(name) + ": too large for a ZIP entry");
    }
    const std::string nameText(name);
    std::string compressed;
    if (compression == Compression::Deflate) {
        compressed = deflated(data, nameText);
    }
    // Only a view, so stored data is not copied; `compressed` lives until the function ends and
    // keeps the other case valid.
    const std::string_view stored = compression == Compression::Deflate ? compressed : data;
    // The checksum covers the data before deflating, as ZIP requires. The offset is written_ as it
    // stands now, so the entry must be built before its local header goes out.
    Entry entry{nameText,
                static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0),
                                                 reinterpret_cast<const Bytef*>(data.data()),
                                                 static_cast<uInt>(data.size()))),
                stored.size(),
                data.size(),
                static_cast<std::uint16_t>(compression == Compression::Deflate ? 8 : 0),
                written_};
    writeLocalHeader(name, entry);
    write(stored);
    // On disk at once, so that a failure to write shows where it happens.
    file_.flush();
    if (!file_) {
        throw failure(path_, "cannot write");
    }
    entries_.push_back(std::move(entry));
}

void ZipWriter::add(std::string_view name, DeflatedStream& stream)
{
    if (!stream.finished_) {
        throw failure(path_, std::string(name) + ": the entry is still being written");
    }
    if (stream.size_ >= max32 || stream.compressedSize_ >= max32 || name.size() >= max16) {
        throw failure(path_, std::string(name) + ": too large for a ZIP entry");
    }
    Entry entry{std::string(name), stream.crc_, stream.compressedSize_, stream.size_, 8, written_};
    writeLocalHeader(name, entry);
    // Goes back to the start, which also makes the switch from writing to reading that a file
    // stream needs.
    stream.file_.seekg(0);
    std::string chunk(copyChunk, '\0');
    std::uint64_t left = stream.compressedSize_;
    while (left > 0) {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, copyChunk));
        // A short read fails as well, so a file that has lost bytes cannot give an entry shorter
        // than its header says.
        if (!stream.file_.read(chunk.data(), static_cast<std::streamsize>(piece))) {
            throw failure(stream.path_, "cannot read back");
        }
        write(std::string_view(chunk.data(), piece));
        left -= piece;
    }
    file_.flush();
    if (!file_) {
        throw failure(path_, "cannot write");
    }
    entries_.push_back(std::move(entry));
}

void ZipWriter::finish(std::string_view listedFirst)
{
    // Changes the order of the directory alone; the entries' bytes stay where they are and each
    // keeps its offset. Entries a, b, c with c listed first become c, a, b, and a name that
    // matches none changes nothing.
    std::stable_partition(entries_.begin(), entries_.end(),
                          [&](const Entry& entry) { return entry.name == listedFirst; });
    const std::uint64_t directoryOffset = written_;
    for (const Entry& entry : entries_) {
        // Sizes stay below the limit through the checks in add, so the offset is what calls for
        // ZIP64 here, once more than 4 GiB lie before an entry.
        const bool farOffset = entry.offset >= max32;
        Fields header;
        header.u32(centralHeaderSignature)
            .u16(farOffset ? versionZip64 : versionDeflate)
            .u16(farOffset ? versionZip64 : versionDeflate)
            .u16(0)
            .u16(entry.method)
            .u16(fixedDosTime)
            .u16(fixedDosDate)
            .u32(entry.crc)
            .u32(entry.compressedSize)
            .u32(entry.size)
            .u16(entry.name.size())
            .u16(farOffset ? 12 : 0)
            .u16(0) // comment
            .u16(0) // disk
            .u16(0) // internal attributes
            .u32(0) // external attributes
            .u32(farOffset ? max32 : entry.offset)
            .text(entry.name);
        // The extra field is 2 bytes of id, 2 of length and 8 of offset, which makes the 12
        // announced in the header.
        if (farOffset) {
            header.u16(zip64ExtraId).u16(8).u64(entry.offset);
        }
        write(header.bytes());
    }
    const std::uint64_t directorySize = written_ - directoryOffset;
    const std::uint64_t count = entries_.size();
    // One value too large for its field is enough to need the ZIP64 records; 65535 entries already
    // do, as that count is the mark itself.
    const bool zip64 = count >= max16 || directoryOffset >= max32 || directorySize >= max32;
    Fields end;
    if (zip64) {
        // The records are still only gathered in `end`, so written_ is where the first of them
        // will start, which the locator must name.
        const std::uint64_t zip64End = written_;
        // The record's length leaves out its signature and the length field: 2 + 2 + 4 + 4 + 4 * 8
        // = 44.
        end.u32(zip64EndSignature)
            .u64(44)
            .u16(versionZip64)
            .u16(versionZip64)
            .u32(0)
            .u32(0)
            .u64(count)
            .u64(count)
            .u64(directorySize)
            .u64(directoryOffset);
        end.u32(zip64LocatorSignature).u32(0).u64(zip64End).u32(1);
    }
    end.u32(endSignature)
        .u16(0)
        .u16(0)
        .u16(zip64 ? max16 : count)
        .u16(zip64 ? max16 : count)
        .u32(zip64 ? max32 : directorySize)
        .u32(zip64 ? max32 : directoryOffset)
        .u16(0);
    write(end.bytes());
    // Closing writes out what the stream still buffers, so a full disk may show only here and the
    // state is checked afterwards.
    file_.close();
    if (!file_) {
        throw failure(path_, "cannot write");
    }
}

void ZipWriter::placeAt(const std::filesystem::path& target)
{
    if (path_.empty()) {
        throw failure(target, "the archive has been moved away already");
    }
    std::error_code error;
    // Creating a hard link fails when the name exists, so the old file goes first. A target that
    // does not exist is no error here.
    std::filesystem::remove(target, error);
    if (!error) {
        std::filesystem::create_hard_link(path_, target, error);
    }
    if (!error) {
        return;
    }
    // Reached when the removal or the link failed. Ownership passes to the temporary, which
    // removes the archive if the rename fails too; path_ is empty from here on, so another placeAt
    // throws.
    TemporaryFile temporary(std::exchange(path_, {}));
    temporary.renameTo(target);
}

std::vector<ZipEntry> readZipArchive(const std::filesystem::path& path)
{
    Archive archive = openArchive(path, ZIP_RDONLY);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    std::vector<ZipEntry> entries;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), index, 0, &stat) < 0) {
            throw failure(path, zip_strerror(archive.get()));
        }
        std::string name = stat.name;
        if (name.empty() || name.back() == '/') {
            continue;
        }
        // Every method but plain storing is given as Deflate, so an entry packed another way is
        // deflated when it is written again.
        const Compression compression =
            stat.comp_method == ZIP_CM_STORE ? Compression::Store : Compression::Deflate;
        entries.push_back(
            {std::move(name), readEntry(path, archive.get(), index, stat), compression});
    }
    return entries;
}

void writeZipArchive(const std::filesystem::path& path, const std::vector<ZipEntry>& entries)
{
    std::filesystem::path temporaryPath;
    Archive archive = createBeside(path, temporaryPath);
    TemporaryFile temporary(temporaryPath);
    for (const ZipEntry& entry : entries) {
        addEntry(path, archive.get(), entry);
    }
    // Here libzip reads the entries and writes the file. On failure the archive stays open and
    // owned, so its message can still be read and it is discarded afterwards.
    if (zip_close(archive.get()) < 0) {
        throw failure(path, zip_strerror(archive.get()));
    }
    archive.release(); // zip_close freed it
    temporary.renameTo(path);
}

} // namespace docx
