// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagefixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QtEndian>
#include <exiv2/exiv2.hpp>

#include <iterator>
#include <random>
#include <stdexcept>

namespace {

// Makes the pictures and files that image tests feed to the program, and the folder they live in.
// Ordinary pictures are drawn in memory, encoded and written to disk, and a marked corner shows
// afterwards how one was turned. Other files are put together byte by byte, so that their headers
// can claim sizes their data does not hold. Helpers that cannot make their folder, encoding or
// file throw, which stops a test before it works on a broken fixture.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        // The cast keeps a byte such as 0x80 from being sign-extended to 0xffffff80 where char is
        // signed.
        crc ^= static_cast<quint8>(byte);
        // The subtraction gives all ones when the lowest bit is set and zero otherwise, so the
        // constant is mixed in without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The length counts the data alone, while the checksum covers the type and the data.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    return bigEndian(static_cast<quint32>(data.size())) + type + data +
           bigEndian(crc32(type + data));
}

} // namespace

namespace imagefixtures {

namespace {

// The limits stay well away from pure red's 255 and 0, so a colour shifted a little by lossy
// encoding still counts.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 160 && qBlue(pixel) < 96;
}

} // namespace

// TMPDIR is switched only once both folders exist.
TempFolder::TempFolder()
{
    if (!root_.isValid() || !QDir(root_.path()).mkdir(QStringLiteral("tmp")) ||
        !QDir(root_.path()).mkdir(QStringLiteral("src")))
        throw std::runtime_error("cannot make the test's folders");
    pointTempAt(tempFolder());
}

QString TempFolder::sourcePath(const QString& name) const
{
    return root_.filePath(QStringLiteral("src/") + name);
}

QString TempFolder::tempFolder() const
{
    return root_.filePath(QStringLiteral("tmp"));
}

QStringList TempFolder::leftovers() const
{
    return QDir(tempFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void TempFolder::pointTempAt(const QString& path)
{
    // The earlier value comes back first, so that the folder's end restores the test's own.
    tmpDir_.reset();
    tmpDir_.emplace("TMPDIR", QFile::encodeName(path));
}

// The red block is a third of each side: 10 by 10 in a picture of 30 by 30. Sides need at least 9
// pixels for redCorner() to find it, as it looks two pixels in from the edges.
QImage markedPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < size.height() / 3; ++y) {
        for (int x = 0; x < size.width() / 3; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    }
    return picture;
}

Corner redCorner(const QImage& picture)
{
    const int right = picture.width() - 3;
    const int bottom = picture.height() - 3;
    const std::pair<Corner, QPoint> corners[] = {{Corner::TopLeft, {2, 2}},
                                                 {Corner::TopRight, {right, 2}},
                                                 {Corner::BottomLeft, {2, bottom}},
                                                 {Corner::BottomRight, {right, bottom}}};
    Corner found = Corner::None;
    for (const auto& [corner, point] : corners) {
        if (!isRed(picture.pixel(point)))
            continue;
        // A second red corner makes the answer None, so a picture that is red all over does not
        // pass for a turned one.
        if (found != Corner::None)
            return Corner::None;
        found = corner;
    }
    return found;
}

const char* cornerName(Corner corner)
{
    switch (corner) {
    case Corner::TopLeft:
        return "top left";
    case Corner::TopRight:
        return "top right";
    case Corner::BottomLeft:
        return "bottom left";
    case Corner::BottomRight:
        return "bottom right";
    case Corner::None:
        break;
    }
    return "none";
}

// The generator's sequence is fixed by the C++ standard, so the same size and seed give the same
// pixels on every platform. The upper byte stays opaque.
QImage noise(QSize size, unsigned seed)
{
    QImage picture(size, QImage::Format_RGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = 0xff000000u | (random() & 0xffffffu);
    }
    return picture;
}

QByteArray encoded(const QImage& picture, const char* format,
                   QImageIOHandler::Transformations transformation)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(transformation);
    if (!writer.write(picture))
        throw std::runtime_error("cannot encode a test picture: " +
                                 writer.errorString().toStdString());
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the test file " + path.toStdString());
}

// The metadata is read first and one key is changed in a copy, so the other Exif entries survive
// the write. The value is not checked against the range of valid orientations.
void setOrientation(const QString& path, int value)
{
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    exif["Exif.Image.Orientation"] = static_cast<std::uint16_t>(value);
    image->setExifData(exif);
    image->writeMetadata();
}

QByteArray hugePng()
{
    // Lengths are given outright because these literals hold zero bytes, at which a plain C string
    // would end.
    const QByteArray header =
        bigEndian(100000) + bigEndian(100000) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", QByteArray("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) +
           pngChunk("IEND", QByteArray());
}

QByteArray tiffClaiming(quint32 width, quint32 height)
{
    const auto littleEndian = [](quint32 value, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out.append(char((value >> (8 * i)) & 0xff));
        return out;
    };
    enum Type : quint16 { SHORT = 3, LONG = 4 };
    const struct {
        quint16 tag;
        Type type;
        quint32 value;
    } entries[] = {{256, LONG, width}, {257, LONG, height}, {258, SHORT, 8},
                   {259, SHORT, 1},    {262, SHORT, 1},     {273, LONG, 0},
                   {277, SHORT, 1},    {278, LONG, height}, {279, LONG, width}};
    constexpr int ENTRIES = int(std::size(entries));
    // The pixel data follows the header, the entry count, the entries and the closing offset: 8 +
    // 2 + 9 * 12 + 4 = 122. Adding an entry to the table moves it along.
    const quint32 dataOffset = 8 + 2 + ENTRIES * 12 + 4;
    QByteArray tiff = QByteArray("II*\0", 4) + littleEndian(8, 4) + littleEndian(ENTRIES, 2);
    for (const auto& entry : entries) {
        // Tag 273 holds the position of the data, which is known only after the entries are
        // counted, so its 0 in the table is replaced here.
        const quint32 value = entry.tag == 273 ? dataOffset : entry.value;
        // Each entry takes 2 + 2 + 4 + 4 = 12 bytes. A SHORT fills two of the last four and zeros
        // fill the rest.
        tiff += littleEndian(entry.tag, 2) + littleEndian(entry.type, 2) + littleEndian(1, 4) +
                littleEndian(value, entry.type == SHORT ? 2 : 4) +
                QByteArray(entry.type == SHORT ? 2 : 0, '\0');
    }
    // The zero offset says that no further directory follows. The data is 256 bytes long whatever
    // width and height claim.
    return tiff + littleEndian(0, 4) + QByteArray(256, '\x80');
}

// Zeros stand where the first chunk would follow the signature.
QByteArray hollowMng()
{
    return QByteArray("\x8aMNG\r\n\x1a\n", 8) + QByteArray(16, '\0');
}

} // namespace imagefixtures
