#include "docgen/imagepreparation.h"

#include "core/paths.h"
#include "docgen/exif.h"
#include "docgen/gifwriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryFile>
#include <QTransform>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// Qt refuses to decode more than 128 MiB of pixels by default, less than a 50-megapixel photo
// needs. A gibibyte lets 100-megapixel photos through; a picture that declares more is refused
// with a failure before anything is allocated for it, as is one whose decoder hits the limit.
constexpr int DECODE_LIMIT_MIB = 1024;
constexpr qint64 DECODE_LIMIT_BYTES = qint64(DECODE_LIMIT_MIB) * 1024 * 1024;

constexpr QSize THUMBNAIL_SIZE(50, 50);

enum class Turn { None, Clockwise, HalfTurn, CounterClockwise };

enum class Encoder { Jpeg, Png, Gif, Tiff, Bmp };

std::runtime_error failure(const QString& message)
{
    return std::runtime_error(message.toStdString());
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The limit is process-wide in Qt: set it once, before the first picture is read on any thread.
void setDecodeLimit()
{
    [[maybe_unused]] static const bool set = [] {
        QImageReader::setAllocationLimit(DECODE_LIMIT_MIB);
        return true;
    }();
}

QByteArray readWholeFile(const QString& filename)
{
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        throw failure(
            QStringLiteral("Cannot open %1: %2").arg(native(filename), file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw failure(
            QStringLiteral("Cannot read %1: %2").arg(native(filename), file.errorString()));
    return bytes;
}

// What decoding a picture of `size` takes at least: four bytes a pixel, since turning and
// resizing work in 32 bits, more for deeper formats.
qint64 decodedBytes(const QImageReader& reader, QSize size)
{
    const QImage::Format format = reader.imageFormat();
    const int bits =
        format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    return qint64(size.width()) * size.height() * std::max(bits / 8, 4);
}

// Decodes the picture in `bytes` in the format that their content shows, whatever the file's
// name says, and without Qt's own EXIF turn. A valid `scaledSize` lets the decoder scale down
// while it reads (JPEG does so in the DCT), and stretches the result to exactly that size.
QImage decode(const QByteArray& bytes, const QString& filename, QSize scaledSize = {})
{
    setDecodeLimit();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QSize declared = reader.size();
    if (declared.isValid() && decodedBytes(reader, declared) > DECODE_LIMIT_BYTES)
        throw failure(QStringLiteral("Cannot decode %1: %2 x %3 pixels take more than %4 MiB")
                          .arg(native(filename))
                          .arg(declared.width())
                          .arg(declared.height())
                          .arg(DECODE_LIMIT_MIB));
    if (scaledSize.isValid())
        reader.setScaledSize(scaledSize);
    QImage picture;
    if (!reader.read(&picture))
        throw failure(
            QStringLiteral("Cannot decode %1: %2").arg(native(filename), reader.errorString()));
    return picture;
}

// Only the three plain turns count; the mirrored orientations and every other value turn nothing.
Turn exifTurn(const QByteArray& bytes)
{
    switch (ExifData::fromBytes(bytes).integer(ExifData::Orientation).value_or(1)) {
    case 3:
        return Turn::HalfTurn;
    case 6:
        return Turn::Clockwise;
    case 8:
        return Turn::CounterClockwise;
    default:
        return Turn::None;
    }
}

// Turns by whole quarter turns, the canvas following the picture; Qt's y axis points down, so
// its positive angles turn clockwise.
QImage turned(QImage picture, Turn turn)
{
    switch (turn) {
    case Turn::None:
        break;
    case Turn::Clockwise:
        return picture.transformed(QTransform().rotate(90));
    case Turn::HalfTurn:
        // Mirroring both ways is the half turn, done in place on a picture that nobody shares.
        return std::move(picture).mirrored(true, true);
    case Turn::CounterClockwise:
        return picture.transformed(QTransform().rotate(270));
    }
    return picture;
}

// Whether a landscape picture is to fill a portrait box, or a portrait picture a landscape box.
bool runsAcross(QSize picture, double boxWidth, double boxHeight)
{
    return (picture.width() > picture.height() && boxWidth < boxHeight) ||
           (picture.width() < picture.height() && boxWidth > boxHeight);
}

std::optional<Encoder> encoderFor(const QString& extension)
{
    if (extension == u".jpg" || extension == u".jpeg" || extension == u".jpe" ||
        extension == u".jfif")
        return Encoder::Jpeg;
    if (extension == u".png")
        return Encoder::Png;
    if (extension == u".gif")
        return Encoder::Gif;
    if (extension == u".tif" || extension == u".tiff")
        return Encoder::Tiff;
    if (extension == u".bmp" || extension == u".dib")
        return Encoder::Bmp;
    return std::nullopt;
}

const char* qtFormatName(Encoder encoder)
{
    switch (encoder) {
    case Encoder::Jpeg:
        return "jpeg";
    case Encoder::Png:
        return "png";
    case Encoder::Tiff:
        return "tiff";
    case Encoder::Gif:
        return "gif";
    case Encoder::Bmp:
        break;
    }
    return "bmp";
}

// Encodes into `encoded`, whose capacity is kept from one halving to the next.
void encode(const QImage& picture, Encoder encoder, QByteArray& encoded, const QString& filename)
{
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (encoder == Encoder::Gif) {
        try {
            writeGif(picture, buffer);
        } catch (const std::runtime_error& error) {
            throw failure(QStringLiteral("Cannot encode the copy of %1 as GIF: %2")
                              .arg(native(filename), QString::fromStdString(error.what())));
        }
        return;
    }
    QImageWriter writer(&buffer, qtFormatName(encoder));
    if (!writer.write(picture))
        throw failure(QStringLiteral("Cannot encode the copy of %1 as %2: %3")
                          .arg(native(filename), QString::fromLatin1(qtFormatName(encoder)),
                               writer.errorString()));
}

// The source's picture upright by its EXIF orientation; the file's bytes are read once and go
// when the picture is decoded.
QImage uprightPicture(const QString& filename, QSize scaledSize = {})
{
    const QByteArray bytes = readWholeFile(filename);
    return turned(decode(bytes, filename, scaledSize), exifTurn(bytes));
}

// Writes the copy as a whole; a copy that cannot be written completely is deleted again.
PreparedImage writeCopy(const QByteArray& encoded, const QString& extension, QSize pixelSize,
                        const QString& filename)
{
    const QString folder = QDir::tempPath();
    if (folder.isEmpty())
        throw failure(QStringLiteral("Cannot write the copy of %1: the temporary folder is missing")
                          .arg(native(filename)));
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("mosaro-XXXXXX") + extension));
    if (!file.open())
        throw failure(QStringLiteral("Cannot create the copy of %1 in %2: %3")
                          .arg(native(filename), native(folder), file.errorString()));
    if (file.write(encoded) != encoded.size() || !file.flush())
        throw failure(QStringLiteral("Cannot write the copy of %1 to %2: %3")
                          .arg(native(filename), native(file.fileName()), file.errorString()));
    file.close();
    PreparedImage copy(file.fileName(), pixelSize);
    file.setAutoRemove(false);
    return copy;
}

} // namespace

PreparedImage::PreparedImage(QString path, QSize pixelSize)
    : path_(std::move(path))
    , pixelSize_(pixelSize)
{
}

PreparedImage::PreparedImage(PreparedImage&& other) noexcept
    : path_(std::exchange(other.path_, QString()))
    , pixelSize_(other.pixelSize_)
{
}

PreparedImage& PreparedImage::operator=(PreparedImage&& other) noexcept
{
    if (this != &other) {
        if (!path_.isEmpty())
            QFile::remove(path_);
        path_ = std::exchange(other.path_, QString());
        pixelSize_ = other.pixelSize_;
    }
    return *this;
}

PreparedImage::~PreparedImage()
{
    if (!path_.isEmpty())
        QFile::remove(path_);
}

void PreparedImage::remove()
{
    if (path_.isEmpty())
        return;
    QFile file(path_);
    if (!file.remove())
        throw failure(QStringLiteral("Cannot delete the prepared copy %1: %2")
                          .arg(native(path_), file.errorString()));
    path_.clear();
}

PreparedImage process_image(const QString& filename, double contents_width, double contents_height,
                            const QString& auto_rotation)
{
    const QString extension = paths::extension(filename).toLower();
    const std::optional<Encoder> encoder = encoderFor(extension);
    if (!encoder)
        throw failure(QStringLiteral("Cannot prepare %1: no image format is written for \"%2\"")
                          .arg(native(filename), extension));

    QImage picture = uprightPicture(filename);
    if (auto_rotation == u"1" && runsAcross(picture.size(), contents_width, contents_height))
        picture = turned(std::move(picture), Turn::Clockwise);

    QByteArray encoded;
    encoded.reserve(PREPARED_IMAGE_MAX_BYTES + 1);
    encode(picture, *encoder, encoded, filename);
    while (encoded.size() > PREPARED_IMAGE_MAX_BYTES) {
        const QSize half(picture.width() / 2, picture.height() / 2);
        if (half.isEmpty())
            throw failure(QStringLiteral("Cannot make the copy of %1 small enough: at %2 x %3 "
                                         "pixels it still takes %4 bytes")
                              .arg(native(filename))
                              .arg(picture.width())
                              .arg(picture.height())
                              .arg(encoded.size()));
        picture = picture.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        encode(picture, *encoder, encoded, filename);
    }
    return writeCopy(encoded, extension, picture.size(), filename);
}

QImage previewThumbnail(const QString& filename)
{
    QImage thumbnail = uprightPicture(filename, THUMBNAIL_SIZE);
    if (thumbnail.size() != THUMBNAIL_SIZE)
        thumbnail =
            thumbnail.scaled(THUMBNAIL_SIZE, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return thumbnail;
}
