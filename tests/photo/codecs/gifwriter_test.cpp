// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/codecs/gifwriter.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// Writes the picture with writeGif and decodes it with Qt's reader, an independent check of the
// file. The result is ARGB32 so that transparency survives and pixels compare directly.
QImage roundTrip(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeGif(picture, buffer);
    // Closing and reopening puts the position back to the start for the reader.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    QImage decoded = reader.read();
    EXPECT_FALSE(decoded.isNull()) << reader.errorString().toStdString();
    return decoded.convertToFormat(QImage::Format_ARGB32);
}

// Leaves alpha out and walks the size of `a`, so callers assert equal sizes first.
int largestChannelError(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// Averages over three channels per pixel, again without alpha and for pictures of equal size.
double meanChannelError(const QImage& a, const QImage& b)
{
    long total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                     std::abs(qBlue(p) - qBlue(q));
        }
    }
    return double(total) / (3.0 * a.width() * a.height());
}

// Red equals i, so all 256 colours differ and fill a GIF palette completely. For i = 37 the pixel
// at (5, 2) is (37, 3, 218).
TEST(WriteGif, keepsUpTo256ColoursExactly)
{
    QImage picture(16, 16, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i)
        picture.setPixel(i % 16, i / 16, qRgb(i, (i * 7) % 256, 255 - i));

    const QImage decoded = roundTrip(picture);
    ASSERT_EQ(decoded.size(), picture.size());
    EXPECT_EQ(largestChannelError(decoded, picture), 0);
}

// Red and green alone identify x and y, so the 4096 pixels have 4096 different colours, far more
// than a palette holds.
TEST(WriteGif, quantisesMoreColoursToANearPalette)
{
    QImage picture(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    }

    const QImage decoded = roundTrip(picture);
    ASSERT_EQ(decoded.size(), picture.size());
    // giflib's median cut works on 5 bits a channel and does not dither: near, not exact.
    EXPECT_LT(meanChannelError(decoded, picture), 10.0);
    // The mean alone would let a few badly wrong pixels through; this limits the worst one.
    EXPECT_LT(largestChannelError(decoded, picture), 64);
}

// The left half is opaque. The right half has alpha 0 in rows 0 to 4 and alpha 100, just under
// half of 255, in rows 5 to 9; one pixel of each area is checked below.
TEST(WriteGif, makesPixelsLessThanHalfOpaqueTransparent)
{
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(qRgba(200, 30, 30, 255));
    for (int y = 0; y < 10; ++y) {
        for (int x = 10; x < 20; ++x)
            picture.setPixel(x, y, qRgba(0, 0, 0, y < 5 ? 0 : 100));
    }

    const QImage decoded = roundTrip(picture);
    ASSERT_EQ(decoded.size(), picture.size());
    EXPECT_EQ(decoded.pixel(3, 3), qRgba(200, 30, 30, 255));
    EXPECT_EQ(qAlpha(decoded.pixel(15, 2)), 0);
    EXPECT_EQ(qAlpha(decoded.pixel(15, 8)), 0);
}

// GIF stores each side in 16 bits, so 65535 is the limit and 70000 cannot be written.
TEST(WriteGif, refusesASideLongerThanGifAllows)
{
    QImage picture(70000, 1, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_THROW(writeGif(picture, buffer), std::runtime_error);
}

// The buffer is open but only for reading, so the writes fail and that failure must surface as an
// exception.
TEST(WriteGif, reportsADeviceThatRefusesTheBytes)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_THROW(writeGif(picture, readOnly), std::runtime_error);
}

} // namespace
