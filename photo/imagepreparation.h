// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

// A prepared copy of an image: a temporary file that belongs to whoever asked for it. remove()
// deletes it and throws when that fails; a copy still there when its owner goes is deleted
// quietly, so that no failure leaves one behind.
class PreparedImage {
public:
    PreparedImage(QString path, QSize pixelSize);
    PreparedImage(PreparedImage&& other) noexcept;
    PreparedImage& operator=(PreparedImage&& other) noexcept;
    PreparedImage(const PreparedImage&) = delete;
    PreparedImage& operator=(const PreparedImage&) = delete;
    ~PreparedImage();

    const QString& path() const { return path_; }
    // The copy's pixel width and height.
    QSize pixelSize() const { return pixelSize_; }

    // Does nothing once the copy has been removed.
    void remove();

private:
    QString path_; // empty once removed or moved from
    QSize pixelSize_;
};

// The largest file size a prepared copy may have.
inline constexpr qint64 PREPARED_IMAGE_MAX_BYTES = 1048576;

// Memory that preparing one image after another reuses: the source's bytes, two pixel stores and
// the encoded copy. The pages of a photograph's pixels cost more to map afresh than to decode, so
// whoever prepares many images keeps one of these per thread. It holds on to about twice the
// largest decoded picture for as long as it lives. Not for two threads at once.
class PreparationBuffers {
public:
    PreparationBuffers();
    ~PreparationBuffers();
    PreparationBuffers(const PreparationBuffers&) = delete;
    PreparationBuffers& operator=(const PreparationBuffers&) = delete;

    struct Store; // image preparation's own
    Store& store() { return *store_; }

private:
    std::unique_ptr<Store> store_;
};

// Makes the prepared copy of the image at `filename` for a box of `contents_width` x
// `contents_height` (only which side is longer matters): decoded by content, turned upright by its
// EXIF orientation (3, 6 and 8; a HEIF picture by its container's turns instead), then by the
// user's `clockwise_turns` (quarter turns clockwise, any whole number, negative ones counter-
// clockwise), turned a further quarter turn clockwise when `quarter_turns` is on and the picture's
// shape runs across the box's, and halved until the file is at most PREPARED_IMAGE_MAX_BYTES. The
// source file is only read. The copy lies in the
// temporary folder and ends with the source's extension in lower case, in the format that names;
// HEIC, HEIF, AVIF and WebP pictures, which Word does not show, are copied as ".jpeg". Throws when
// the source cannot be decoded (a picture that would take more than 1 GiB decoded counts as such)
// or the copy cannot be written; a failure leaves no file behind. Safe to call from several threads
// at once.
PreparedImage process_image(const QString& filename, double contents_width, double contents_height,
                            bool quarter_turns, int clockwise_turns = 0);
// The same copy, made in `buffers`.
PreparedImage process_image(const QString& filename, double contents_width, double contents_height,
                            bool quarter_turns, PreparationBuffers& buffers,
                            int clockwise_turns = 0);

// The 50 x 50 thumbnail of the image at `filename` that the preview shows: the picture upright as
// process_image turns it by its orientation and `clockwise_turns`, resized to exactly 50 x 50
// without keeping its aspect ratio. Fails for the same unreadable images as process_image, without
// writing any file; JPEGs are scaled down while they are decoded, which makes this much faster
// than preparing a copy.
QImage previewThumbnail(const QString& filename, int clockwise_turns = 0);

// A picture as its prepared copy shows it, for an on-screen page: upright by its EXIF orientation
// and `clockwise_turns` and turned a further quarter turn where process_image turns it, decoded at
// reduced size (JPEGs scaled in the DCT) to fit within `bound` keeping its aspect ratio. `pixels`
// is the full-size upright picture's size, which the page's picture box is worked out from.
// Throws for the same unreadable images as process_image, without writing any file.
struct PreviewPicture {
    QImage picture;
    QSize pixels;
};
PreviewPicture previewPicture(const QString& filename, double contents_width,
                              double contents_height, bool quarter_turns, int clockwise_turns,
                              QSize bound);
