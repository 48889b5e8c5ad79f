// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/exif.h"

#include "core/failurereport.h"
#include "photo/codecs/heifimage.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <exiv2/exiv2.hpp>
#include <exiv2/webpimage.hpp>
#include <limits>
#include <mutex>

namespace {

// The XMP toolkit inside exiv2 shares its registry of namespaces between threads, guarded by the
// lock it is given.
void lockXmpToolkit(void* mutex, bool lock)
{
    if (lock)
        static_cast<std::mutex*>(mutex)->lock();
    else
        static_cast<std::mutex*>(mutex)->unlock();
}

// exiv2 keeps process-wide state: its XMP parser must be set up once before images are read from
// several threads, and its log would otherwise write warnings about damaged files to stderr.
void initialiseExiv2()
{
    static std::once_flag once;
    static std::mutex xmpToolkit;
    std::call_once(once, [] {
        Exiv2::XmpParser::initialize(lockXmpToolkit, &xmpToolkit);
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

// The EXIF block of a HEIF file into `exif`; returns the block's byte order.
Exiv2::ByteOrder decodeHeifExif(const QByteArray& imageBytes, Exiv2::ExifData& exif)
{
    const QByteArray block = heifExifBlock(imageBytes);
    if (block.isEmpty() || block.size() > std::numeric_limits<uint32_t>::max())
        return Exiv2::invalidByteOrder;
    return Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(block.constData()),
                                     static_cast<uint32_t>(block.size()));
}

// The image in memory as exiv2 reads it, its metadata not read yet; none for formats other than
// the photo formats.
auto openPhoto(const QByteArray& imageBytes)
{
    auto image =
        Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(imageBytes.constData()),
                                  static_cast<long>(imageBytes.size()));
    if (image.get() != nullptr && !isPhotoFormat(image->imageType()))
        image.reset();
    return image;
}

// The EXIF data of an image in memory. exiv2 reads a HEIF file's only when told to, and then
// through a parser of its own; libheif, which decodes the picture, hands over the block instead.
Exiv2::ExifData readExif(const QByteArray& imageBytes)
{
    Exiv2::ExifData exif;
    if (isHeif(imageBytes)) {
        decodeHeifExif(imageBytes, exif);
        return exif;
    }
    const auto image = openPhoto(imageBytes);
    if (image.get() == nullptr)
        return exif;
    image->readMetadata();
    return image->exifData();
}

struct Metadata {
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
    std::string xmpPacket;
    Exiv2::ByteOrder exifByteOrder = Exiv2::invalidByteOrder;
};

// Every kind of metadata of an image in memory; HEIF's EXIF block and XMP packet through libheif.
Metadata readMetadata(const QByteArray& imageBytes)
{
    Metadata metadata;
    if (isHeif(imageBytes)) {
        metadata.exifByteOrder = decodeHeifExif(imageBytes, metadata.exif);
        metadata.xmpPacket = heifXmpPacket(imageBytes).toStdString();
        if (!metadata.xmpPacket.empty() &&
            Exiv2::XmpParser::decode(metadata.xmp, metadata.xmpPacket) != 0)
            logFailure("XMP data not read",
                       MosaroError::technical(QStringLiteral("the XMP packet does not parse")));
        return metadata;
    }
    const auto image = openPhoto(imageBytes);
    if (image.get() == nullptr)
        return metadata;
    image->readMetadata();
    metadata.exif = image->exifData();
    metadata.iptc = image->iptcData();
    metadata.xmp = image->xmpData();
    // Else exiv2 hands out the packet that it makes anew of what it parsed.
    image->writeXmpFromPacket(true);
    metadata.xmpPacket = image->xmpPacket();
    metadata.exifByteOrder = image->byteOrder();
    return metadata;
}

std::optional<QByteArray> bytesOf(const Exiv2::Value& value, Exiv2::ByteOrder byteOrder)
{
    const long size = value.size();
    if (size <= 0)
        return std::nullopt;
    QByteArray bytes(qsizetype(size), '\0');
    // Copied in the block's own byte order, UTF-16 in a UserComment stays as stored.
    value.copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), byteOrder);
    return bytes;
}

// The entry of `key` in exiv2's ExifData, IptcData or XmpData; null when there is none.
template <typename Data, typename Key>
auto entryOf(const Data& data, const Key& key) -> decltype(&*data.findKey(key))
{
    const auto found = data.findKey(key);
    return found == data.end() ? nullptr : &*found;
}

// The languages of the alternatives of the packet's first dc:description, in the packet's order.
QStringList descriptionLanguages(const std::string& packet)
{
    const QString dublinCore = QStringLiteral("http://purl.org/dc/elements/1.1/");
    const QString rdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
    const QString xml = QStringLiteral("http://www.w3.org/XML/1998/namespace");
    QXmlStreamReader reader(QByteArray::fromStdString(packet));
    QStringList languages;
    int depth = 0; // inside dc:description when positive
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        const bool isDescription =
            reader.namespaceUri() == dublinCore && reader.name() == u"description";
        if (reader.isStartElement()) {
            if (depth > 0 || isDescription)
                ++depth;
            if (depth > 0 && reader.namespaceUri() == rdf && reader.name() == u"li")
                languages.append(reader.attributes().value(xml, QStringLiteral("lang")).toString());
        } else if (reader.isEndElement() && depth > 0 && --depth == 0) {
            break;
        }
    }
    return languages;
}

// exiv2 keeps the language alternatives in a map sorted by language, which loses the order in
// which the packet lists them: the packet's own XML gives it back.
std::vector<std::pair<QString, QString>> xmpDescriptionOf(const Metadata& metadata)
{
    const Exiv2::Xmpdatum* description = entryOf(metadata.xmp, Exiv2::XmpKey("Xmp.dc.description"));
    if (description == nullptr)
        return {};
    const auto* alternatives = dynamic_cast<const Exiv2::LangAltValue*>(&description->value());
    if (alternatives == nullptr)
        return {{QString(), QString::fromStdString(description->toString())}};
    std::vector<std::pair<QString, QString>> texts;
    for (const auto& [language, text] : alternatives->value_)
        texts.emplace_back(QString::fromStdString(language), QString::fromStdString(text));
    const QStringList order = descriptionLanguages(metadata.xmpPacket);
    auto position = [&order](const QString& language) {
        for (qsizetype i = 0; i < order.size(); ++i)
            if (order[i].compare(language, Qt::CaseInsensitive) == 0)
                return i;
        return order.size();
    };
    std::stable_sort(texts.begin(), texts.end(), [&position](const auto& a, const auto& b) {
        return position(a.first) < position(b.first);
    });
    return texts;
}

// The first bytes of a JPEG file, where a camera or a phone writes its metadata: its EXIF block
// and thumbnail, maker notes and previews rarely take more.
constexpr qint64 jpeg_head_bytes = 128 * 1024;

// The JPEG markers whose segments begin with their length, in every version of exiv2: the
// frame headers (those of arithmetic coding included), the Huffman and quantisation tables, the
// restart interval, the application segments and the comment.
bool markerHasLength(unsigned char marker)
{
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC8 && marker != 0xCC;
    const bool application = marker >= 0xE0 && marker <= 0xEF;
    return frame || application || marker == 0xC4 || marker == 0xDB || marker == 0xDD ||
           marker == 0xFE;
}

// Whether `head`, the first bytes of a file, is a JPEG whose segments up to its first scan (or
// its end) lie whole within it. exiv2 reads a JPEG's metadata segment by segment and stops at
// that marker, so it then reads from `head` exactly what it reads from the whole file. A marker
// of another kind, or bytes between segments, leave it to the whole file.
bool holdsJpegMetadata(const QByteArray& head)
{
    const auto byteAt = [&head](qsizetype at) { return static_cast<unsigned char>(head[at]); };
    if (head.size() < 2 || byteAt(0) != 0xFF || byteAt(1) != 0xD8)
        return false;
    qsizetype at = 2;
    for (;;) {
        if (at >= head.size() || byteAt(at) != 0xFF)
            return false;
        while (at < head.size() && byteAt(at) == 0xFF)
            ++at;
        if (at >= head.size())
            return false;
        const unsigned char marker = byteAt(at++);
        // The first scan, or the end of the image. Some versions of exiv2 read a few dozen
        // bytes of a segment at once, past the end of a short one: those must be there too.
        if (marker == 0xDA || marker == 0xD9)
            return at + 64 <= head.size();
        if (!markerHasLength(marker) || at + 2 > head.size())
            return false;
        const qsizetype length = qsizetype(byteAt(at)) << 8 | byteAt(at + 1);
        if (length < 2)
            return false;
        at += length;
    }
}

// The bytes of the open image `file` that hold its metadata: a large JPEG's first bytes when its
// metadata lies whole within them (most photos: reading only those spares mapping the whole
// file, which the system does for one thread at a time), else the whole file, mapped rather than
// read where the system allows, so that large images stay out of memory. Handing exiv2 bytes
// rather than a path lets Qt, not exiv2, deal with Unicode paths. Mapped bytes stay valid while
// `file` is open.
QByteArray metadataBytes(QFile& file)
{
    if (file.size() > jpeg_head_bytes) {
        QByteArray head = file.read(jpeg_head_bytes);
        if (holdsJpegMetadata(head))
            return head;
    }
    const uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    if (mapped == nullptr) {
        file.seek(0);
        return file.readAll();
    }
    return QByteArray::fromRawData(reinterpret_cast<const char*>(mapped),
                                   static_cast<qsizetype>(file.size()));
}

// The XMP data of an image in memory. A packet that does not parse throws: exiv2 itself would
// give no data for it, as for an image without XMP.
Exiv2::XmpData readXmp(const QByteArray& imageBytes)
{
    const auto damaged = [] {
        return MosaroError::technical(QStringLiteral("the XMP packet does not parse"));
    };
    Exiv2::XmpData xmp;
    if (isHeif(imageBytes)) {
        const std::string packet = heifXmpPacket(imageBytes).toStdString();
        if (!packet.empty() && Exiv2::XmpParser::decode(xmp, packet) != 0)
            throw damaged();
        return xmp;
    }
    const auto image = openPhoto(imageBytes);
    if (image.get() == nullptr)
        return xmp;
    image->readMetadata();
    xmp = image->xmpData();
    // No data from a packet: an empty one, or one that exiv2 could not parse and only warned of.
    if (xmp.empty()) {
        const std::string packet = image->xmpPacket();
        Exiv2::XmpData again;
        if (!packet.empty() && Exiv2::XmpParser::decode(again, packet) != 0)
            throw damaged();
    }
    return xmp;
}

// How exiv2 keeps a namespace's URI: ending in "/" unless it ends in "/" or "#".
std::string registeredForm(std::string uri)
{
    if (!uri.empty() && uri.back() != '/' && uri.back() != '#')
        uri += '/';
    return uri;
}

// Whether the properties that exiv2 names by `prefix` are of the namespace `uri`. exiv2 names a
// property by the prefix that it registered for its namespace in one registry for the whole
// process, the first time a packet declared that namespace. It registers under its own lock and
// never moves a namespace to another prefix by itself (only a caller's registration would, and
// this program makes none: a packet read later may declare the prefix for another namespace),
// so the prefix that named a property still names its namespace now.
bool prefixOf(const std::string& prefix, const std::string& uri)
{
    try {
        return registeredForm(Exiv2::XmpProperties::ns(prefix)) == uri;
    } catch (...) {
        return false;
    }
}

// A path below a namespace as exiv2 writes it, "Measurements/m:MeasurementItems[1]/it:Name", with
// each step by its local name: the prefixes are whatever the packet declared.
QString localPath(const std::string& path)
{
    QStringList steps = QString::fromStdString(path).split(u'/');
    for (QString& step : steps) {
        const qsizetype colon = step.indexOf(u':');
        // A qualifier keeps its mark: "?xml:lang" becomes "?lang".
        const qsizetype from = step.startsWith(u'?') ? 1 : 0;
        if (colon >= from)
            step.remove(from, colon + 1 - from);
    }
    return steps.join(u'/');
}

// The texts of a property's value; none for a structure or an array that holds structures.
QStringList textsOf(const Exiv2::Value& value)
{
    if (const auto* alternatives = dynamic_cast<const Exiv2::LangAltValue*>(&value)) {
        if (alternatives->value_.empty())
            return {};
        const auto standard = alternatives->value_.find("x-default");
        const auto& chosen =
            standard != alternatives->value_.end() ? *standard : *alternatives->value_.begin();
        return {QString::fromStdString(chosen.second)};
    }
    if (const auto* array = dynamic_cast<const Exiv2::XmpArrayValue*>(&value)) {
        QStringList texts;
        for (long item = 0; item < array->count(); ++item)
            texts.append(QString::fromStdString(array->toString(item)));
        return texts;
    }
    if (const auto* text = dynamic_cast<const Exiv2::XmpTextValue*>(&value)) {
        if (text->xmpStruct() != Exiv2::XmpValue::xsNone ||
            text->xmpArrayType() != Exiv2::XmpValue::xaNone)
            return {};
        return {QString::fromStdString(text->value_)};
    }
    return {QString::fromStdString(value.toString())};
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
        return fromBytes(metadataBytes(file));
    } catch (...) {
        logFailure("EXIF data not read",
                   MosaroError::technical(asMosaroError(std::current_exception()).reason(), path));
        return ExifData();
    }
}

ExifThumbnail ExifThumbnail::read(const QString& path) noexcept
{
    try {
        if (!QFileInfo(path).isFile())
            return {};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Only the first bytes are read: the photo itself is what this spares decoding.
        const QByteArray head = file.read(jpeg_head_bytes);
        if (!holdsJpegMetadata(head))
            return {};
        initialiseExiv2();
        const auto image = openPhoto(head);
        if (image.get() == nullptr || image->imageType() != Exiv2::ImageType::jpeg)
            return {};
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        const Exiv2::ExifThumbC stored(exif);
        if (std::string(stored.mimeType()) != "image/jpeg")
            return {};
        const Exiv2::DataBuf bytes = stored.copy();
#if EXIV2_TEST_VERSION(0, 28, 0)
        ExifThumbnail thumbnail{
            QByteArray(reinterpret_cast<const char*>(bytes.c_data()), qsizetype(bytes.size())), 1,
            QSize(int(image->pixelWidth()), int(image->pixelHeight()))};
#else
        ExifThumbnail thumbnail{
            QByteArray(reinterpret_cast<const char*>(bytes.pData_), qsizetype(bytes.size_)), 1,
            QSize(int(image->pixelWidth()), int(image->pixelHeight()))};
#endif
        if (const auto* orientation = entryOf(exif, Exiv2::ExifKey("Exif.Image.Orientation"));
            orientation != nullptr && orientation->count() > 0 &&
            isWholeNumberType(orientation->typeId()))
            thumbnail.orientation = orientation->toLong(0);
        return thumbnail;
    } catch (...) {
        logFailure("EXIF thumbnail not read",
                   MosaroError::technical(asMosaroError(std::current_exception()).reason(), path));
        return {};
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

StoredDescriptions StoredDescriptions::fromBytes(const QByteArray& imageBytes) noexcept
{
    StoredDescriptions stored;
    if (imageBytes.isEmpty() || imageBytes.size() > LONG_MAX)
        return stored;
    try {
        initialiseExiv2();
        const Metadata metadata = readMetadata(imageBytes);
        const Exiv2::ByteOrder byteOrder = metadata.exifByteOrder == Exiv2::invalidByteOrder
                                               ? Exiv2::littleEndian
                                               : metadata.exifByteOrder;
        stored.exifIsBigEndian = byteOrder == Exiv2::bigEndian;
        stored.xmpDescription = xmpDescriptionOf(metadata);
        if (const auto* caption =
                entryOf(metadata.iptc, Exiv2::IptcKey("Iptc.Application2.Caption")))
            stored.iptcCaption = bytesOf(caption->value(), byteOrder);
        if (const auto* charset =
                entryOf(metadata.iptc, Exiv2::IptcKey("Iptc.Envelope.CharacterSet")))
            stored.iptcCaptionIsUtf8 = charset->toString() == "\x1b%G";
        if (const auto* comment = entryOf(metadata.exif, Exiv2::ExifKey("Exif.Image.XPComment")))
            stored.xpComment = bytesOf(comment->value(), byteOrder);
        if (const auto* text =
                entryOf(metadata.exif, Exiv2::ExifKey("Exif.Image.ImageDescription")))
            stored.imageDescription = bytesOf(text->value(), byteOrder);
        if (const auto* comment = entryOf(metadata.exif, Exiv2::ExifKey("Exif.Photo.UserComment")))
            stored.userComment = bytesOf(comment->value(), byteOrder);
    } catch (...) {
        logFailure("metadata not read for the description");
        return StoredDescriptions();
    }
    return stored;
}

StoredDescriptions StoredDescriptions::read(const QString& path) noexcept
{
    try {
        // Opening a named pipe or a device would wait for a writer that never comes.
        if (!QFileInfo(path).isFile()) {
            logFailure(
                "metadata not read for the description",
                MosaroError::technical(QStringLiteral("%1 is no regular file").arg(path), path));
            return StoredDescriptions();
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            logFailure(
                "metadata not read for the description",
                MosaroError::technical(
                    QStringLiteral("cannot open %1: %2").arg(path, file.errorString()), path));
            return StoredDescriptions();
        }
        const uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
        if (mapped == nullptr)
            return fromBytes(file.readAll());
        return fromBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(mapped),
                                                 static_cast<qsizetype>(file.size())));
    } catch (...) {
        logFailure("metadata not read for the description",
                   MosaroError::technical(asMosaroError(std::current_exception()).reason(), path));
        return StoredDescriptions();
    }
}

namespace {

// The properties of the namespace `namespaceUri` in the XMP data of an image in memory. Throws
// when the image's metadata cannot be read.
StoredXmp xmpProperties(const QByteArray& imageBytes, const QString& namespaceUri)
{
    StoredXmp stored;
    if (imageBytes.isEmpty() || imageBytes.size() > LONG_MAX)
        return stored;
    initialiseExiv2();
    const std::string uri = registeredForm(namespaceUri.toStdString());
    std::map<std::string, bool> prefixes; // whether each prefix met names the namespace
    for (const Exiv2::Xmpdatum& datum : readXmp(imageBytes)) {
        const std::string prefix = datum.groupName();
        auto known = prefixes.find(prefix);
        if (known == prefixes.end())
            known = prefixes.emplace(prefix, prefixOf(prefix, uri)).first;
        if (!known->second)
            continue;
        QStringList texts = textsOf(datum.value());
        if (!texts.isEmpty())
            stored.properties.push_back({localPath(datum.tagName()), std::move(texts)});
    }
    return stored;
}

} // namespace

StoredXmp StoredXmp::fromBytes(const QByteArray& imageBytes, const QString& namespaceUri) noexcept
{
    try {
        return xmpProperties(imageBytes, namespaceUri);
    } catch (...) {
        logFailure("XMP data not read");
        return StoredXmp();
    }
}

StoredXmp StoredXmp::read(const QString& path, const QString& namespaceUri) noexcept
{
    try {
        // Opening a named pipe or a device would wait for a writer that never comes.
        if (!QFileInfo(path).isFile())
            throw MosaroError::technical(QStringLiteral("%1 is no regular file").arg(path), path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw MosaroError::technical(
                QStringLiteral("cannot open %1: %2").arg(path, file.errorString()), path);
        return xmpProperties(metadataBytes(file), namespaceUri);
    } catch (...) {
        logFailure("XMP data not read",
                   MosaroError::technical(asMosaroError(std::current_exception()).reason(), path));
        return StoredXmp();
    }
}
