// SPDX-License-Identifier: GPL-3.0-or-later
// mosaro_fuzz_seedimages FOLDER
// Writes the starting inputs of the image preparation target into FOLDER: a small picture in each
// format that the program reads, JPEGs with EXIF orientations and times (one of them nonsense),
// a TIFF that states its own turn, a mislabelled file, a PNG whose copy must be halved because
// its BMP is too large, and HEIC, AVIF and WebP pictures as phones write them: a HEIC turned by
// its container with an EXIF block inside. The pictures come from the photo fixtures that the
// tests make theirs with.
#include "imageinput.h"

#include "imagefixtures.h"
#include "photofixtures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

using imagefixtures::encoded;
using photofixtures::HeifCodec;

QImage gradient(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    return picture;
}

// The EXIF block that cameras write: Orientation in the main directory, DateTimeOriginal in the
// Exif directory.
QByteArray exifBlock(int orientation, const char* dateTimeOriginal)
{
    return photofixtures::exifBlock(
        {{"Exif.Image.Orientation", "Short", std::to_string(orientation)},
         {"Exif.Photo.DateTimeOriginal", "Ascii", dateTimeOriginal}});
}

QByteArray withExif(const QByteArray& jpeg, int orientation, const char* dateTimeOriginal)
{
    return photofixtures::withExif(jpeg, exifBlock(orientation, dateTimeOriginal));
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
        // Turned by the user, once to the right on top of a turn of its own, once to the left.
        writeSeed(folder, QStringLiteral("jpeg-orientation-6-turned-right"),
                  QStringLiteral(".jpg"), AUTO_ROTATION | 1 << imageinput::USER_TURNS_SHIFT,
                  withExif(jpeg, 6, "2024:05:06 07:08:09"));
        writeSeed(folder, QStringLiteral("png-turned-left"), QStringLiteral(".png"),
                  PORTRAIT_BOX | 3 << imageinput::USER_TURNS_SHIFT, encoded(small, "png"));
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
        writeSeed(
            folder, QStringLiteral("heic-turned-with-exif"), QStringLiteral(".heic"),
            AUTO_ROTATION | PORTRAIT_BOX,
            photofixtures::heif(small, HeifCodec::Hevc, 6, exifBlock(6, "2024:05:06 07:08:09")));
        writeSeed(folder, QStringLiteral("avif-mirrored"), QStringLiteral(".AVIF"), AUTO_ROTATION,
                  photofixtures::heif(small, HeifCodec::Av1, 2));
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
