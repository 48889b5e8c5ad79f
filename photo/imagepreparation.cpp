// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/imagepreparation.h"

#include "core/failurereport.h"
#include "core/paths.h"
#include "photo/codecs/boundedencoders.h"
#include "photo/codecs/gifwriter.h"
#include "photo/codecs/heifimage.h"
#include "photo/codecs/webpimage.h"
#include "photo/exif.h"
#include "photo/pixelbudget.h"
#include "platform/platform.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryFile>
#include <QTransform>

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// The memory that the preparations on all threads take at once for their sources and pixels,
// with what each thread keeps for its next picture. A 24-megapixel photo takes 96 MB decoded and
// 72 MB more turned: two of them on two threads, with what the threads kept, made most of a
// document's peak of 420 MiB. Two turned 12-megapixel JPEGs, about 90 MB each with their files,
// still fit side by side; a turned 24-megapixel photo and a turned 12-megapixel PNG do not.
constexpr qint64 PIXEL_BUDGET_BYTES = qint64(256) * 1024 * 1024;

PixelBudget& pixelBudget()
{
    static PixelBudget budget(PIXEL_BUDGET_BYTES);
    return budget;
}

} // namespace

struct PreparationBuffers::Store {
    // A picture's pixels kept from one image to the next, so that the next picture finds its
    // pages already mapped.
    class Pixels {
    public:
        // A picture of `size` and `format` laid over this memory, which grows when it must. It
        // voids every picture laid over it before; none may outlive it.
        QImage picture(QSize size, QImage::Format format)
        {
            const qsizetype bytesPerLine =
                (qsizetype(size.width()) * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32 *
                4;
            const qsizetype bytes = bytesPerLine * size.height();
            if (bytes > capacity_) {
                data_.reset();
                data_ = platform::allocateLargeBlock(std::size_t(bytes));
                capacity_ = bytes;
            }
            return QImage(data_.get(), size.width(), size.height(), bytesPerLine, format);
        }

        bool holds(const QImage& picture) const
        {
            return data_ && picture.constBits() == data_.get();
        }

        qsizetype capacity() const { return capacity_; }

        void release()
        {
            data_.reset();
            capacity_ = 0;
        }

    private:
        platform::LargeBlock data_;
        qsizetype capacity_ = 0;
    };

    QByteArray source;
    Pixels first;
    Pixels second;
    QByteArray encoded;
    GifScratch gif;
    // The pixel stores' part of the budget, which other threads may have them give back while
    // this one is between pictures.
    PixelBudget::Share share{pixelBudget(), [this] {
                                 first.release();
                                 second.release();
                             }};

    // Where the next picture made from `picture` goes.
    Pixels& other(const QImage& picture) { return first.holds(picture) ? second : first; }
};

namespace {

using PixelStore = PreparationBuffers::Store::Pixels;

// Qt refuses to decode more than 128 MiB of pixels by default, less than a 50-megapixel photo
// needs. A gibibyte lets 100-megapixel photos through; a picture that declares more is refused
// with a failure before anything is allocated for it, as is one whose decoder hits the limit.
constexpr int DECODE_LIMIT_MIB = 1024;
constexpr qint64 DECODE_LIMIT_BYTES = qint64(DECODE_LIMIT_MIB) * 1024 * 1024;

constexpr QSize THUMBNAIL_SIZE(50, 50);

// In quarter turns clockwise.
enum class Turn { None, Clockwise, HalfTurn, CounterClockwise };

enum class Encoder { Jpeg, Png, Gif, Tiff, Bmp };

// The failure of preparing `file`: the reason for the log; the generation gives it the message
// that names the listed image.
MosaroError failure(const QString& file, const QString& reason)
{
    return MosaroError::technical(reason, file);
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

// Reads the whole file into `bytes`, whose capacity is kept from one file to the next.
void readWholeFile(const QString& filename, QByteArray& bytes)
{
    // Opening a named pipe or a device would wait for a writer that never comes.
    if (!QFileInfo(filename).isFile())
        throw failure(filename, QStringLiteral("%1 is not a regular file").arg(native(filename)));
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        throw failure(
            filename,
            QStringLiteral("Cannot open %1: %2").arg(native(filename), file.errorString()));
    const qint64 size = file.size();
    if (file.isSequential() || size <= 0) {
        bytes = file.readAll();
    } else {
        bytes.resize(size);
        const qint64 read = file.read(bytes.data(), size);
        bytes.resize(std::max<qint64>(read, 0));
    }
    if (file.error() != QFileDevice::NoError)
        throw failure(
            filename,
            QStringLiteral("Cannot read %1: %2").arg(native(filename), file.errorString()));
}

// What decoding a picture of `size` takes at least: four bytes a pixel, since turning and
// resizing work in 32 bits, more for deeper formats.
qint64 decodedBytes(QImage::Format format, QSize size)
{
    const int bits =
        format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 bytesPerPixel = std::max(bits / 8, 4);
    // Two int sides multiply within 62 bits, but the bytes of the largest can pass 64.
    const qint64 pixels = qint64(size.width()) * size.height();
    return pixels > std::numeric_limits<qint64>::max() / bytesPerPixel
               ? std::numeric_limits<qint64>::max()
               : pixels * bytesPerPixel;
}

bool isQuadByte(QImage::Format format)
{
    return format != QImage::Format_Invalid && QImage::toPixelFormat(format).bitsPerPixel() == 32;
}

// The size of the picture that a header declares: a top-down BMP declares a negative height, and
// its picture is just as large. Invalid for a size that the decoder could not read, (-1, -1).
QSize extentOf(QSize declared)
{
    return declared.width() > 0 && declared.height() != 0
               ? QSize(declared.width(), qAbs(declared.height()))
               : QSize();
}

// The picture that one of the codec wrappers (decodeHeif, decodeScaledWebp) decodes within the
// decode limit, its failure named after the file.
template <typename Decoder>
QImage decodeWith(Decoder decoder, const QByteArray& bytes, const QString& filename,
                  QSize scaledSize)
{
    try {
        return decoder(bytes, scaledSize, DECODE_LIMIT_BYTES);
    } catch (const std::runtime_error& error) {
        throw failure(filename, QStringLiteral("Cannot decode %1: %2")
                                    .arg(native(filename), QString::fromStdString(error.what())));
    }
}

// A picture's bytes opened for decoding in the format that their content shows, whatever the
// file's name says, and without Qt's own EXIF turn. The header is read once, when first needed:
// what it declares sizes the memory a preparation holds and decides the turn before the
// picture is decoded, and the decoder that read it then decodes the picture. `bytes` and
// `filename` must outlive it.
class EncodedPicture {
public:
    EncodedPicture(const QByteArray& bytes, const QString& filename)
        : bytes_(bytes)
        , filename_(filename)
        , heif_(isHeif(bytes))
    {
        setDecodeLimit();
        buffer_.setData(bytes);
        buffer_.open(QIODevice::ReadOnly);
        reader_.setAutoTransform(false);
    }

    // The size of the picture that the header declares: invalid for a HEIF picture, which
    // libheif decodes, and for a header that the decoder cannot read.
    QSize extent()
    {
        readHeader();
        return extent_;
    }

    // The pixel format that the header declares, when it declares a size.
    QImage::Format format()
    {
        readHeader();
        return format_;
    }

    // A valid `scaledSize` lets the decoder scale down while it reads (JPEG does so in the DCT),
    // and stretches the result to exactly that size. A 32-bit picture is decoded into `store`
    // when one is given, as Qt's decoders fill a picture that has the size and format they
    // need. Once only.
    QImage decode(QSize scaledSize = {}, PixelStore* store = nullptr)
    {
        // libheif decodes a HEIF picture already upright by its container.
        if (heif_)
            return decodeWith(decodeHeif, bytes_, filename_, scaledSize);
        // libwebp scales while it decodes, where Qt would make the full-size picture first; it
        // gives a null picture for anything but a still WebP, which goes through Qt as any other
        // file does.
        if (scaledSize.isValid()) {
            QImage scaled = decodeWith(decodeScaledWebp, bytes_, filename_, scaledSize);
            if (!scaled.isNull())
                return scaled;
        }
        readHeader();
        if (extent_.isValid() && decodedBytes(format_, extent_) > DECODE_LIMIT_BYTES)
            throw failure(filename_,
                          QStringLiteral("Cannot decode %1: %2 x %3 pixels take more than %4 MiB")
                              .arg(native(filename_))
                              .arg(extent_.width())
                              .arg(extent_.height())
                              .arg(DECODE_LIMIT_MIB));
        QImage picture;
        // Qt scales a 1-bit picture to black and white whatever its two colours are: such a
        // picture is decoded whole (it is small) and left to the caller to scale.
        const bool oneBit = format_ == QImage::Format_Mono || format_ == QImage::Format_MonoLSB;
        if (scaledSize.isValid() && !oneBit)
            reader_.setScaledSize(scaledSize);
        else if (store && declared_.isValid() && isQuadByte(format_))
            picture = store->picture(declared_, format_);
        // Some decoders report success for a file that holds no picture they could read.
        if (!reader_.read(&picture) || picture.isNull())
            throw failure(filename_, QStringLiteral("Cannot decode %1: %2")
                                         .arg(native(filename_), reader_.errorString()));
        return picture;
    }

private:
    void readHeader()
    {
        if (std::exchange(headerRead_, true) || heif_)
            return;
        declared_ = reader_.size();
        extent_ = extentOf(declared_);
        // Nor has such a decoder read the format, and it may answer with a value that is no
        // format.
        format_ = extent_.isValid() ? reader_.imageFormat() : QImage::Format_Invalid;
    }

    const QByteArray& bytes_;
    const QString& filename_;
    const bool heif_;
    QBuffer buffer_;
    QImageReader reader_{&buffer_};
    bool headerRead_ = false;
    QSize declared_; // as the decoder reads it: a top-down BMP's height is negative
    QSize extent_;
    QImage::Format format_ = QImage::Format_Invalid;
};

// Only the three plain turns count; the mirrored orientations and every other value turn nothing.
// A HEIF picture is upright as decoded: the orientation in its EXIF data describes what its
// container's turns have already done.
Turn exifTurn(const QByteArray& bytes)
{
    if (isHeif(bytes))
        return Turn::None;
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

// The one turn that does what `first` and then `second` do.
Turn combined(Turn first, Turn second)
{
    return Turn((int(first) + int(second)) % 4);
}

// The turn that stands the stored picture as the user wants to see it: upright by its own
// orientation, then turned by the user's quarter turns clockwise, which may be any whole number.
Turn uprightTurn(const QByteArray& bytes, int clockwiseTurns)
{
    return combined(exifTurn(bytes), Turn((clockwiseTurns % 4 + 4) % 4));
}

bool swapsSides(Turn turn)
{
    return turn == Turn::Clockwise || turn == Turn::CounterClockwise;
}

// Whether a landscape picture is to fill a portrait box, or a portrait picture a landscape box.
bool runsAcross(QSize picture, double boxWidth, double boxHeight)
{
    return (picture.width() > picture.height() && boxWidth < boxHeight) ||
           (picture.width() < picture.height() && boxWidth > boxHeight);
}

// The room a picture is prepared for: only which side is longer matters.
struct Room {
    double width = 0;
    double height = 0;
    bool quarterTurns = false; // a picture may turn a quarter to fill the room better
};

// The one decision of a picture's turn, from its size as stored: upright as uprightTurn stands
// it, then a quarter turn clockwise when quarter turns are on and the upright picture's shape
// runs across the room's.
Turn turnFor(Turn upright, QSize stored, const Room& room)
{
    const QSize shown = swapsSides(upright) ? stored.transposed() : stored;
    const bool across = room.quarterTurns && runsAcross(shown, room.width, room.height);
    return combined(upright, across ? Turn::Clockwise : Turn::None);
}

// What Qt carries over from a picture to one made from it.
void copyMetadata(const QImage& from, QImage& to)
{
    to.setDotsPerMeterX(from.dotsPerMeterX());
    to.setDotsPerMeterY(from.dotsPerMeterY());
    to.setDevicePixelRatio(from.devicePixelRatio());
    to.setOffset(from.offset());
    to.setColorSpace(from.colorSpace());
    for (const QString& key : from.textKeys())
        to.setText(key, from.text(key));
}

// Pixel writers for the pictures that this file makes itself from 32-bit ones: the same format,
// or, for a copy bound for JPEG, the three bytes a pixel that the JPEG encoder takes as they are
// and would otherwise have to pick out of each 32-bit pixel itself.
struct PutQuad {
    static constexpr QImage::Format format(QImage::Format source) { return source; }
    static constexpr int bytesPerPixel = 4;
    void operator()(uchar* row, int x, quint32 pixel) const
    {
        reinterpret_cast<quint32*>(row)[x] = pixel;
    }
};

struct PutRgb888 {
    static constexpr QImage::Format format(QImage::Format) { return QImage::Format_RGB888; }
    static constexpr int bytesPerPixel = 3;
    void operator()(uchar* row, int x, quint32 pixel) const
    {
        uchar* bytes = row + 3 * x;
        bytes[0] = uchar(qRed(pixel));
        bytes[1] = uchar(qGreen(pixel));
        bytes[2] = uchar(qBlue(pixel));
    }
};

// A quarter turn of a 32-bit picture into `target`, which has the turned size, tile by tile, so
// that both pictures are read and written a few cache lines at a time. Tiles taller than wide
// give the target longer runs; measured the fastest on 12-megapixel photos.
template <typename Put> void quarterTurn(const QImage& source, QImage& target, bool clockwise)
{
    constexpr int TILE_WIDTH = 32;
    constexpr int TILE_HEIGHT = 128;
    const Put put;
    const int width = source.width();
    const int height = source.height();
    const uchar* from = source.constBits();
    const qsizetype fromLine = source.bytesPerLine();
    uchar* to = target.bits();
    const qsizetype toLine = target.bytesPerLine();
    for (int tileX = 0; tileX < width; tileX += TILE_WIDTH) {
        const int endX = std::min(tileX + TILE_WIDTH, width);
        for (int tileY = 0; tileY < height; tileY += TILE_HEIGHT) {
            const int endY = std::min(tileY + TILE_HEIGHT, height);
            // Source column x becomes target row x (clockwise) or row width - 1 - x, read from
            // the bottom up (clockwise) or from the top down.
            for (int x = tileX; x < endX; ++x) {
                uchar* row = to + (clockwise ? x : width - 1 - x) * toLine;
                for (int y = tileY; y < endY; ++y) {
                    const quint32 pixel = reinterpret_cast<const quint32*>(from + y * fromLine)[x];
                    put(row, clockwise ? height - 1 - y : y, pixel);
                }
            }
        }
    }
}

// The half turn of a 32-bit picture, in place: the pixels in reverse order.
void halfTurnInPlace(QImage& picture)
{
    const int width = picture.width();
    const int height = picture.height();
    uchar* bits = picture.bits();
    const qsizetype line = picture.bytesPerLine();
    for (int y = 0; y < (height + 1) / 2; ++y) {
        auto* top = reinterpret_cast<quint32*>(bits + y * line);
        auto* bottom = reinterpret_cast<quint32*>(bits + (height - 1 - y) * line);
        if (top == bottom) {
            std::reverse(top, top + width);
            break;
        }
        for (int x = 0; x < width; ++x)
            std::swap(top[x], bottom[width - 1 - x]);
    }
}

// `turned`, with 32-bit pictures turned into the buffers' other store, or in place for a half
// turn; `Put` chooses the format of a quarter-turned picture.
template <typename Put> QImage turned(QImage picture, Turn turn, PreparationBuffers::Store& store)
{
    if (turn == Turn::None || !isQuadByte(picture.format()))
        return turned(std::move(picture), turn);
    if (turn == Turn::HalfTurn) {
        halfTurnInPlace(picture);
        return picture;
    }
    QImage target =
        store.other(picture).picture(picture.size().transposed(), Put::format(picture.format()));
    quarterTurn<Put>(picture, target, turn == Turn::Clockwise);
    copyMetadata(picture, target);
    return target;
}

// Half the width and height, rounded down, each new pixel the mean of the 2 x 2 that it stands
// for; `Put` chooses the format of a halved opaque 32-bit picture.
template <typename Put> void halveOpaque(const QImage& picture, QImage& target)
{
    const Put put;
    const int width = target.width();
    const uchar* from = picture.constBits();
    const qsizetype fromLine = picture.bytesPerLine();
    for (int y = 0; y < target.height(); ++y) {
        const auto* upper = reinterpret_cast<const quint32*>(from + 2 * y * fromLine);
        const auto* lower = reinterpret_cast<const quint32*>(from + (2 * y + 1) * fromLine);
        uchar* row = target.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const quint32 a = upper[2 * x];
            const quint32 b = upper[2 * x + 1];
            const quint32 c = lower[2 * x];
            const quint32 d = lower[2 * x + 1];
            // Red and blue add up in their own 16 bits, green apart: no sum reaches the next.
            const quint32 redBlue =
                ((a & 0xff00ff) + (b & 0xff00ff) + (c & 0xff00ff) + (d & 0xff00ff) + 0x20002) >> 2;
            const quint32 green =
                ((a & 0xff00) + (b & 0xff00) + (c & 0xff00) + (d & 0xff00) + 0x200) >> 2;
            put(row, x, 0xff000000u | (redBlue & 0xff00ff) | (green & 0xff00));
        }
    }
}

// The same mean over three bytes a pixel.
void halveRgb888(const QImage& picture, QImage& target)
{
    const int width = target.width();
    const uchar* from = picture.constBits();
    const qsizetype fromLine = picture.bytesPerLine();
    for (int y = 0; y < target.height(); ++y) {
        const uchar* upper = from + 2 * y * fromLine;
        const uchar* lower = upper + fromLine;
        uchar* row = target.scanLine(y);
        for (int x = 0; x < width; ++x, upper += 6, lower += 6, row += 3) {
            for (int channel = 0; channel < 3; ++channel)
                row[channel] = uchar((upper[channel] + upper[channel + 3] + lower[channel] +
                                      lower[channel + 3] + 2) >>
                                     2);
        }
    }
}

// Half the width and height, rounded down. Opaque pictures go into the buffers' other store,
// each new pixel the mean of the 2 x 2 that it stands for; the rest through Qt's smooth scaling.
template <typename Put> QImage halved(const QImage& picture, PreparationBuffers::Store& store)
{
    const QSize half(picture.width() / 2, picture.height() / 2);
    QImage target;
    if (picture.format() == QImage::Format_RGB32) {
        target = store.other(picture).picture(half, Put::format(picture.format()));
        halveOpaque<Put>(picture, target);
    } else if (picture.format() == QImage::Format_RGB888) {
        target = store.other(picture).picture(half, picture.format());
        halveRgb888(picture, target);
    } else {
        return picture.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    copyMetadata(picture, target);
    return target;
}

// The extension of the copy: formats that Word does not show are copied as JPEGs.
QString copyExtension(const QString& extension)
{
    if (extension == u".heic" || extension == u".heif" || extension == u".avif" ||
        extension == u".webp")
        return QStringLiteral(".jpeg");
    return extension;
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

// A byte buffer that keeps no byte past `bound`. Whether a copy fits is all the size bound needs
// to know. An encoder that stops quietly at a refused write (Qt's BMP writer, giflib) is refused
// the first write past the bound, so that a copy that is too large costs only the first `bound`
// bytes of its encoding. Qt's JPEG, PNG and TIFF writers print a message for a refused write on
// standard error, which mosaro-cli's users would see: for the pictures that the bounded PNG and
// JPEG encoders leave to them, and for TIFF, they go on to their end, and what they write past
// the bound is dropped. Some writers go on after a refused write or report success for a cut
// copy: what counts is overflowed(), not what they answer.
class BoundedSink : public QBuffer {
public:
    BoundedSink(QByteArray& bytes, qint64 bound, bool refuse)
        : QBuffer(&bytes)
        , bound_(bound)
        , refuse_(refuse)
    {
    }

    // Whether the bytes written, or about to be, went past the bound.
    bool overflowed() const { return overflowed_ || data().size() > bound_; }

    // A seek past the bound would fill the buffer with zeros up to it.
    bool seek(qint64 pos) override
    {
        if (pos <= bound_)
            return QBuffer::seek(pos);
        overflowed_ = true;
        return QIODevice::seek(pos);
    }

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        if (overflowed_ || pos() + length > bound_) {
            overflowed_ = true;
            return refuse_ ? -1 : length;
        }
        return QBuffer::writeData(data, length);
    }

private:
    const qint64 bound_;
    const bool refuse_;
    bool overflowed_ = false;
};

// Encodes into `encoded`, whose capacity is kept from one halving to the next, unless the
// encoding takes more than PREPARED_IMAGE_MAX_BYTES: then it stops there and answers false. A
// copy that fits is encoded whole, exactly as without a bound.
bool encodeWithinBound(const QImage& picture, Encoder encoder, PreparationBuffers::Store& store,
                       const QString& filename)
{
    if (encoder == Encoder::Png || encoder == Encoder::Jpeg) {
        const BoundedEncoding encoding =
            encoder == Encoder::Png
                ? encodePngWithin(picture, PREPARED_IMAGE_MAX_BYTES, store.encoded)
                : encodeJpegWithin(picture, PREPARED_IMAGE_MAX_BYTES, store.encoded);
        if (encoding != BoundedEncoding::LeftToQt)
            return encoding == BoundedEncoding::Fits;
    }
    const bool stopsQuietly = encoder == Encoder::Gif || encoder == Encoder::Bmp;
    BoundedSink sink(store.encoded, PREPARED_IMAGE_MAX_BYTES, stopsQuietly);
    sink.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (encoder == Encoder::Gif) {
        try {
            writeGif(picture, sink, store.gif);
        } catch (const std::runtime_error& error) {
            if (sink.overflowed())
                return false;
            throw failure(filename,
                          QStringLiteral("Cannot encode the copy of %1 as GIF: %2")
                              .arg(native(filename), QString::fromStdString(error.what())));
        }
        return !sink.overflowed();
    }
    QImageWriter writer(&sink, qtFormatName(encoder));
    const bool written = writer.write(picture);
    if (sink.overflowed())
        return false;
    if (!written)
        throw failure(filename,
                      QStringLiteral("Cannot encode the copy of %1 as %2: %3")
                          .arg(native(filename), QString::fromLatin1(qtFormatName(encoder)),
                               writer.errorString()));
    return true;
}

// The source's picture upright by its EXIF orientation and the user's turns. The file's bytes
// are read once, into memory that each thread keeps from one picture to the next, as mapping
// fresh pages costs more here than reading; what a very large file took is given back.
QImage uprightPicture(const QString& filename, int clockwiseTurns, QSize scaledSize)
{
    constexpr qsizetype KEPT_BYTES = 32 * 1024 * 1024;
    thread_local QByteArray bytes;
    readWholeFile(filename, bytes);
    QImage picture = turned(EncodedPicture(bytes, filename).decode(scaledSize),
                            uprightTurn(bytes, clockwiseTurns));
    if (bytes.capacity() > KEPT_BYTES)
        bytes = QByteArray();
    return picture;
}

// Writes the copy as a whole; a copy that cannot be written completely is deleted again.
PreparedImage writeCopy(const QByteArray& encoded, const QString& extension, QSize pixelSize,
                        const QString& filename)
{
    const QString folder = QDir::tempPath();
    if (folder.isEmpty())
        throw failure(filename,
                      QStringLiteral("Cannot write the copy of %1: the temporary folder is missing")
                          .arg(native(filename)));
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("mosaro-XXXXXX") + extension));
    if (!file.open())
        throw failure(filename, QStringLiteral("Cannot create the copy of %1 in %2: %3")
                                    .arg(native(filename), native(folder), file.errorString()));
    if (file.write(encoded) != encoded.size() || !file.flush())
        throw failure(filename,
                      QStringLiteral("Cannot write the copy of %1 to %2: %3")
                          .arg(native(filename), native(file.fileName()), file.errorString()));
    file.close();
    PreparedImage copy(file.fileName(), pixelSize);
    file.setAutoRemove(false);
    return copy;
}

// Holds the preparation's part of the pixel budget for one picture, from before it is decoded
// until its pictures are gone: the source's bytes, the decoded picture, and beside it the turned
// one or the first halving, or what the pixel stores already hold if that is more. A picture whose
// header tells no size holds only what the stores hold. Between pictures the stores stay in the
// budget.
class PictureWork {
public:
    // `size` and `format` as the picture's header declares them, `turn` as decided from them.
    template <typename Put>
    static PictureWork start(PreparationBuffers::Store& store, QSize size, QImage::Format format,
                             Turn turn)
    {
        qint64 bytes = 0;
        // A picture too large to decode fails before it takes anything.
        if (size.isValid() && decodedBytes(format, size) <= DECODE_LIMIT_BYTES) {
            const qint64 decoded = decodedBytes(format, size);
            const qint64 pixels = qint64(size.width()) * size.height();
            const qint64 beside = !swapsSides(turn)    ? decoded / 4
                                  : isQuadByte(format) ? pixels * Put::bytesPerPixel
                                                       : decoded;
            bytes = decoded + beside;
        }
        store.share.startWork(std::max<qint64>(bytes, storedPixels(store)) + store.source.size());
        return PictureWork(store);
    }

    PictureWork(const PictureWork&) = delete;
    PictureWork& operator=(const PictureWork&) = delete;
    ~PictureWork() { store_.share.endWork(storedPixels(store_)); }

private:
    explicit PictureWork(PreparationBuffers::Store& store)
        : store_(store)
    {
    }

    static qint64 storedPixels(const PreparationBuffers::Store& store)
    {
        return store.first.capacity() + store.second.capacity();
    }

    PreparationBuffers::Store& store_;
};

// Both turns are made as one, which a half turn and a quarter turn add up to. `Put` chooses the
// format of the pictures that the turn and the halvings make.
template <typename Put>
PreparedImage prepare(const QString& filename, const QString& extension, Encoder encoder,
                      const Room& room, int clockwiseTurns, PreparationBuffers::Store& store)
{
    readWholeFile(filename, store.source);
    const Turn upright = uprightTurn(store.source, clockwiseTurns);
    std::optional<EncodedPicture> encoded(std::in_place, store.source, filename);
    // The turn is decided once: from the size the header declares, else, when it declares none,
    // from the decoded picture.
    const QSize declared = encoded->extent();
    std::optional<Turn> turn;
    if (declared.isValid())
        turn = turnFor(upright, declared, room);
    const PictureWork work =
        PictureWork::start<Put>(store, declared, encoded->format(), turn.value_or(Turn::None));
    QImage picture = encoded->decode({}, &store.first);
    // The decoder and what it holds go before the picture is turned and encoded.
    encoded.reset();
    if (!turn)
        turn = turnFor(upright, picture.size(), room);
    picture = turned<Put>(std::move(picture), *turn, store);

    while (!encodeWithinBound(picture, encoder, store, filename)) {
        if (picture.width() < 2 || picture.height() < 2)
            throw failure(filename,
                          QStringLiteral("Cannot make the copy of %1 small enough: at %2 x %3 "
                                         "pixels it still takes more than %4 bytes")
                              .arg(native(filename))
                              .arg(picture.width())
                              .arg(picture.height())
                              .arg(PREPARED_IMAGE_MAX_BYTES));
        picture = halved<Put>(picture, store);
    }
    return writeCopy(store.encoded, extension, picture.size(), filename);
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

namespace {

// Where a copy goes without a caller to tell (a destructor, a move), a copy that stays is logged.
void removeQuietly(const QString& path) noexcept
{
    QFile file(path);
    if (!file.remove())
        logFailure("prepared copy left", failure(path, file.errorString()));
}

} // namespace

PreparedImage& PreparedImage::operator=(PreparedImage&& other) noexcept
{
    if (this != &other) {
        if (!path_.isEmpty())
            removeQuietly(path_);
        path_ = std::exchange(other.path_, QString());
        pixelSize_ = other.pixelSize_;
    }
    return *this;
}

PreparedImage::~PreparedImage()
{
    if (!path_.isEmpty())
        removeQuietly(path_);
}

void PreparedImage::remove()
{
    if (path_.isEmpty())
        return;
    QFile file(path_);
    if (!file.remove())
        throw failure(path_, QStringLiteral("Cannot delete the prepared copy %1: %2")
                                 .arg(native(path_), file.errorString()));
    path_.clear();
}

PreparationBuffers::PreparationBuffers()
    : store_(std::make_unique<Store>())
{
}

PreparationBuffers::~PreparationBuffers() = default;

PreparedImage process_image(const QString& filename, double contents_width, double contents_height,
                            bool quarter_turns, int clockwise_turns)
{
    PreparationBuffers buffers;
    return process_image(filename, contents_width, contents_height, quarter_turns, buffers,
                         clockwise_turns);
}

PreparedImage process_image(const QString& filename, double contents_width, double contents_height,
                            bool quarter_turns, PreparationBuffers& buffers, int clockwise_turns)
{
    const QString extension = copyExtension(paths::extension(filename).toLower());
    const std::optional<Encoder> encoder = encoderFor(extension);
    if (!encoder)
        throw failure(filename,
                      QStringLiteral("Cannot prepare %1: no image format is written for \"%2\"")
                          .arg(native(filename), extension));
    const Room room{contents_width, contents_height, quarter_turns};
    if (*encoder == Encoder::Jpeg)
        return prepare<PutRgb888>(filename, extension, *encoder, room, clockwise_turns,
                                  buffers.store());
    return prepare<PutQuad>(filename, extension, *encoder, room, clockwise_turns, buffers.store());
}

QImage previewThumbnail(const QString& filename, int clockwise_turns)
{
    QImage thumbnail = uprightPicture(filename, clockwise_turns, THUMBNAIL_SIZE);
    if (thumbnail.size() == THUMBNAIL_SIZE)
        return thumbnail;
    // A 1-bit picture keeps its colours only when brought near the size by picking pixels.
    if (thumbnail.depth() == 1)
        thumbnail = thumbnail.scaled(THUMBNAIL_SIZE * 4, Qt::IgnoreAspectRatio)
                        .convertToFormat(QImage::Format_RGB32);
    return thumbnail.scaled(THUMBNAIL_SIZE, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

PreviewPicture previewPicture(const QString& filename, double contents_width,
                              double contents_height, bool quarter_turns, int clockwise_turns,
                              QSize bound)
{
    thread_local QByteArray bytes;
    readWholeFile(filename, bytes);
    const Turn upright = uprightTurn(bytes, clockwise_turns);
    const Room room{contents_width, contents_height, quarter_turns};
    PreviewPicture preview;
    {
        EncodedPicture encoded(bytes, filename);
        // The turn is decided as for the copy, and with it the size to decode at.
        const QSize declared = encoded.extent();
        std::optional<Turn> turn;
        QSize scaled;
        if (declared.isValid()) {
            turn = turnFor(upright, declared, room);
            const QSize shown = swapsSides(*turn) ? declared.transposed() : declared;
            const QSize fitted = shown.scaled(bound, Qt::KeepAspectRatio);
            if (fitted.width() < shown.width())
                scaled = (swapsSides(*turn) ? fitted.transposed() : fitted).expandedTo(QSize(1, 1));
        }
        QImage picture = encoded.decode(scaled);
        const QSize full = declared.isValid() ? declared : picture.size();
        if (!turn)
            turn = turnFor(upright, full, room);
        preview = {turned(std::move(picture), *turn), swapsSides(*turn) ? full.transposed() : full};
    }
    if (preview.picture.width() > bound.width() || preview.picture.height() > bound.height()) {
        // A 1-bit picture keeps its colours only when brought near the size by picking pixels.
        if (preview.picture.depth() == 1)
            preview.picture = preview.picture.scaled(bound * 4, Qt::KeepAspectRatio)
                                  .convertToFormat(QImage::Format_RGB32);
        preview.picture =
            preview.picture.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (bytes.capacity() > 32 * 1024 * 1024)
        bytes = QByteArray();
    return preview;
}
