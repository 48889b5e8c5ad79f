// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string>
#include <vector>

// Writes small test images: a JPEG made by Qt, with the given EXIF entries added through exiv2.
namespace exiffixture {

// `key` is exiv2's name ("Exif.Photo.DateTimeOriginal"), `type` an EXIF type name ("Ascii",
// "Short", "Rational"), so that a test can also store a tag in a type it should not have.
struct Entry {
    std::string key;
    std::string type;
    std::string value;
};

// Throws when the image or its EXIF data cannot be written.
void writeJpeg(const QString& path, const std::vector<Entry>& entries);

} // namespace exiffixture
