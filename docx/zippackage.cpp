#include "docx/zippackage.h"

#include "docx/error.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <system_error>

namespace docx {

namespace {

// 1980-01-01 00:00, the earliest date a ZIP entry can hold, given as a DOS date and time so
// that the time zone of the machine cannot change the bytes.
constexpr zip_uint16_t fixedDosTime = 0;
constexpr zip_uint16_t fixedDosDate = (0 << 9) | (1 << 5) | 1;

// The most memory set aside for an entry before its bytes arrive.
constexpr zip_uint64_t reserveLimit = 16 * 1024 * 1024;

struct DiscardArchive {
    void operator()(zip_t* archive) const noexcept { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, DiscardArchive>;

struct CloseEntry {
    void operator()(zip_file_t* file) const noexcept { zip_fclose(file); }
};

struct FreeSource {
    void operator()(zip_source_t* source) const noexcept { zip_source_free(source); }
};

Error failure(const std::filesystem::path& path, const std::string& reason)
{
    return Error(utf8Path(path) + ": " + reason);
}

Archive openArchive(const std::filesystem::path& path, int flags)
{
    int code = 0;
    zip_t* archive = zip_open(utf8Path(path).c_str(), flags, &code);
    if (archive == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw failure(path, reason);
    }
    return Archive(archive);
}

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
        if (data.size() > stat.size) {
            break;
        }
    }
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
    ~TemporaryFile()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }

    const std::filesystem::path& path() const { return path_; }

    void renameTo(const std::filesystem::path& target)
    {
        std::error_code error;
        std::filesystem::rename(path_, target, error);
        if (error) {
            throw failure(target, error.message());
        }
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
            temporary = candidate;
            return Archive(archive);
        }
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
    std::unique_ptr<zip_source_t, FreeSource> source(
        zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0));
    if (!source) {
        throw failure(target, entry.name + ": " + zip_strerror(archive));
    }
    const zip_int64_t index =
        zip_file_add(archive, entry.name.c_str(), source.get(), ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        throw failure(target, entry.name + ": " + zip_strerror(archive));
    }
    source.release(); // the archive owns the source from here on
    const auto position = static_cast<zip_uint64_t>(index);
    const zip_int32_t method =
        entry.compression == Compression::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    if (zip_set_file_compression(archive, position, method, 0) < 0 ||
        zip_file_set_dostime(archive, position, fixedDosTime, fixedDosDate, 0) < 0) {
        throw failure(target, entry.name + ": " + zip_strerror(archive));
    }
}

} // namespace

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
    if (zip_close(archive.get()) < 0) {
        throw failure(path, zip_strerror(archive.get()));
    }
    archive.release(); // zip_close freed it
    temporary.renameTo(path);
}

} // namespace docx
