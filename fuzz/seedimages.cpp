// SPDX-License-Identifier: GPL-3.0-or-later
// mosaro_fuzz_seedimages FOLDER
// Writes the starting inputs of the image preparation target into FOLDER: a small picture in each
// format that the program reads, JPEGs with EXIF orientations and times (one of them nonsense),
// a TIFF that states its own turn, a mislabelled file, a PNG whose copy must be halved because
// its BMP is too large, and HEIC, AVIF and WebP pictures as phones write them: a HEIC turned by
// its container with an EXIF block inside.
#include "imageinput.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <libheif/heif.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

QImage gradient(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    return picture;
}

QByteArray encoded(const QImage& picture, const char* format,
                   QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(turn);
    if (!writer.write(picture))
        throw std::runtime_error(std::string("cannot encode ") + format + ": " +
                                 writer.errorString().toStdString());
    return bytes;
}

void appendBigEndian16(QByteArray& bytes, int value)
{
    bytes.append(char(value >> 8));
    bytes.append(char(value));
}

void appendBigEndian32(QByteArray& bytes, int value)
{
    appendBigEndian16(bytes, value >> 16);
    appendBigEndian16(bytes, value);
}

// One directory entry whose value, or the offset of its value, is `value`.
void appendEntry(QByteArray& tiff, int tag, int type, int count, int value)
{
    appendBigEndian16(tiff, tag);
    appendBigEndian16(tiff, type);
    appendBigEndian32(tiff, count);
    if (type == 3) { // SHORT: the value in the first two of the four bytes
        appendBigEndian16(tiff, value);
        appendBigEndian16(tiff, 0);
    } else {
        appendBigEndian32(tiff, value);
    }
}

// A big-endian TIFF whose main directory holds Orientation and a pointer to an Exif directory
// that holds DateTimeOriginal: the EXIF block that image files embed.
QByteArray exifBlock(int orientation, const char (&dateTimeOriginal)[20])
{
    constexpr int mainDirectory = 8;
    constexpr int exifDirectory = mainDirectory + 2 + 2 * 12 + 4;
    constexpr int dateText = exifDirectory + 2 + 12 + 4;

    QByteArray tiff("MM\0\x2a", 4);
    appendBigEndian32(tiff, mainDirectory);
    appendBigEndian16(tiff, 2);
    appendEntry(tiff, 0x0112, 3, 1, orientation);   // Orientation, SHORT
    appendEntry(tiff, 0x8769, 4, 1, exifDirectory); // Exif directory, LONG
    appendBigEndian32(tiff, 0);
    appendBigEndian16(tiff, 1);
    appendEntry(tiff, 0x9003, 2, 20, dateText); // DateTimeOriginal, ASCII
    appendBigEndian32(tiff, 0);
    tiff.append(dateTimeOriginal, 20);
    return tiff;
}

// A JPEG with an EXIF APP1 segment after its start marker.
QByteArray withExif(const QByteArray& jpeg, int orientation, const char (&dateTimeOriginal)[20])
{
    const QByteArray tiff = exifBlock(orientation, dateTimeOriginal);
    QByteArray segment("\xff\xe1", 2);
    appendBigEndian16(segment, 2 + 6 + int(tiff.size()));
    segment.append("Exif\0\0", 6);
    segment.append(tiff);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// The smallest GIF: one pixel of a two-colour table. Qt writes no GIF.
QByteArray tinyGif()
{
    return QByteArray::fromHex("474946383961010001008000" // header, screen, colour table flag
                               "00"                       // pixel aspect ratio
                               "ff00000000ff"             // red, blue
                               "2c00000000010001000000"   // image descriptor
                               "0202440100"               // LZW data
                               "3b");                     // trailer
}

void check(heif_error error, const char* step)
{
    if (error.code != heif_error_Ok)
        throw std::runtime_error(std::string("libheif cannot ") + step + ": " + error.message);
}

// `picture` through libheif's encoder, shown turned by EXIF `orientation` through the
// container's rotation and mirror items, with `exif` as its EXIF block when not empty.
QByteArray heif(const QImage& picture, heif_compression_format format, int orientation,
                const QByteArray& exif)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_image* image = nullptr;
    check(heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB,
                            heif_chroma_interleaved_RGB, &image),
          "create a picture");
    const std::unique_ptr<heif_image, void (*)(const heif_image*)> imageOwner(image,
                                                                              heif_image_release);
    check(heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8),
          "add a plane");
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);

    const std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(),
                                                                         heif_context_free);
    heif_encoder* encoder = nullptr;
    check(heif_context_get_encoder_for_format(context.get(), format, &encoder), "find an encoder");
    const std::unique_ptr<heif_encoder, void (*)(heif_encoder*)> encoderOwner(encoder,
                                                                              heif_encoder_release);
    const std::unique_ptr<heif_encoding_options, void (*)(heif_encoding_options*)> options(
        heif_encoding_options_alloc(), heif_encoding_options_free);
    options->image_orientation = heif_orientation(orientation);
    heif_image_handle* handle = nullptr;
    check(heif_context_encode_image(context.get(), image, encoder, options.get(), &handle),
          "encode");
    const std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> handleOwner(
        handle, heif_image_handle_release);
    if (!exif.isEmpty())
        check(heif_context_add_exif_metadata(context.get(), handle, exif.constData(),
                                             int(exif.size())),
              "add the EXIF block");
    QByteArray bytes;
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = [](heif_context*, const void* data, size_t size, void* target) {
        static_cast<QByteArray*>(target)->append(static_cast<const char*>(data), qsizetype(size));
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
    };
    check(heif_context_write(context.get(), &writer, &bytes), "write");
    return bytes;
}

void writeSeed(const QDir& folder, const QString& name, const QString& extension,
               std::uint8_t flags, const QByteArray& content)
{
    const auto& extensions = imageinput::EXTENSIONS;
    const auto found = std::find(extensions.begin(), extensions.end(), extension);
    if (found == extensions.end())
        throw std::runtime_error("no such extension: " + extension.toStdString());
    QByteArray bytes;
    bytes.append(char(found - extensions.begin()));
    bytes.append(char(flags));
    bytes.append(content);

    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + file.fileName().toStdString());
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mosaro_fuzz_seedimages FOLDER\n");
        return 2;
    }
    try {
        const QDir folder(QString::fromLocal8Bit(argv[1]));
        if (!folder.mkpath(QStringLiteral(".")))
            throw std::runtime_error(std::string("cannot create ") + argv[1]);
        using imageinput::AUTO_ROTATION;
        using imageinput::PORTRAIT_BOX;

        const QImage small = gradient(16, 12);
        const QByteArray jpeg = encoded(small, "jpeg");
        writeSeed(folder, QStringLiteral("jpeg"), QStringLiteral(".jpg"), AUTO_ROTATION, jpeg);
        for (const int orientation : {3, 6, 8, 2})
            writeSeed(folder, QStringLiteral("jpeg-orientation-%1").arg(orientation),
                      QStringLiteral(".jpeg"), AUTO_ROTATION | PORTRAIT_BOX,
                      withExif(jpeg, orientation, "2024:05:06 07:08:09"));
        writeSeed(folder, QStringLiteral("jpeg-nonsense-exif"), QStringLiteral(".jfif"),
                  AUTO_ROTATION, withExif(jpeg, 65535, "9999:99:99 99:99:99"));
        writeSeed(folder, QStringLiteral("png"), QStringLiteral(".png"), 0, encoded(small, "png"));
        writeSeed(folder, QStringLiteral("gif"), QStringLiteral(".gif"), AUTO_ROTATION, tinyGif());
        writeSeed(folder, QStringLiteral("tiff-turned"), QStringLiteral(".tif"), AUTO_ROTATION,
                  encoded(small, "tiff", QImageIOHandler::TransformationRotate90));
        writeSeed(folder, QStringLiteral("bmp"), QStringLiteral(".dib"), PORTRAIT_BOX,
                  encoded(small, "bmp"));
        writeSeed(folder, QStringLiteral("png-named-jpeg"), QStringLiteral(".JPG"), 0,
                  encoded(small, "png"));
        // 600 x 600 in 32 bits is more than a prepared copy may take as BMP, yet tiny as PNG.
        QImage plain(600, 600, QImage::Format_RGB32);
        plain.fill(Qt::darkGreen);
        writeSeed(folder, QStringLiteral("png-halved-as-bmp"), QStringLiteral(".bmp"),
                  AUTO_ROTATION, encoded(plain, "png"));
        writeSeed(folder, QStringLiteral("heic-turned-with-exif"), QStringLiteral(".heic"),
                  AUTO_ROTATION | PORTRAIT_BOX,
                  heif(small, heif_compression_HEVC, 6, exifBlock(6, "2024:05:06 07:08:09")));
        writeSeed(folder, QStringLiteral("avif-mirrored"), QStringLiteral(".AVIF"), AUTO_ROTATION,
                  heif(small, heif_compression_AV1, 2, {}));
        writeSeed(folder, QStringLiteral("webp"), QStringLiteral(".webp"), PORTRAIT_BOX,
                  encoded(small, "webp"));
        writeSeed(folder, QStringLiteral("jpeg-named-heif"), QStringLiteral(".heif"), 0,
                  withExif(jpeg, 8, "2024:05:06 07:08:09"));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mosaro_fuzz_seedimages: %s\n", error.what());
        return 1;
    }
    return 0;
}
