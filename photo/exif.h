// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// The image's metadata as the rest of the program needs it. The only place that talks to exiv2:
// its types and exceptions stay inside exif.cpp.

// The EXIF tags of an image as one map of the main directory (IFD0) and the Exif sub-directory.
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

// What an image stores that may describe it, each text as stored: which of them is the
// description, and how its bytes decode, is photodescription.cpp's to decide. JPEG, TIFF, PNG and
// WebP files are read by exiv2 (WebP holds no IPTC data); HEIF files (HEIC, AVIF) through libheif,
// their EXIF block and XMP packet. A value that is absent is empty.
struct StoredDescriptions {
    // XMP dc:description as (language, text) pairs in the packet's order, "x-default" among them;
    // one pair with an empty language when the property is no language alternative.
    std::vector<std::pair<QString, QString>> xmpDescription;
    // IPTC Caption-Abstract (2:120), and whether the coded character set (1:90) is UTF-8.
    std::optional<QByteArray> iptcCaption;
    bool iptcCaptionIsUtf8 = false;
    // EXIF XPComment and ImageDescription of the main directory, and UserComment of the Exif
    // directory, charset prefix included.
    std::optional<QByteArray> xpComment;
    std::optional<QByteArray> imageDescription;
    std::optional<QByteArray> userComment;
    // The byte order of the EXIF block, which UTF-16 in UserComment follows when it has no BOM.
    bool exifIsBigEndian = false;

    // Never throw: a file that cannot be read, and metadata that exiv2 or libheif cannot parse,
    // give nothing, with the reason in the log.
    static StoredDescriptions read(const QString& path) noexcept;
    static StoredDescriptions fromBytes(const QByteArray& imageBytes) noexcept;
};

// The properties that an image's XMP packet holds in one namespace, whatever prefix the packet
// gives that namespace, in the packet's order. A property is named by its path below the
// namespace, each step by its local name and an array's item by its number from 1
// ("Measurements/MeasurementItems[1]/Name"), and holds its texts: one for a plain property, one
// for each item of an array of plain texts, the "x-default" one (else the first by language tag)
// of a language alternative. A structure or an array of structures is no property itself: its
// members are.
struct StoredXmp {
    struct Property {
        QString path;
        QStringList texts;
    };
    std::vector<Property> properties;

    // Never throw. JPEG, TIFF, PNG and WebP files are read by exiv2 (a large JPEG from its first
    // bytes when its metadata lies whole within them), HEIF files through libheif. An image
    // without XMP, or without that namespace, gives none; a packet that does not parse, a file
    // that cannot be read and metadata that exiv2 cannot read give none, with one line in the
    // log.
    static StoredXmp read(const QString& path, const QString& namespaceUri) noexcept;
    static StoredXmp fromBytes(const QByteArray& imageBytes, const QString& namespaceUri) noexcept;
};

// The small picture that a camera stores in a JPEG's EXIF data, with what it takes to show it as
// the photo is shown: the picture is stored as the photo is, so the photo's orientation turns it
// too, and a camera that pads it to its own shape gives one of another shape than the photo's.
struct ExifThumbnail {
    QByteArray jpeg;      // the stored picture, a JPEG; empty when there is none
    long orientation = 1; // the photo's EXIF orientation
    QSize photoSize;      // the photo's size as its frame header declares it

    // Never throws: a file whose metadata does not lie whole within its first bytes (where
    // cameras write it), any file but a JPEG, and metadata that exiv2 cannot parse give none.
    static ExifThumbnail read(const QString& path) noexcept;
};
