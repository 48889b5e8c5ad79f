// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/codecs/webpimage.h"

#include "core/mosaroerror.h"

#include <QColorSpace>
#include <QSysInfo>
#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>

namespace {

// Lets the early returns and throws of decodeScaledWebp release the demuxer; unique_ptr does not
// call it for a null pointer.
struct DemuxerFree {
    void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};
using Demuxer = std::unique_ptr<WebPDemuxer, DemuxerFree>;

// Qt keeps a 32-bit pixel as one native integer, 0xAARRGGBB.
constexpr WEBP_CSP_MODE QT_PIXEL_ORDER =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? MODE_BGRA : MODE_ARGB;

// Words a failure of either the header check or the decode. A status without its own text keeps
// its number, so VP8_STATUS_UNSUPPORTED_FEATURE reads "(status 4)".
QString reason(VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_NOT_ENOUGH_DATA:
        return QStringLiteral("the picture's data ends too soon");
    case VP8_STATUS_BITSTREAM_ERROR:
        return QStringLiteral("the picture's data is damaged");
    case VP8_STATUS_OUT_OF_MEMORY:
        return QStringLiteral("libwebp is out of memory");
    default:
        return QStringLiteral("libwebp cannot decode the picture (status %1)").arg(int(status));
    }
}

// Only tags the picture with the profile and converts no pixels. Without a profile, or with one Qt
// cannot use, the picture stays as it was.
void setColorSpace(const WebPDemuxer* demuxer, QImage& picture)
{
    if (!(WebPDemuxGetI(demuxer, WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG))
        return;
    WebPChunkIterator chunk;
    if (!WebPDemuxGetChunk(demuxer, "ICCP", 1, &chunk))
        return;
    // Built before the iterator is released, while the chunk's bytes may still be read.
    const QColorSpace space = QColorSpace::fromIccProfile(
        QByteArray(reinterpret_cast<const char*>(chunk.chunk.bytes), qsizetype(chunk.chunk.size)));
    WebPDemuxReleaseChunkIterator(&chunk);
    if (space.isValid())
        picture.setColorSpace(space);
}

} // namespace

QImage decodeScaledWebp(const QByteArray& bytes, QSize scaledSize, qint64 maxBytes)
{
    if (scaledSize.isEmpty())
        return {};
    // Borrows the bytes without copying them; the demuxer points into them too, so `bytes` must
    // outlive both.
    const WebPData file{reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
    // Qt's plugin reads WebP files through the same demuxer: what it refuses, Qt refuses too.
    const Demuxer demuxer(WebPDemux(&file));
    // The null test must come first, as the queries need a demuxer. An animation of a single frame
    // is refused by its flag.
    if (!demuxer || (WebPDemuxGetI(demuxer.get(), WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG) ||
        WebPDemuxGetI(demuxer.get(), WEBP_FF_FRAME_COUNT) != 1)
        return {};
    const qint64 width = WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH);
    const qint64 height = WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT);
    // A lossless picture is decoded whole inside libwebp before it is scaled.
    constexpr int BYTES_PER_PIXEL = 4;
    // Multiplied in 64 bits. With a limit of 128 MiB (134217728 bytes), 8000 x 6000 pixels need
    // 192000000 and are refused.
    if (width * height * BYTES_PER_PIXEL > maxBytes)
        throw MosaroError::technical(QStringLiteral("%1 x %2 pixels take more than %3 MiB")
                                         .arg(width)
                                         .arg(height)
                                         .arg(maxBytes / 1024 / 1024));

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        throw MosaroError::technical(
            QStringLiteral("libwebp is not the version it was built against"));
    // Fills config.input, whose has_alpha picks the image format below, so it must follow the
    // initialisation that clears config.
    const VP8StatusCode features = WebPGetFeatures(file.bytes, file.size, &config.input);
    if (features != VP8_STATUS_OK)
        throw MosaroError::technical(reason(features));
    QImage picture(scaledSize,
                   config.input.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (picture.isNull())
        throw MosaroError::technical(QStringLiteral("out of memory"));
    config.options.use_scaling = 1;
    config.options.scaled_width = scaledSize.width();
    config.options.scaled_height = scaledSize.height();
    config.options.use_threads = 1;
    config.output.colorspace = QT_PIXEL_ORDER;
    // libwebp writes straight into the QImage's own pixels, so `picture` must keep its buffer
    // until the decode ends. At 300 x 200 the stride is 1200 bytes and the size 240000.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = picture.bits();
    config.output.u.RGBA.stride = int(picture.bytesPerLine());
    config.output.u.RGBA.size = size_t(picture.sizeInBytes());
    const VP8StatusCode status = WebPDecode(file.bytes, file.size, &config);
    // Runs before the status is checked, so a failed decode is cleaned up too; external memory is
    // left to its owner, the QImage.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        throw MosaroError::technical(reason(status));
    setColorSpace(demuxer.get(), picture);
    return picture;
}
