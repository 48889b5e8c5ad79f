// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/jpegframe.h"

#include "imagefixtures.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace {

// Checks that a JPEG's size, number of components and precision are read from its frame header.
// Pictures are encoded in memory by Qt, as baseline or progressive, and handed to the reader as
// bytes. Broken inputs are cut from such a stream or written by hand, and must give an empty
// result.
QByteArray jpeg(const QImage& picture, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.write(picture);
    return bytes;
}

TEST(AJpegFrame, isReadFromTheFrameHeaderOfEveryCodingAPdfReaderDecodes)
{
    // The sides differ, so swapped values would show, and neither is a multiple of 8, so a size
    // rounded up to whole blocks would show too.
    const QImage colour = imagefixtures::noise(QSize(37, 21));
    struct Case {
        const char* name;
        QByteArray bytes;
        int components;
    };
    const Case cases[] = {
        {"baseline colour", jpeg(colour), 3},
        {"progressive colour", jpeg(colour, true), 3},
        {"grey", jpeg(colour.convertToFormat(QImage::Format_Grayscale8)), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<pdf::JpegFrame> frame = pdf::readJpegFrame(c.bytes);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->width, 37);
        EXPECT_EQ(frame->height, 21);
        EXPECT_EQ(frame->components, c.components);
        EXPECT_EQ(frame->precision, 8);
    }
}

TEST(AJpegFrame, isNothingForOtherBytesOrAStreamCutBeforeItsFrame)
{
    const QByteArray whole = jpeg(imagefixtures::noise(QSize(8, 8)));
    // FF C0 opens a baseline frame. Five bytes from there cover the marker, the length and the
    // precision, so the cut falls just before the height.
    const qsizetype frameAt = whole.indexOf("\xFF\xC0");
    ASSERT_GT(frameAt, 0);
    // The lengths are given because a literal with zero bytes would otherwise end at the first of
    // them.
    const QByteArray cases[] = {
        {},
        QByteArray("\x89PNG\r\n\x1a\n", 8),
        whole.left(frameAt + 5),
        QByteArray("\xFF\xD8\xFF\xDA\x00\x02", 6), // scan data before any frame
        QByteArray("\xFF\xD8\xFF\xE0\x00\x01", 6), // a segment shorter than its length field
    };
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(pdf::readJpegFrame(bytes)) << bytes.toHex().toStdString();
}

} // namespace
