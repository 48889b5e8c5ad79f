// SPDX-License-Identifier: GPL-3.0-or-later
#include "docx/imageformat.h"

namespace docx {

// Compares the start of the data with a table of known signatures and returns the entry of the
// first match, or nothing when the data is empty, too short or of another kind.
std::optional<ImageFormat> detectImageFormat(std::string_view bytes)
{
    using namespace std::string_view_literals;
    struct Signature {
        std::string_view magic;
        ImageFormat format;
    };
    // The sv suffix keeps the zero bytes in the TIFF signatures; as plain C strings "MM\0*" would
    // shrink to "MM" and match far too much.
    static constexpr Signature signatures[] = {
        {"\xFF\xD8\xFF"sv, {"jpeg", "image/jpeg"}},
        {"\x89PNG\r\n\x1A\n"sv, {"png", "image/png"}},
        {"GIF87a"sv, {"gif", "image/gif"}},
        {"GIF89a"sv, {"gif", "image/gif"}},
        {"II*\0"sv, {"tiff", "image/tiff"}},
        {"MM\0*"sv, {"tiff", "image/tiff"}},
        {"BM"sv, {"bmp", "image/bmp"}},
    };
    for (const Signature& signature : signatures) {
        if (bytes.starts_with(signature.magic)) {
            return signature.format;
        }
    }
    return std::nullopt;
}

} // namespace docx
