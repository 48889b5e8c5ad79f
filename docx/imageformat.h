// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace docx {

struct ImageFormat {
    std::string_view extension; // of the media part, as Word names it
    std::string_view contentType;
};

// The format of an image from its first bytes; a file's name says nothing reliable about it.
// Empty for anything but JPEG, PNG, GIF, TIFF and BMP.
std::optional<ImageFormat> detectImageFormat(std::string_view bytes);

} // namespace docx
