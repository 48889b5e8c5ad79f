// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <string>
#include <vector>

// Photos as cameras and phones write them, made on the spot: JPEGs with EXIF tags through exiv2,
// HEIC and AVIF through libheif's encoder, WebP through Qt, each with an EXIF block when one is
// given.
namespace photofixtures {

// `key` is exiv2's name ("Exif.Photo.DateTimeOriginal"), `type` an EXIF type name ("Ascii",
// "Short", "Rational"), so that a test can also store a tag in a type it should not have.
struct ExifEntry {
    std::string key;
    std::string type;
    std::string value;
};

// An EXIF block from its TIFF header on, as image files embed it.
QByteArray exifBlock(const std::vector<ExifEntry>& entries);
// `jpeg` with an APP1 segment holding `exif` (a TIFF structure, as damaged as a test wants it)
// right after the start-of-image marker, where cameras put it.
QByteArray withExif(const QByteArray& jpeg, const QByteArray& exif);
// Writes a small JPEG made by Qt with `entries` as its EXIF data, none when empty. Throws when the
// picture or its EXIF data cannot be written.
void writeJpegWithExif(const QString& path, const std::vector<ExifEntry>& entries);

// Writes a small JPEG made by Qt with `packet` as its XMP segment, written as it is (as damaged as
// a test wants it) right after the start-of-image marker. Throws when it cannot be written.
void writeJpegWithXmp(const QString& path, const QByteArray& packet);
// An XMP packet as the cameras of construction sites write their electronic blackboard: one
// rdf:Description that declares the blackboard's namespaces with the prefixes "photo",
// "measurement" and "item", and holds `properties` (XML, written as it is).
QByteArray blackboardPacket(const QByteArray& properties);

enum class HeifCodec { Hevc, Av1 };

// `picture` as HEIC (HEVC) or AVIF (AV1). `orientation`, numbered as EXIF numbers it, becomes
// the container's rotation and mirror items: a viewer shows `picture` turned as that orientation
// says. `exif`, when not empty, is the picture's EXIF block. Sides should be even. Throws when
// libheif cannot encode.
QByteArray heif(const QImage& picture, HeifCodec codec, int orientation = 1,
                const QByteArray& exif = {});
// A HEIC of `picture` that also stores `thumbnail`, scaled to fit `thumbnailBox` pixels square,
// as its thumbnail, both turned by `orientation` as heif() turns the picture.
QByteArray heifWithThumbnail(const QImage& picture, const QImage& thumbnail, int thumbnailBox,
                             int orientation);
// The same, written to `path`.
void writeHeif(const QString& path, const QImage& picture, HeifCodec codec, int orientation = 1,
               const QByteArray& exif = {});

// A HEIC whose picture claims `width` x `height` pixels in its size property.
QByteArray heifClaiming(int width, int height);
// A HEIC whose box naming the primary picture has become a box of no meaning.
QByteArray heifWithoutPrimary();

// Writes `picture` as a lossy WebP or a JPEG through Qt, with `exif` added as its EXIF data when
// not empty.
void writeWebp(const QString& path, const QImage& picture, const QByteArray& exif = {});
void writeJpeg(const QString& path, const QImage& picture, const QByteArray& exif = {});

// A lossy WebP whose picture claims `width` x `height` pixels (at most 16383 each) in its frame
// header, followed by the data of a 64 x 48 picture.
QByteArray webpClaiming(int width, int height);

// `picture` turned as a viewer turns a picture stored with EXIF `orientation` 3, 6 or 8; what is
// stored with that orientation to be shown as `picture` is `stored(picture, orientation)`.
QImage stored(const QImage& picture, int orientation);

} // namespace photofixtures
