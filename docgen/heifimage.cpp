// SPDX-License-Identifier: GPL-3.0-or-later
#include "docgen/heifimage.h"

#include <QColorSpace>
#include <libheif/heif.h>

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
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

std::runtime_error failure(const std::string& what, const heif_error& error)
{
    return std::runtime_error(what + ": " + (error.message ? error.message : "unknown error"));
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
        throw std::runtime_error("libheif is out of memory");
    // libheif takes the square root of the limit's square as the greatest area.
    heif_context_set_maximum_image_size_limit(context.get(), int(std::sqrt(double(maxPixels))));
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), bytes.constData(),
                                                                  size_t(bytes.size()), nullptr);
    if (error.code != heif_error_Ok)
        throw failure("not a readable HEIF file", error);
    heif_image_handle* handle = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &handle);
    Handle primary(handle);
    if (error.code != heif_error_Ok || !primary)
        throw failure("no primary picture", error);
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
        throw std::runtime_error("the primary picture has no size");
    if (qint64(width) * height * BYTES_PER_PIXEL > maxBytes)
        throw std::runtime_error(std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels take more than " +
                                 std::to_string(maxBytes / 1024 / 1024) + " MiB");

    // A preview makes do with the file's own thumbnail: decoding a whole photo takes seconds.
    const Handle thumbnail =
        scaledSize.isValid() ? thumbnailCovering(handle.get(), scaledSize) : Handle();
    const heif_image_handle* source = thumbnail ? thumbnail.get() : handle.get();

    const DecodingOptions options(heif_decoding_options_alloc());
    if (!options)
        throw std::runtime_error("libheif is out of memory");
    options->convert_hdr_to_8bit = 1;
    heif_image* decoded = nullptr;
    const heif_error error = heif_decode_image(source, &decoded, heif_colorspace_RGB,
                                               heif_chroma_interleaved_RGB, options.get());
    // The picture owns the decoded image from here on and releases it when its last copy goes.
    auto release = [](void* image) { heif_image_release(static_cast<heif_image*>(image)); };
    if (error.code != heif_error_Ok || decoded == nullptr) {
        if (decoded)
            release(decoded);
        throw failure("cannot decode the primary picture", error);
    }
    int stride = 0;
    const uint8_t* pixels =
        heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int decodedWidth = heif_image_get_width(decoded, heif_channel_interleaved);
    const int decodedHeight = heif_image_get_height(decoded, heif_channel_interleaved);
    if (pixels == nullptr || decodedWidth <= 0 || decodedHeight <= 0 || stride < 3 * decodedWidth) {
        release(decoded);
        throw std::runtime_error("the decoded picture has no pixels");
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
        return {};
    }
}
