// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The input of the image preparation target, shared with the maker of its seeds: a byte that
// picks the file's extension from EXTENSIONS, a byte of flags, then the file's content.
namespace imageinput {

// Upper-case names too, since the copy takes the source's extension in lower case.
// New extensions go at the end, so that the inputs found so far keep theirs.
inline const std::array<QString, 16> EXTENSIONS = {
    QStringLiteral(".jpg"),  QStringLiteral(".jpeg"), QStringLiteral(".jpe"),
    QStringLiteral(".jfif"), QStringLiteral(".png"),  QStringLiteral(".gif"),
    QStringLiteral(".tif"),  QStringLiteral(".tiff"), QStringLiteral(".bmp"),
    QStringLiteral(".dib"),  QStringLiteral(".JPG"),  QStringLiteral(".Png"),
    QStringLiteral(".heic"), QStringLiteral(".AVIF"), QStringLiteral(".webp"),
    QStringLiteral(".heif"),
};

// The extension of the prepared copy: the source's in lower case, ".jpeg" for the formats that
// are copied as JPEGs.
inline QString copyExtension(const QString& extension)
{
    const QString lower = extension.toLower();
    if (lower == u".heic" || lower == u".heif" || lower == u".avif" || lower == u".webp")
        return QStringLiteral(".jpeg");
    return lower;
}

// Flags of the second byte.
inline constexpr std::uint8_t AUTO_ROTATION = 1; // auto rotation ticked
inline constexpr std::uint8_t PORTRAIT_BOX = 2;  // the box is taller than wide
// Bits 2 and 3: the user's quarter turns clockwise, 0 to 3.
inline constexpr int USER_TURNS_SHIFT = 2;

inline constexpr std::size_t HEADER_SIZE = 2;

} // namespace imageinput
