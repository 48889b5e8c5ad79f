// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <variant>

// The EXIF tags of an image as one map of the main directory (IFD0) and the Exif sub-directory.
// The only place that talks to exiv2: its types and exceptions stay inside exif.cpp.
class ExifData {
public:
    static constexpr std::uint16_t Orientation = 274;
    static constexpr std::uint16_t DateTimeOriginal = 36867;

    // Reads the tags of the image file at `path`, or of an image held in memory (HEIF included,
    // through libheif). Never throws:
    // a file without EXIF data, or one that cannot be read or parsed, gives an empty map.
    static ExifData read(const QString& path) noexcept;
    static ExifData fromBytes(const QByteArray& imageBytes) noexcept;

    bool isEmpty() const { return tags_.empty(); }
    // The tag's value when it is stored as text (ASCII).
    std::optional<QString> text(std::uint16_t tag) const;
    // The tag's first value when it is stored as a whole number.
    std::optional<long> integer(std::uint16_t tag) const;

private:
    std::map<std::uint16_t, std::variant<QString, long>> tags_;
};
