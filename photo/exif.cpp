// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/exif.h"

#include "core/failurereport.h"
#include "photo/codecs/heifimage.h"

#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cstdint>
#include <exiv2/exiv2.hpp>
#include <exiv2/webpimage.hpp>
#include <limits>
#include <mutex>

namespace {

// exiv2 keeps process-wide state: its XMP parser must be set up once before images are read from
// several threads, and its log would otherwise write warnings about damaged files to stderr.
void initialiseExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::XmpParser::initialize();
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    });
}

bool isWholeNumberType(Exiv2::TypeId type)
{
    switch (type) {
    case Exiv2::unsignedByte:
    case Exiv2::unsignedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedByte:
    case Exiv2::signedShort:
    case Exiv2::signedLong:
        return true;
    default:
        return false;
    }
}

// exiv2 names the main directory "Image" and the Exif sub-directory "Photo".
bool isMainOrExifDirectory(const Exiv2::Exifdatum& datum)
{
    const std::string group = datum.groupName();
    return group == "Image" || group == "Photo";
}

// The containers whose EXIF block is read. exiv2 also parses video containers, which a photo's
// bytes can be mistaken for; its QuickTime reader loops for a long time on a damaged box.
bool isPhotoFormat(int imageType)
{
    using namespace Exiv2::ImageType;
    for (const int photo : {jpeg, tiff, png, webp, gif, bmp})
        if (imageType == photo)
            return true;
    return false;
}

// The EXIF data of an image in memory. exiv2 reads a HEIF file's only when told to, and then
// through a parser of its own; libheif, which decodes the picture, hands over the block instead.
Exiv2::ExifData readExif(const QByteArray& imageBytes)
{
    if (isHeif(imageBytes)) {
        const QByteArray block = heifExifBlock(imageBytes);
        Exiv2::ExifData exif;
        if (!block.isEmpty() && block.size() <= std::numeric_limits<uint32_t>::max())
            Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(block.constData()),
                                      static_cast<uint32_t>(block.size()));
        return exif;
    }
    const auto image =
        Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(imageBytes.constData()),
                                  static_cast<long>(imageBytes.size()));
    if (image.get() == nullptr || !isPhotoFormat(image->imageType()))
        return {};
    image->readMetadata();
    return image->exifData();
}

} // namespace

ExifData ExifData::fromBytes(const QByteArray& imageBytes) noexcept
{
    ExifData result;
    if (imageBytes.isEmpty() || imageBytes.size() > LONG_MAX)
        return result;
    try {
        initialiseExiv2();
        for (const Exiv2::Exifdatum& datum : readExif(imageBytes)) {
            if (!isMainOrExifDirectory(datum) || datum.count() < 1)
                continue;
            if (datum.typeId() == Exiv2::asciiString)
                result.tags_.try_emplace(datum.tag(), QString::fromStdString(datum.toString()));
            else if (isWholeNumberType(datum.typeId()))
                result.tags_.try_emplace(datum.tag(), datum.toLong(0));
        }
    } catch (...) {
        // Damaged or foreign data counts as none: the callers then fall back to their defaults.
        logFailure("EXIF data not read");
        return ExifData();
    }
    return result;
}

ExifData ExifData::read(const QString& path) noexcept
{
    try {
        // Opening a named pipe or a device would wait for a writer that never comes.
        if (!QFileInfo(path).isFile())
            return ExifData();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
            return ExifData();
        // Mapping the file rather than reading it keeps large images out of memory and lets Qt,
        // not exiv2, deal with Unicode paths.
        const uchar* mapped = file.map(0, file.size());
        if (mapped == nullptr)
            return fromBytes(file.readAll());
        return fromBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(mapped),
                                                 static_cast<qsizetype>(file.size())));
    } catch (...) {
        logFailure("EXIF data not read",
                   MosaroError::technical(asMosaroError(std::current_exception()).reason(), path));
        return ExifData();
    }
}

std::optional<QString> ExifData::text(std::uint16_t tag) const
{
    const auto found = tags_.find(tag);
    if (found == tags_.end())
        return std::nullopt;
    if (const auto* value = std::get_if<QString>(&found->second))
        return *value;
    return std::nullopt;
}

std::optional<long> ExifData::integer(std::uint16_t tag) const
{
    const auto found = tags_.find(tag);
    if (found == tags_.end())
        return std::nullopt;
    if (const auto* value = std::get_if<long>(&found->second))
        return *value;
    return std::nullopt;
}
