// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/codecs/heifimage.h"

#include "core/failurereport.h"

#include <QColorSpace>
#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct DecodingOptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleRelease>;
using DecodingOptions = std::unique_ptr<heif_decoding_options, DecodingOptionsFree>;

MosaroError failure(const QString& what, const heif_error& error)
{
    return MosaroError::technical(
        what + QStringLiteral(": ") +
        (error.message ? QString::fromUtf8(error.message) : QStringLiteral("unknown error")));
}

MosaroError failure(const QString& what)
{
    return MosaroError::technical(what);
}

// libheif registers its decoders once per process; it is never shut down again, as pictures may
// be decoded on any thread until the very end.
void initialiseLibheif()
{
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
}

// The file's primary picture. libheif refuses any picture, tiles included, whose area is more
// than `maxPixels`; the memory taken is the caller's to check before decoding. The bytes are not
// copied: they must outlive the context.
std::pair<Context, Handle> primaryPicture(const QByteArray& bytes, qint64 maxPixels)
{
    initialiseLibheif();
    Context context(heif_context_alloc());
    if (!context)
        throw failure(QStringLiteral("libheif is out of memory"));
    // libheif takes the square root of the limit's square as the greatest area.
    heif_context_set_maximum_image_size_limit(context.get(), int(std::sqrt(double(maxPixels))));
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), bytes.constData(),
                                                                  size_t(bytes.size()), nullptr);
    if (error.code != heif_error_Ok)
        throw failure(QStringLiteral("not a readable HEIF file"), error);
    heif_image_handle* handle = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &handle);
    Handle primary(handle);
    if (error.code != heif_error_Ok || !primary)
        throw failure(QStringLiteral("no primary picture"), error);
    return {std::move(context), std::move(primary)};
}

// The smallest thumbnail that phones store beside the picture which covers `size` and has the
// picture's shape (so its own turn agrees); none when no thumbnail does.
Handle thumbnailCovering(const heif_image_handle* primary, QSize size)
{
    const int width = heif_image_handle_get_width(primary);
    const int height = heif_image_handle_get_height(primary);
    constexpr int MOST_THUMBNAILS = 8;
    heif_item_id ids[MOST_THUMBNAILS] = {};
    const int count = heif_image_handle_get_list_of_thumbnail_IDs(primary, ids, MOST_THUMBNAILS);
    Handle chosen;
    for (int i = 0; i < count; ++i) {
        heif_image_handle* found = nullptr;
        if (heif_image_handle_get_thumbnail(primary, ids[i], &found).code != heif_error_Ok)
            continue;
        Handle thumbnail(found);
        const int thumbnailWidth = heif_image_handle_get_width(thumbnail.get());
        const int thumbnailHeight = heif_image_handle_get_height(thumbnail.get());
        const bool covers = thumbnailWidth >= size.width() && thumbnailHeight >= size.height();
        const bool sameShape = (thumbnailWidth > thumbnailHeight) == (width > height) &&
                               (thumbnailWidth < thumbnailHeight) == (width < height);
        if (covers && sameShape &&
            (!chosen || thumbnailWidth < heif_image_handle_get_width(chosen.get())))
            chosen = std::move(thumbnail);
    }
    return chosen;
}

struct NclxFree {
    void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};

// One plane of a decoded picture, 8 bits a sample or 16 in native order.
struct Plane {
    const uint8_t* samples = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
    int bits = 0;

    Plane(const heif_image* image, heif_channel channel)
    {
        samples = heif_image_get_plane_readonly(image, channel, &stride);
        width = heif_image_get_width(image, channel);
        height = heif_image_get_height(image, channel);
        bits = heif_image_get_bits_per_pixel_range(image, channel);
    }

    bool usable() const
    {
        return samples && width > 0 && height > 0 && bits >= 8 && bits <= 16 &&
               stride >= width * (bits > 8 ? 2 : 1);
    }
};

// Where each of `count` equal boxes over `length` samples begins, and the last one ends.
std::vector<int> boxEdges(int length, int count)
{
    std::vector<int> edges(std::size_t(count) + 1);
    for (int i = 0; i <= count; ++i)
        edges[std::size_t(i)] = int(qint64(i) * length / count);
    return edges;
}

// The mean sample of each of `size` boxes that cover the plane, row after row: each sample of
// the plane is read once. The plane is at least as large as `size` both ways.
std::vector<float> boxMeans(const Plane& plane, QSize size)
{
    const std::vector<int> columns = boxEdges(plane.width, size.width());
    const std::vector<int> rows = boxEdges(plane.height, size.height());
    std::vector<float> means(std::size_t(size.width()) * std::size_t(size.height()));
    std::vector<quint64> sums(std::size_t(size.width()));
    for (int y = 0; y < size.height(); ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int row = rows[std::size_t(y)]; row < rows[std::size_t(y) + 1]; ++row) {
            const uint8_t* line = plane.samples + std::ptrdiff_t(row) * plane.stride;
            const auto* wide = reinterpret_cast<const uint16_t*>(line);
            for (int x = 0; x < size.width(); ++x) {
                quint64 sum = 0;
                for (int column = columns[std::size_t(x)]; column < columns[std::size_t(x) + 1];
                     ++column)
                    sum += plane.bits > 8 ? wide[column] : line[column];
                sums[std::size_t(x)] += sum;
            }
        }
        const int boxRows = rows[std::size_t(y) + 1] - rows[std::size_t(y)];
        for (int x = 0; x < size.width(); ++x) {
            const int boxColumns = columns[std::size_t(x) + 1] - columns[std::size_t(x)];
            means[std::size_t(y) * std::size_t(size.width()) + std::size_t(x)] =
                float(sums[std::size_t(x)]) / float(boxRows * boxColumns);
        }
    }
    return means;
}

// How a picture's YCbCr samples become RGB: the weights of red and blue in luma, whether the
// samples span their whole range, and whether they are plain G, B and R (the identity matrix).
// libheif's own conversion makes the same choices.
struct YCbCrMatrix {
    float kr = 0.299f;
    float kb = 0.114f;
    bool fullRange = true;
    bool identity = false;
};

// The decoded picture's own profile, not the file's: libheif converts by that one alone.
YCbCrMatrix matrixOf(const heif_image* image)
{
    heif_color_profile_nclx* found = nullptr;
    heif_image_get_nclx_color_profile(image, &found);
    const std::unique_ptr<heif_color_profile_nclx, NclxFree> nclx(found);
    YCbCrMatrix matrix;
    if (!nclx)
        return matrix;
    matrix.fullRange = nclx->full_range_flag != 0;
    switch (nclx->matrix_coefficients) {
    case heif_matrix_coefficients_RGB_GBR:
        matrix.identity = true;
        break;
    case heif_matrix_coefficients_ITU_R_BT_709_5:
        matrix.kr = 0.2126f;
        matrix.kb = 0.0722f;
        break;
    case heif_matrix_coefficients_US_FCC_T47:
        matrix.kr = 0.30f;
        matrix.kb = 0.11f;
        break;
    case heif_matrix_coefficients_SMPTE_240M:
        matrix.kr = 0.212f;
        matrix.kb = 0.087f;
        break;
    case heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance:
    case heif_matrix_coefficients_ITU_R_BT_2020_2_constant_luminance:
        matrix.kr = 0.2627f;
        matrix.kb = 0.0593f;
        break;
    case heif_matrix_coefficients_chromaticity_derived_non_constant_luminance:
    case heif_matrix_coefficients_chromaticity_derived_constant_luminance:
        // Derived from the primaries; those of phones' photos are close to one of these.
        if (nclx->color_primaries == heif_color_primaries_ITU_R_BT_709_5) {
            matrix.kr = 0.2126f;
            matrix.kb = 0.0722f;
        } else if (nclx->color_primaries == heif_color_primaries_ITU_R_BT_2020_2_and_2100_0) {
            matrix.kr = 0.2627f;
            matrix.kb = 0.0593f;
        }
        break;
    default:
        break;
    }
    return matrix;
}

quint8 toByte(float value)
{
    return quint8(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The decoded YCbCr (or monochrome) picture reduced to `size` by the mean of each box of it and
// only then converted to RGB: the work of the conversion is that of the small picture. A null
// picture when the planes are not as expected.
QImage reducedToRgb(const heif_image* image, QSize size)
{
    const Plane luma(image, heif_channel_Y);
    if (!luma.usable() || luma.width < size.width() || luma.height < size.height())
        return {};
    const bool monochrome = heif_image_get_colorspace(image) == heif_colorspace_monochrome ||
                            heif_image_get_chroma_format(image) == heif_chroma_monochrome;
    const Plane blue(image, heif_channel_Cb);
    const Plane red(image, heif_channel_Cr);
    if (!monochrome &&
        (!blue.usable() || !red.usable() || blue.width < size.width() ||
         blue.height < size.height() || red.width < size.width() || red.height < size.height()))
        return {};
    QImage picture(size, QImage::Format_RGB888);
    if (picture.isNull())
        return {};

    const YCbCrMatrix matrix = matrixOf(image);
    // Luma from its range to 0..1, chroma to -0.5..0.5.
    const float unit = float(1 << (luma.bits - 8));
    const float lumaOffset = matrix.fullRange || matrix.identity ? 0.0f : 16.0f * unit;
    const float lumaScale = matrix.fullRange ? 255.0f * unit : 219.0f * unit;
    const float chromaOffset = matrix.identity ? 0.0f : 128.0f * unit;
    const float chromaScale = matrix.fullRange ? 255.0f * unit : 224.0f * unit;
    const std::vector<float> y = boxMeans(luma, size);
    const std::vector<float> cb = monochrome ? std::vector<float>() : boxMeans(blue, size);
    const std::vector<float> cr = monochrome ? std::vector<float>() : boxMeans(red, size);
    for (int row = 0; row < size.height(); ++row) {
        uchar* pixel = picture.scanLine(row);
        for (int column = 0; column < size.width(); ++column, pixel += 3) {
            const std::size_t i =
                std::size_t(row) * std::size_t(size.width()) + std::size_t(column);
            const float l = (y[i] - lumaOffset) / lumaScale;
            if (monochrome) {
                pixel[0] = pixel[1] = pixel[2] = toByte(l);
                continue;
            }
            const float b = (cb[i] - chromaOffset) / chromaScale;
            const float r = (cr[i] - chromaOffset) / chromaScale;
            if (matrix.identity) {
                pixel[0] = toByte(r);
                pixel[1] = toByte(l);
                pixel[2] = toByte(b);
                continue;
            }
            const float redValue = l + 2.0f * (1.0f - matrix.kr) * r;
            const float blueValue = l + 2.0f * (1.0f - matrix.kb) * b;
            const float greenValue =
                (l - matrix.kr * redValue - matrix.kb * blueValue) / (1.0f - matrix.kr - matrix.kb);
            pixel[0] = toByte(redValue);
            pixel[1] = toByte(greenValue);
            pixel[2] = toByte(blueValue);
        }
    }
    return picture;
}

void setColorSpace(const heif_image_handle* handle, QImage& picture)
{
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return;
    QByteArray profile(qsizetype(heif_image_handle_get_raw_color_profile_size(handle)), '\0');
    if (profile.isEmpty() ||
        heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok)
        return;
    const QColorSpace space = QColorSpace::fromIccProfile(profile);
    if (space.isValid())
        picture.setColorSpace(space);
}

} // namespace

bool isHeif(const QByteArray& bytes) noexcept
{
    constexpr int HEADER_BYTES = 12;
    if (bytes.size() < HEADER_BYTES)
        return false;
    const heif_filetype_result type =
        heif_check_filetype(reinterpret_cast<const uint8_t*>(bytes.constData()), HEADER_BYTES);
    return type == heif_filetype_yes_supported || type == heif_filetype_yes_unsupported;
}

QSize heifSize(const QByteArray& bytes) noexcept
{
    try {
        const auto [context, handle] = primaryPicture(bytes, std::numeric_limits<int>::max());
        return {heif_image_handle_get_width(handle.get()),
                heif_image_handle_get_height(handle.get())};
    } catch (...) {
        logFailure("HEIF size not read");
        return {};
    }
}

QImage decodeHeif(const QByteArray& bytes, QSize scaledSize, qint64 maxBytes)
{
    constexpr int BYTES_PER_PIXEL = 4;
    const auto [context, handle] = primaryPicture(bytes, maxBytes / BYTES_PER_PIXEL);
    // The size after the container's turns and crops, as the picture will be.
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    if (width <= 0 || height <= 0)
        throw failure(QStringLiteral("the primary picture has no size"));
    if (qint64(width) * height * BYTES_PER_PIXEL > maxBytes)
        throw failure(QStringLiteral("%1 x %2 pixels take more than %3 MiB")
                          .arg(width)
                          .arg(height)
                          .arg(maxBytes / 1024 / 1024));

    // A preview makes do with the file's own thumbnail: decoding a whole photo takes seconds.
    const Handle thumbnail =
        scaledSize.isValid() ? thumbnailCovering(handle.get(), scaledSize) : Handle();
    const heif_image_handle* source = thumbnail ? thumbnail.get() : handle.get();

    const DecodingOptions options(heif_decoding_options_alloc());
    if (!options)
        throw failure(QStringLiteral("libheif is out of memory"));
    options->convert_hdr_to_8bit = 1;
    auto release = [](void* image) { heif_image_release(static_cast<heif_image*>(image)); };

    // A picture made smaller is reduced in the decoder's own YCbCr planes and converted to RGB
    // at its final size: converting and then scaling a whole photo took more time than decoding.
    const bool reduces = scaledSize.isValid() &&
                         heif_image_handle_get_width(source) >= scaledSize.width() &&
                         heif_image_handle_get_height(source) >= scaledSize.height();
    if (reduces) {
        heif_image* planes = nullptr;
        const heif_error error = heif_decode_image(source, &planes, heif_colorspace_YCbCr,
                                                   heif_chroma_undefined, options.get());
        const std::unique_ptr<heif_image, decltype(release)> owned(planes, release);
        // Whatever fails here is left to the decoding below, which says why.
        QImage reduced =
            error.code == heif_error_Ok && planes ? reducedToRgb(planes, scaledSize) : QImage();
        if (!reduced.isNull()) {
            setColorSpace(handle.get(), reduced);
            return reduced;
        }
    }

    heif_image* decoded = nullptr;
    const heif_error error = heif_decode_image(source, &decoded, heif_colorspace_RGB,
                                               heif_chroma_interleaved_RGB, options.get());
    // The picture owns the decoded image from here on and releases it when its last copy goes.
    if (error.code != heif_error_Ok || decoded == nullptr) {
        if (decoded)
            release(decoded);
        throw failure(QStringLiteral("cannot decode the primary picture"), error);
    }
    int stride = 0;
    const uint8_t* pixels =
        heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int decodedWidth = heif_image_get_width(decoded, heif_channel_interleaved);
    const int decodedHeight = heif_image_get_height(decoded, heif_channel_interleaved);
    if (pixels == nullptr || decodedWidth <= 0 || decodedHeight <= 0 || stride < 3 * decodedWidth) {
        release(decoded);
        throw failure(QStringLiteral("the decoded picture has no pixels"));
    }
    QImage picture(pixels, decodedWidth, decodedHeight, stride, QImage::Format_RGB888, release,
                   decoded);
    setColorSpace(handle.get(), picture);
    if (scaledSize.isValid() && picture.size() != scaledSize)
        return picture.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

QByteArray heifExifBlock(const QByteArray& bytes) noexcept
{
    try {
        // Only the boxes are read here, whatever size the picture claims.
        const auto [context, handle] = primaryPicture(bytes, std::numeric_limits<int>::max());
        heif_item_id id = 0;
        if (heif_image_handle_get_list_of_metadata_block_IDs(handle.get(), "Exif", &id, 1) < 1)
            return {};
        const size_t size = heif_image_handle_get_metadata_size(handle.get(), id);
        // The block starts with the offset of its TIFF header, four bytes big-endian.
        constexpr size_t OFFSET_BYTES = 4;
        if (size <= OFFSET_BYTES || size > size_t(std::numeric_limits<qsizetype>::max()))
            return {};
        QByteArray block(qsizetype(size), '\0');
        if (heif_image_handle_get_metadata(handle.get(), id, block.data()).code != heif_error_Ok)
            return {};
        const auto* start = reinterpret_cast<const uchar*>(block.constData());
        const quint64 offset = quint64(start[0]) << 24 | quint64(start[1]) << 16 |
                               quint64(start[2]) << 8 | quint64(start[3]);
        if (offset >= size - OFFSET_BYTES)
            return {};
        return block.mid(qsizetype(OFFSET_BYTES + offset));
    } catch (...) {
        logFailure("HEIF EXIF block not read");
        return {};
    }
}

QByteArray heifXmpPacket(const QByteArray& bytes) noexcept
{
    try {
        const auto [context, handle] = primaryPicture(bytes, std::numeric_limits<int>::max());
        // XMP is a metadata item of type "mime" whose content type names RDF.
        const int count = heif_image_handle_get_number_of_metadata_blocks(handle.get(), "mime");
        std::vector<heif_item_id> ids(std::size_t(std::max(count, 0)));
        if (ids.empty() || heif_image_handle_get_list_of_metadata_block_IDs(
                               handle.get(), "mime", ids.data(), int(ids.size())) < 1)
            return {};
        for (const heif_item_id id : ids) {
            if (qstrcmp(heif_image_handle_get_metadata_content_type(handle.get(), id),
                        "application/rdf+xml") != 0)
                continue;
            const size_t size = heif_image_handle_get_metadata_size(handle.get(), id);
            if (size == 0 || size > size_t(std::numeric_limits<qsizetype>::max()))
                return {};
            QByteArray packet(qsizetype(size), '\0');
            if (heif_image_handle_get_metadata(handle.get(), id, packet.data()).code !=
                heif_error_Ok)
                return {};
            return packet;
        }
        return {};
    } catch (...) {
        logFailure("HEIF XMP packet not read");
        return {};
    }
}
