// SPDX-License-Identifier: GPL-3.0-or-later
#include "photofixtures.h"

#include <QBuffer>
#include <QFile>
#include <QTransform>
#include <QtEndian>
#include <exiv2/exiv2.hpp>
#include <libheif/heif.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace photofixtures {

namespace {

// Makes JPEG, WebP and HEIF photos for tests, with chosen EXIF, XMP and orientation, or with
// headers that claim another size than the picture has. EXIF entries become Exiv2 data in
// exifData(), and exifBlock() turns that into bytes that the writers of the other formats accept.
// Each HEIF file comes out of encodedHeif(), which holds libheif's objects in HeifPointer so that
// they are freed when a step throws. The damaged files start as good ones and have a few bytes
// overwritten in place. Failed steps are mostly reported as std::runtime_error.
struct HeifDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
    void operator()(heif_image* image) const { heif_image_release(image); }
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
    void operator()(heif_encoding_options* options) const { heif_encoding_options_free(options); }
};
// One deleter serves all the handle types by overload, so a further libheif type needs its own
// overload in HeifDeleter.
template <typename T> using HeifPointer = std::unique_ptr<T, HeifDeleter>;

// `step` completes the sentence "libheif cannot ...". The message may be null, which must not be
// appended to a std::string.
void check(const heif_error& error, const char* step)
{
    if (error.code != heif_error_Ok)
        throw std::runtime_error(std::string("libheif cannot ") + step + ": " +
                                 (error.message ? error.message : ""));
}

Exiv2::ExifData exifData(const std::vector<ExifEntry>& entries)
{
    Exiv2::ExifData exif;
    for (const ExifEntry& entry : entries) {
        // The entry's type name decides how its text is parsed: as a Rational, "28/10" becomes one
        // fraction.
        auto value = Exiv2::Value::create(Exiv2::TypeInfo::typeId(entry.type));
        if (value->read(entry.value) != 0)
            throw std::runtime_error("cannot make the EXIF value " + entry.value);
        exif.add(Exiv2::ExifKey(entry.key), value.get());
    }
    return exif;
}

} // namespace

// The result is the bare TIFF structure, without the "Exif" prefix that a JPEG segment needs;
// withExif() adds that.
QByteArray exifBlock(const std::vector<ExifEntry>& entries)
{
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exifData(entries));
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

// Puts the block in as given, in an APP1 segment right after the two-byte start marker; nothing
// parses or rewrites it, unlike in writeJpeg().
QByteArray withExif(const QByteArray& jpeg, const QByteArray& exif)
{
    // The explicit length keeps the two zero bytes, at which a plain C string would end.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + exif;
    QByteArray length(2, '\0');
    // The length field counts itself but not the marker: a block of 100 bytes gives 6 + 100 + 2 =
    // 108. The field has 16 bits, so `exif` may have at most 65527 bytes.
    qToBigEndian(static_cast<quint16>(payload.size() + 2), length.data());
    return jpeg.left(2) + QByteArray("\xFF\xE1", 2) + length + payload + jpeg.mid(2);
}

void writeJpegWithExif(const QString& path, const std::vector<ExifEntry>& entries)
{
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    if (!picture.save(path, "JPEG"))
        throw std::runtime_error("cannot write the test image " + path.toStdString());
    // Without entries the JPEG stays just as Qt wrote it.
    if (entries.empty())
        return;
    auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    // Reading first loads what the file already holds, so that writeMetadata() replaces the EXIF
    // data and keeps the rest.
    file->readMetadata();
    file->setExifData(exifData(entries));
    file->writeMetadata();
}

// The segment is built by hand, so the packet reaches the file byte for byte, even when it is not
// valid XMP.
void writeJpegWithXmp(const QString& path, const QByteArray& packet)
{
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG"))
        throw std::runtime_error("cannot make the test image " + path.toStdString());
    // 28 characters and the zero byte that ends the identifier, which makes 29.
    const QByteArray payload = QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + packet;
    // Leaves room for a packet of at most 65535 - 2 - 29 = 65504 bytes.
    if (payload.size() + 2 > 0xFFFF)
        throw std::runtime_error("an XMP packet too large for one JPEG segment");
    QByteArray length(2, '\0');
    qToBigEndian(static_cast<quint16>(payload.size() + 2), length.data());
    QFile file(path);
    const QByteArray bytes =
        jpeg.left(2) + QByteArray("\xFF\xE1", 2) + length + payload + jpeg.mid(2);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the test image " + path.toStdString());
}

// `properties` goes in unescaped as the content of the rdf:Description element. It can use the
// prefixes photo, measurement and item, declared here; any other prefix has to be declared in it.
QByteArray blackboardPacket(const QByteArray& properties)
{
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "<rdf:Description rdf:about=\"\"\n"
           " xmlns:photo=\"http://dcpadv.org/schema/3.0/photoinfo\"\n"
           " xmlns:measurement=\"http://dcpadv.org/schema/3.0/measurement\"\n"
           " xmlns:item=\"http://dcpadv.org/schema/3.0/measurementitem\">\n" +
           properties + "\n</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

namespace {

HeifPointer<heif_image> heifImage(const QImage& picture)
{
    // Three bytes a pixel match the interleaved RGB plane created below; an alpha channel is lost
    // here.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_image* rawImage = nullptr;
    check(heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB,
                            heif_chroma_interleaved_RGB, &rawImage),
          "create a picture");
    HeifPointer<heif_image> image(rawImage);
    check(heif_image_add_plane(image.get(), heif_channel_interleaved, rgb.width(), rgb.height(), 8),
          "add a plane");
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    // Copied row by row because the two sides may pad their rows differently: QImage aligns rows
    // to 4 bytes, so 5 pixels use 15 bytes of 16.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    return image;
}

// A null `thumbnail` means none, and `thumbnailBox` is then not used. The picture has to be
// encoded first, since the thumbnail and the EXIF block are both attached to the handle that this
// gives.
QByteArray encodedHeif(const QImage& picture, HeifCodec codec, int orientation,
                       const QByteArray& exif, const QImage* thumbnail, int thumbnailBox)
{
    const HeifPointer<heif_image> image = heifImage(picture);
    const HeifPointer<heif_context> context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    check(heif_context_get_encoder_for_format(
              context.get(),
              codec == HeifCodec::Hevc ? heif_compression_HEVC : heif_compression_AV1, &rawEncoder),
          "find an encoder");
    const HeifPointer<heif_encoder> encoder(rawEncoder);
    check(heif_encoder_set_lossy_quality(encoder.get(), 90), "set the quality");
    // The fastest settings: a fixture needs no compression worth the wait.
    if (codec == HeifCodec::Hevc)
        heif_encoder_set_parameter_string(encoder.get(), "preset", "ultrafast");
    else
        heif_encoder_set_parameter_integer(encoder.get(), "speed", 9);
    const HeifPointer<heif_encoding_options> options(heif_encoding_options_alloc());
    // The number goes straight into libheif's enum, whose values are those of EXIF, 1 to 8. The
    // pixels are encoded as passed in; see stored() for turning them to match.
    options->image_orientation = heif_orientation(orientation);
    heif_image_handle* rawHandle = nullptr;
    check(heif_context_encode_image(context.get(), image.get(), encoder.get(), options.get(),
                                    &rawHandle),
          "encode");
    const HeifPointer<heif_image_handle> handle(rawHandle);
    if (thumbnail) {
        heif_image_handle* rawThumbnail = nullptr;
        // The thumbnail is a picture of its own, not a smaller copy of the main one, so a test can
        // tell which of the two was read. The temporary image lives until the call returns.
        check(heif_context_encode_thumbnail(context.get(), heifImage(*thumbnail).get(),
                                            handle.get(), encoder.get(), options.get(),
                                            thumbnailBox, &rawThumbnail),
              "encode the thumbnail");
        const HeifPointer<heif_image_handle> thumbnailHandle(rawThumbnail);
    }
    if (!exif.isEmpty())
        check(heif_context_add_exif_metadata(context.get(), handle.get(), exif.constData(),
                                             int(exif.size())),
              "add the EXIF block");

    QByteArray bytes;
    heif_writer writer{};
    writer.writer_api_version = 1;
    // libheif wants a plain function pointer, so the lambda captures nothing and gets `bytes`
    // through the last argument of heif_context_write(). Appending keeps the result right if the
    // data comes in several parts.
    writer.write = [](heif_context*, const void* data, size_t size, void* target) {
        static_cast<QByteArray*>(target)->append(static_cast<const char*>(data), qsizetype(size));
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
    };
    check(heif_context_write(context.get(), &writer, &bytes), "write the file");
    return bytes;
}

} // namespace

QByteArray heif(const QImage& picture, HeifCodec codec, int orientation, const QByteArray& exif)
{
    return encodedHeif(picture, codec, orientation, exif, nullptr, 0);
}

QByteArray heifWithThumbnail(const QImage& picture, const QImage& thumbnail, int thumbnailBox,
                             int orientation)
{
    return encodedHeif(picture, HeifCodec::Hevc, orientation, {}, &thumbnail, thumbnailBox);
}

void writeHeif(const QString& path, const QImage& picture, HeifCodec codec, int orientation,
               const QByteArray& exif)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(heif(picture, codec, orientation, exif)) < 0)
        throw std::runtime_error("cannot write " + path.toStdString());
}

namespace {

QByteArray smallHeic()
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    return heif(picture, HeifCodec::Hevc);
}

// The position of the first box of `type`, at its size field.
qsizetype boxAt(const QByteArray& bytes, const char* type)
{
    // The four letters follow a 4-byte size field: a type found at 200 means a box at 196. The
    // test for less than 4 also catches the -1 of a type that is not there.
    const qsizetype at = bytes.indexOf(type);
    if (at < 4)
        throw std::runtime_error(std::string("no box ") + type);
    return at - 4;
}

void putBigEndian(QByteArray& bytes, qsizetype at, quint32 value)
{
    // The highest byte goes first: 100000 is stored as 00 01 86 A0.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

} // namespace

// Only the declared size changes; the coded picture is still the small one. The new numbers fill
// the same bytes, so box sizes and offsets in the file still hold.
QByteArray heifClaiming(int width, int height)
{
    QByteArray bytes = smallHeic();
    // Size, type, version and flags, then the width and the height.
    const qsizetype ispe = boxAt(bytes, "ispe");
    putBigEndian(bytes, ispe + 12, quint32(width));
    putBigEndian(bytes, ispe + 16, quint32(height));
    return bytes;
}

QByteArray heifWithoutPrimary()
{
    QByteArray bytes = smallHeic();
    // Renames the box that names the primary picture to "skip", a type that readers pass over as
    // free space. The new name is as long as the old one, so nothing moves; the + 4 steps over the
    // size field.
    bytes.replace(boxAt(bytes, "pitm") + 4, 4, "skip");
    return bytes;
}

namespace {

void writeWithExif(const QString& path, const QImage& picture, const char* format,
                   const QByteArray& exif)
{
    if (!picture.save(path, format, 90))
        throw std::runtime_error("Qt cannot write " + path.toStdString());
    if (exif.isEmpty())
        return;
    Exiv2::ExifData data;
    // The block is decoded here and encoded again by writeMetadata(), so the bytes in the file can
    // differ from `exif` though the tags are the same.
    Exiv2::ExifParser::decode(data, reinterpret_cast<const Exiv2::byte*>(exif.constData()),
                              uint32_t(exif.size()));
    auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    file->readMetadata();
    file->setExifData(data);
    file->writeMetadata();
}

} // namespace

void writeWebp(const QString& path, const QImage& picture, const QByteArray& exif)
{
    writeWithExif(path, picture, "WEBP", exif);
}

void writeJpeg(const QString& path, const QImage& picture, const QByteArray& exif)
{
    writeWithExif(path, picture, "JPEG", exif);
}

// Each side has 14 bits, so the largest claim is 16383; higher bits are cut off. The coded picture
// stays 64 x 48.
QByteArray webpClaiming(int width, int height)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The chunk name follows "RIFF", the file size and "WEBP", 12 bytes in all. Extended and
    // lossless files keep their size elsewhere, so the fixed offset below holds for "VP8 " alone.
    if (!picture.save(&buffer, "WEBP", 90) || bytes.mid(12, 4) != "VP8 ")
        throw std::runtime_error("Qt wrote no plain lossy WebP");
    // The RIFF header and the frame's chunk header, then the frame tag and start code of the key
    // frame: its width and height follow, 14 bits each, little-endian.
    constexpr qsizetype FRAME_SIZE = 20 + 6;
    // Low byte first: 16000 is 0x3E80 and is stored as 80 3E. The mask 0x3f clears the top two
    // bits, which hold a scaling hint and not part of the size.
    bytes[FRAME_SIZE] = char(width & 0xff);
    bytes[FRAME_SIZE + 1] = char((width >> 8) & 0x3f);
    bytes[FRAME_SIZE + 2] = char(height & 0xff);
    bytes[FRAME_SIZE + 3] = char((height >> 8) & 0x3f);
    return bytes;
}

// Turns the picture the opposite way to what a viewer does for `orientation`, so that a viewer
// that obeys the tag shows `picture` again.
QImage stored(const QImage& picture, int orientation)
{
    switch (orientation) {
    case 3:
        return picture.transformed(QTransform().rotate(180));
    // A viewer turns orientation 6 by 90 degrees clockwise, and 270 + 90 is a full turn; a 40 x 30
    // picture is stored as 30 x 40.
    case 6:
        return picture.transformed(QTransform().rotate(270));
    case 8:
        return picture.transformed(QTransform().rotate(90));
    // Takes in 1 and also the mirrored orientations 2, 4, 5 and 7, for which the picture comes
    // back unchanged.
    default:
        return picture;
    }
}

} // namespace photofixtures
