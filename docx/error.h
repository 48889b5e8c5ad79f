// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

namespace docx {

// Every failure of the document layer, not meant for end users: the reason, for logs and tests,
// names the file or part concerned and what the underlying library said; the file, when one is
// concerned, comes apart too, for the caller that reports it.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& reason, std::filesystem::path file = {})
        : std::runtime_error(reason)
        , file_(std::move(file))
    {
    }

    std::string reason() const { return what(); }
    // Empty when no one file is concerned.
    const std::filesystem::path& file() const noexcept { return file_; }

private:
    std::filesystem::path file_;
};

// A path as UTF-8 text: for messages, and for libzip, which takes UTF-8 paths on every system.
inline std::string utf8Path(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace docx
