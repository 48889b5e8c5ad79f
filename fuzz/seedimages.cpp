// mosaro_fuzz_seedimages FOLDER
// Writes the starting inputs of the image preparation target into FOLDER: a small picture in each
// format that the program reads, JPEGs with EXIF orientations and times (one of them nonsense),
// a TIFF that states its own turn, a mislabelled file, and a PNG whose copy must be halved
// because its BMP is too large.
#include "imageinput.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cstdio>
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

// A JPEG with an EXIF APP1 segment after its start marker: a big-endian TIFF whose main
// directory holds Orientation and a pointer to an Exif directory that holds DateTimeOriginal.
QByteArray withExif(const QByteArray& jpeg, int orientation, const char (&dateTimeOriginal)[20])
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
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mosaro_fuzz_seedimages: %s\n", error.what());
        return 1;
    }
    return 0;
}
