// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/codecs/gifwriter.h"

#include "core/mosaroerror.h"

#include <QHash>
#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Turns a picture into palette indices and streams them through giflib to a device. The pixels are
// first brought to a 32-bit layout, then indexed by their exact colours or, when there are too
// many, by a quantised palette, with one extra entry if some pixels are transparent. The result
// borrows its index memory from the scratch, so the scratch must outlive it. Writing then follows
// the order of the format: version, screen and colour table, transparency, image descriptor, rows,
// close. Failures at any stage leave as exceptions.
constexpr int PALETTE_SIZE = 256;
constexpr int MAX_SIDE = 65535;

// The picture as one palette index a pixel, row after row, the indices in the scratch's memory.
struct IndexedPicture {
    std::vector<GifByteType>& indices;
    std::vector<GifColorType> palette;
    int transparentIndex = NO_TRANSPARENT_COLOR;
};

bool isTransparent(QRgb pixel)
{
    // Alpha 127 is transparent and 128 is opaque; every pass over the pixels must use this same
    // test, or the passes disagree on which pixels they skip.
    return qAlpha(pixel) < 128;
}

GifColorType toGifColour(QRgb pixel)
{
    return {static_cast<GifByteType>(qRed(pixel)), static_cast<GifByteType>(qGreen(pixel)),
            static_cast<GifByteType>(qBlue(pixel))};
}

const QRgb* pixelsOf(const QImage& argb)
{
    return reinterpret_cast<const QRgb*>(argb.constBits());
}

// `argb` is tightly packed (ARGB32 rows need no padding), so its pixels form one array.
qsizetype pixelCount(const QImage& argb)
{
    return qsizetype(argb.width()) * argb.height();
}

bool anyTransparent(const QImage& argb)
{
    const QRgb* pixels = pixelsOf(argb);
    return std::any_of(pixels, pixels + pixelCount(argb), isTransparent);
}

// The opaque pixels' own colours as the palette, when there are at most `maxColours` of them.
bool indexExactly(const QImage& argb, int maxColours, IndexedPicture& picture)
{
    // Maps each opaque colour to its position in the palette.
    QHash<QRgb, GifByteType> indexOf;
    const QRgb* pixels = pixelsOf(argb);
    QRgb lastColour = 0; // never a colour here: those are all opaque
    GifByteType lastIndex = 0;
    for (qsizetype i = 0; i < pixelCount(argb); ++i) {
        if (isTransparent(pixels[i]))
            continue;
        // Partly opaque pixels lose their alpha, so 0x80102030 and 0xff102030 share one entry.
        const QRgb colour = pixels[i] | 0xff000000u;
        // A run of equal pixels costs one hash lookup, not one for each pixel.
        if (colour != lastColour) {
            auto found = indexOf.constFind(colour);
            if (found == indexOf.cend()) {
                // Tested before inserting, so an index never exceeds 255 and fits its byte. With a
                // limit of 256, the 257th colour ends the attempt and leaves a partial palette and
                // partial indices behind.
                if (indexOf.size() == maxColours)
                    return false;
                // The size is read before the insertion: the first colour gets 0, matching the
                // place it takes in the palette on the next line.
                found = indexOf.insert(colour, static_cast<GifByteType>(indexOf.size()));
                picture.palette.push_back(toGifColour(colour));
            }
            lastColour = colour;
            lastIndex = found.value();
        }
        picture.indices[i] = lastIndex;
    }
    return true;
}

// giflib's median cut over the opaque pixels only, so that transparent ones do not take colours.
void quantise(const QImage& argb, int maxColours, IndexedPicture& picture, GifScratch& scratch)
{
    const QRgb* pixels = pixelsOf(argb);
    std::vector<GifByteType>& red = scratch.red;
    std::vector<GifByteType>& green = scratch.green;
    std::vector<GifByteType>& blue = scratch.blue;
    // Clearing keeps the capacity, which is what makes reusing the scratch worthwhile.
    red.clear();
    green.clear();
    blue.clear();
    for (qsizetype i = 0; i < pixelCount(argb); ++i) {
        if (isTransparent(pixels[i]))
            continue;
        red.push_back(static_cast<GifByteType>(qRed(pixels[i])));
        green.push_back(static_cast<GifByteType>(qGreen(pixels[i])));
        blue.push_back(static_cast<GifByteType>(qBlue(pixels[i])));
    }
    std::vector<GifByteType>& quantised = scratch.quantised;
    quantised.resize(red.size());
    std::vector<GifColorType> palette(PALETTE_SIZE);
    // Goes in as the number of colours wanted and comes back as the number made, to which the
    // palette is then cut.
    int colours = maxColours;
    // With transparent pixels left out the planes are no longer a rectangle, so they are passed as
    // a single row.
    if (GifQuantizeBuffer(static_cast<unsigned>(red.size()), 1, &colours, red.data(), green.data(),
                          blue.data(), quantised.data(), palette.data()) != GIF_OK)
        throw MosaroError::technical(
            QStringLiteral("giflib could not quantise the picture to a palette"));
    palette.resize(colours);
    picture.palette = std::move(palette);
    // The quantised indices exist for opaque pixels only, in picture order, so this walk must skip
    // exactly the pixels skipped above.
    auto next = quantised.cbegin();
    for (qsizetype i = 0; i < pixelCount(argb); ++i) {
        if (!isTransparent(pixels[i]))
            picture.indices[i] = *next++;
    }
}

IndexedPicture toIndexed(const QImage& image, GifScratch& scratch)
{
    // An opaque 32-bit picture holds its pixels as 0xffRRGGBB already.
    const QImage argb = image.format() == QImage::Format_RGB32
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        throw MosaroError::technical(QStringLiteral("no memory to convert the picture for GIF"));
    IndexedPicture picture{scratch.indices, {}, NO_TRANSPARENT_COLOR};
    // Reused memory may still hold an earlier picture's indices; each pixel is overwritten below,
    // the transparent ones last.
    picture.indices.resize(std::size_t(pixelCount(argb)));
    const bool transparent = argb.hasAlphaChannel() && anyTransparent(argb);
    // The transparent colour takes the last palette entry.
    const int opaqueColours = transparent ? PALETTE_SIZE - 1 : PALETTE_SIZE;
    if (!indexExactly(argb, opaqueColours, picture)) {
        // Drops the colours gathered before the exact attempt gave up.
        picture.palette.clear();
        quantise(argb, opaqueColours, picture, scratch);
    }
    if (transparent) {
        // Ten opaque colours give index 10 and a palette of 11, padded below to 16. A wholly
        // transparent picture gives index 0.
        picture.transparentIndex = static_cast<int>(picture.palette.size());
        picture.palette.push_back({0, 0, 0});
        const QRgb* pixels = pixelsOf(argb);
        for (qsizetype i = 0; i < pixelCount(argb); ++i) {
            if (isTransparent(pixels[i]))
                picture.indices[i] = static_cast<GifByteType>(picture.transparentIndex);
        }
    }
    // A GIF colour table holds a power of two of entries, two at least.
    picture.palette.resize(std::size_t(1) << GifBitSize(static_cast<int>(picture.palette.size())));
    return picture;
}

int writeToDevice(GifFileType* gif, const GifByteType* bytes, int length)
{
    // The device given to EGifOpen comes back as the user data.
    auto* device = static_cast<QIODevice*>(gif->UserData);
    const qint64 written = device->write(reinterpret_cast<const char*>(bytes), length);
    // A short or failed write is reported as 0, a count giflib takes as an error.
    return written == length ? length : 0;
}

struct ColourMapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, ColourMapDeleter>;

// Closing frees the file's structure whether or not the close itself succeeds.
struct GifFileDeleter {
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, GifFileDeleter>;

// The step completes the phrase "giflib failed to", so it starts with a verb.
[[noreturn]] void fail(const char* step, int error)
{
    const char* reason = GifErrorString(error);
    throw MosaroError::technical(
        QStringLiteral("giflib failed to %1: %2")
            .arg(QLatin1StringView(step),
                 reason != nullptr ? QString::fromUtf8(reason) : QStringLiteral("unknown error")));
}

void check(const GifFile& gif, int result, const char* step)
{
    if (result != GIF_OK)
        fail(step, gif->Error);
}

} // namespace

void writeGif(const QImage& image, QIODevice& device)
{
    GifScratch scratch;
    writeGif(image, device, scratch);
}

// On failure the device may already hold the beginning of a GIF.
void writeGif(const QImage& image, QIODevice& device, GifScratch& scratch)
{
    if (image.isNull())
        throw MosaroError::technical(QStringLiteral("cannot write an empty picture as GIF"));
    if (image.width() > MAX_SIDE || image.height() > MAX_SIDE)
        throw MosaroError::technical(
            QStringLiteral("a GIF holds at most 65535 x 65535 pixels, the picture is %1 x %2")
                .arg(image.width())
                .arg(image.height()));
    IndexedPicture picture = toIndexed(image, scratch);

    // giflib accepts only a power of two as the count, hence the padding in toIndexed.
    const ColourMap colourMap(
        GifMakeMapObject(static_cast<int>(picture.palette.size()), picture.palette.data()));
    if (!colourMap)
        throw MosaroError::technical(QStringLiteral("giflib could not make the colour table"));

    // Without an open file there is no structure to hold the error, so it arrives here.
    int error = E_GIF_SUCCEEDED;
    GifFile gif(EGifOpen(&device, writeToDevice, &error));
    if (!gif)
        fail("start the GIF", error);
    // Must precede the screen descriptor, which writes the version into the header; transparency
    // needs GIF89a.
    EGifSetGifVersion(gif.get(), picture.transparentIndex != NO_TRANSPARENT_COLOR);
    check(gif,
          EGifPutScreenDesc(gif.get(), image.width(), image.height(), colourMap->BitsPerPixel, 0,
                            colourMap.get()),
          "write the screen descriptor");
    // The control block applies to the image that follows it, so it goes before the image
    // descriptor.
    if (picture.transparentIndex != NO_TRANSPARENT_COLOR) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.TransparentColor = picture.transparentIndex;
        GifByteType extension[4];
        const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
        check(gif, EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, length, extension),
              "write the transparent colour");
    }
    // No colour map of its own: the image uses the one in the screen descriptor.
    check(gif, EGifPutImageDesc(gif.get(), 0, 0, image.width(), image.height(), false, nullptr),
          "write the image descriptor");
    for (int y = 0; y < image.height(); ++y) {
        // Widened before multiplying, as 65535 rows of 65535 pixels overflow an int.
        GifByteType* row = picture.indices.data() + qsizetype(y) * image.width();
        check(gif, EGifPutLine(gif.get(), row, image.width()), "write the pixels");
    }
    // Closing writes the trailer, so its result counts too. Ownership is released first because
    // the call frees the structure; the deleter would otherwise free it twice.
    if (EGifCloseFile(gif.release(), &error) != GIF_OK)
        fail("finish the GIF", error);
}
