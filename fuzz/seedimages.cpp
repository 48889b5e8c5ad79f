// mosaro_fuzz_seedimages FOLDER
// Writes the starting inputs of the image preparation target into FOLDER: a small picture in each
// format that the program reads, JPEGs with each EXIF orientation, a TIFF that states its own
// turn, a mislabelled file, and a PNG whose copy must be halved because its BMP is too large.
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

// A JPEG whose EXIF says `orientation`: an APP1 segment with a big-endian TIFF header and one
// directory entry (Orientation, SHORT), placed right after the start marker.
QByteArray withOrientation(const QByteArray& jpeg, int orientation)
{
    const char exif[] = {
        '\xFF', '\xE1',
        0,      34, // APP1, length
        'E',    'x',
        'i',    'f',
        0,      0, // identifier
        'M',    'M',
        0,      42,
        0,      0,
        0,      8, // TIFF header, first directory at 8
        0,      1, // one entry
        0x01,   0x12,
        0,      3,
        0,      0,
        0,      1, // Orientation, SHORT, one value
        0,      char(orientation),
        0,      0, // the value
        0,      0,
        0,      0, // no next directory
    };
    return jpeg.left(2) + QByteArray(exif, sizeof exif) + jpeg.mid(2);
}

// The smallest GIF: one red pixel of a two-colour table. Qt writes no GIF.
QByteArray tinyGif()
{
    const char gif[] = {
        'G',    'I', 'F',    '8', '9', 'a',    1, 0, 1, 0,
        '\x80', 0,   0,                                    // header, screen, global table
        '\xFF', 0,   0,      0,   0,   '\xFF',             // red, blue
        ',',    0,   0,      0,   0,   1,      0, 1, 0, 0, // image descriptor
        2,      2,   '\x44', 1,   0,                       // LZW data
        ';',                                               // trailer
    };
    return QByteArray(gif, sizeof gif);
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
                      withOrientation(jpeg, orientation));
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
