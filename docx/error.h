// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace docx {

// Every failure of the document layer. The message names the file or part concerned and the
// reason the underlying library gave, for logs and tests; it is not meant for end users.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A path as UTF-8 text: for messages, and for libzip, which takes UTF-8 paths on every system.
inline std::string utf8Path(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace docx
