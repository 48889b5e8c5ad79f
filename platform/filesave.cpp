// SPDX-License-Identifier: GPL-3.0-or-later
#include "filesave.h"

#include "core/failurereport.h"

#include <optional>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace platform {

namespace {

std::string utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

QString pathText(const std::filesystem::path& path)
{
    return QString::fromStdU16String(path.u16string());
}

// What went wrong with `path`, the system's reason after it.
QString reasonAbout(const std::filesystem::path& path, const std::string& reason)
{
    return QString::fromStdString(utf8(path) + ": " + reason);
}

MosaroError failure(const std::filesystem::path& path, const std::string& reason)
{
    return MosaroError::technical(reasonAbout(path, reason), pathText(path));
}

NameTaken nameTaken(const std::filesystem::path& path, const std::string& reason)
{
    return NameTaken(reasonAbout(path, reason), pathText(path));
}

#ifdef _WIN32
std::string lastSystemReason()
{
    return std::system_category().message(static_cast<int>(GetLastError()));
}
#else
std::string lastSystemReason()
{
    return std::generic_category().message(errno);
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};
#endif

// The file a chain of symbolic links ends at; `path` itself when it is no link. A link whose
// file does not exist yet leads to where that file would be.
std::filesystem::path linkTarget(std::filesystem::path path)
{
    // As many links as the system itself follows before it gives up.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error))
            return path;
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error)
            throw failure(path, error.message());
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    throw failure(path, std::make_error_code(std::errc::too_many_symbolic_link_levels).message());
}

// What a replaced file hands on to its replacement.
struct ReplacedFile {
#ifndef _WIN32
    mode_t mode = 0;
    gid_t group = 0;
#endif
};

// Refuses a file that the user may not write, or that another program holds locked, before any
// byte is written; nothing about it changes. Empty when no file has the name.
std::optional<ReplacedFile> checkReplaceable(const std::filesystem::path& target)
{
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return std::nullopt;
        throw failure(target, std::system_category().message(static_cast<int>(code)));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw failure(target, "is a folder");
    // Word keeps a document it has open locked against writing: opening it for writing fails.
    const HANDLE handle =
        CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw failure(target, lastSystemReason());
    CloseHandle(handle);
    return ReplacedFile{};
#else
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw failure(target, lastSystemReason());
    }
    if (!S_ISREG(status.st_mode))
        throw failure(target, "is not a regular file");
    // Opening for writing without truncating asks the system, capabilities included, whether the
    // file may be written, and changes nothing.
    const Descriptor probe(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (probe.get() < 0)
        throw failure(target, lastSystemReason());
    return ReplacedFile{status.st_mode & 07777, status.st_gid};
#endif
}

// A new, empty file with a name of its own in `folder`, removed unless it took the final name.
// The name is short and does not grow from the final one, since a final name as long as the file
// system allows must still be saved; its random part keeps two programs saving at once apart.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& folder)
    {
        const std::string tag = std::to_string(std::random_device()());
        for (int n = 1;; ++n) {
            const std::filesystem::path candidate =
                folder / (".save-" + tag + "-" + std::to_string(n) + ".tmp");
            if (createNew(candidate)) {
                path_ = candidate;
                return;
            }
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (path_.empty())
            return;
        std::error_code error;
        if (!std::filesystem::remove(path_, error) && error)
            logFailure("temporary file left", failure(path_, error.message()));
    }

    const std::filesystem::path& path() const { return path_; }
    // The file took the final name: there is nothing left to remove.
    void placed() { path_.clear(); }

private:
    // False when the name exists; throws for every other failure.
    static bool createNew(const std::filesystem::path& candidate)
    {
#ifdef _WIN32
        const HANDLE handle = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)
                return false;
            throw failure(candidate, std::system_category().message(static_cast<int>(code)));
        }
        CloseHandle(handle);
#else
        const Descriptor file(
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (file.get() < 0) {
            if (errno == EEXIST)
                return false;
            throw failure(candidate, lastSystemReason());
        }
#endif
        return true;
    }

    std::filesystem::path path_;
};

#ifndef _WIN32
// The replacement gets the replaced file's group, where the user may set it, and its mode; the
// group goes first, as changing it may clear set-id bits.
void handOn(const std::filesystem::path& file, const ReplacedFile& replaced)
{
    if (::chown(file.c_str(), static_cast<uid_t>(-1), replaced.group) != 0) {
        // A group the user is not in: the file keeps the one it was created with.
    }
    if (::chmod(file.c_str(), replaced.mode) != 0)
        throw failure(file, lastSystemReason());
}

// The bytes reach the disk before the name points at them, so that a crash cannot leave an
// empty file under the name.
void flush(const std::filesystem::path& file)
{
    const Descriptor written(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (written.get() < 0 || ::fsync(written.get()) != 0)
        throw failure(file, lastSystemReason());
}

void flushFolder(const std::filesystem::path& folder)
{
    const Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0)
        ::fsync(directory.get()); // some file systems cannot: the rename itself stands
}

// Gives `file` the name `target` only when no file has it; the check and the rename are one step.
void renameWithoutReplacing(const std::filesystem::path& file, const std::filesystem::path& target)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno == EEXIST)
        throw nameTaken(target, lastSystemReason());
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        throw failure(target, lastSystemReason());
        // The file system cannot rename without replacing: a second link does the same.
#endif
    if (::link(file.c_str(), target.c_str()) != 0) {
        if (errno == EEXIST)
            throw nameTaken(target, lastSystemReason());
        throw failure(target, lastSystemReason());
    }
    ::unlink(file.c_str());
}
#endif

void place(const std::filesystem::path& file, const std::filesystem::path& target,
           ExistingFile existing)
{
#ifdef _WIN32
    DWORD flags = MOVEFILE_WRITE_THROUGH;
    if (existing == ExistingFile::Replace)
        flags |= MOVEFILE_REPLACE_EXISTING;
    if (!MoveFileExW(file.c_str(), target.c_str(), flags)) {
        const DWORD code = GetLastError();
        const std::string reason = std::system_category().message(static_cast<int>(code));
        if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
            throw nameTaken(target, reason);
        throw failure(target, reason);
    }
#else
    if (existing == ExistingFile::Keep)
        renameWithoutReplacing(file, target);
    else if (::rename(file.c_str(), target.c_str()) != 0)
        throw failure(target, lastSystemReason());
    flushFolder(target.parent_path());
#endif
}

} // namespace

bool saveFile(const std::filesystem::path& path, ExistingFile existing,
              const std::function<void(const std::filesystem::path& temporary)>& write,
              const std::function<bool()>& proceed)
{
    // Keeping a name keeps a link too: only a replacement follows it.
    const std::filesystem::path target =
        existing == ExistingFile::Replace ? linkTarget(path) : path;
    const std::optional<ReplacedFile> replaced =
        existing == ExistingFile::Replace ? checkReplaceable(target) : std::nullopt;
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");

    TemporaryFile temporary(folder);
    write(temporary.path());
#ifndef _WIN32
    if (replaced)
        handOn(temporary.path(), *replaced);
    flush(temporary.path());
#endif
    if (proceed && !proceed())
        return false;
    place(temporary.path(), target, existing);
    temporary.placed();
    return true;
}

} // namespace platform
