// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagefixtures.h"
#include "photo/rowthumbnail.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace {

using imagefixtures::Corner;

// A JPEG of `photo` whose EXIF data holds `thumbnail` (none when null) and `orientation`.
void writePhoto(const QString& path, const QImage& photo, const QImage& thumbnail, int orientation)
{
    // The picture has to be on disk first, because Exiv2 opens it by path and then rewrites only
    // its metadata.
    imagefixtures::writeFile(path, imagefixtures::encoded(photo, "JPEG"));
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    // This is a copy, so the changes below reach the image only through setExifData, and the file
    // only through writeMetadata.
    Exiv2::ExifData exif = image->exifData();
    // The cast picks the Exiv2 assignment that stores an unsigned short, the type EXIF gives this
    // tag; a plain int would be stored as a long.
    exif["Exif.Image.Orientation"] = static_cast<std::uint16_t>(orientation);
    if (!thumbnail.isNull()) {
        const QByteArray jpeg = imagefixtures::encoded(thumbnail, "JPEG");
        Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(jpeg.data()),
                                                long(jpeg.size()));
    }
    image->setExifData(exif);
    image->writeMetadata();
}

bool isGreen(QRgb pixel)
{
    // The limits leave room for JPEG loss and for blending while scaling, yet pure red and pure
    // blue both fail them.
    return qGreen(pixel) > 160 && qRed(pixel) < 90 && qBlue(pixel) < 90;
}

// The photo is a blue picture with a red corner; its stored thumbnail, where it has one, the same
// in green and blue: the colour of the corner tells which of them the row shows.
QImage greenMarked(QSize size)
{
    QImage picture = imagefixtures::markedPicture(size);
    // Integer division sets the area: for 160x120 it is the 53 columns and 40 rows at the top
    // left.
    for (int y = 0; y < size.height() / 3; ++y)
        for (int x = 0; x < size.width() / 3; ++x)
            picture.setPixel(x, y, qRgb(0, 255, 0));
    return picture;
}

// Expected corners follow from the top left by clockwise quarter turns. Orientation 6 is one turn,
// to the top right; one more by hand gives two, the bottom right, and a landscape picture again.
// Orientation 3 with three turns by hand makes five, the same as one: top right and portrait.
struct Case {
    const char* name;
    QSize photo;
    // A QSize left as {} is -1x-1, which isEmpty() also counts as empty.
    QSize thumbnail; // none when empty
    int orientation;
    // Clockwise quarter turns made by hand, on top of those the orientation asks for.
    int turns;
    int side;
    bool fromThumbnail;
    // The photo's shape fitted into side x side after turning: 600x400 in 64 gives 64x42, the
    // 42.67 rounded down.
    QSize shown;
    Corner corner; // where the marked corner ends up
};

class RowThumbnailTest : public testing::TestWithParam<Case> {
protected:
    QTemporaryDir dir;
};

// A 160x120 thumbnail serves sides 64 and 128 but not 256, and not a 600x400 photo, whose 3:2
// shape differs from its own 4:3.
TEST_P(RowThumbnailTest, showsThePhotoUprightFittedInTheSquare)
{
    const Case& c = GetParam();
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    writePhoto(path, imagefixtures::markedPicture(c.photo),
               c.thumbnail.isEmpty() ? QImage() : greenMarked(c.thumbnail), c.orientation);

    const QImage shown = rowThumbnail(path, c.turns, c.side);

    EXPECT_EQ(shown.size(), c.shown);
    // The marked corner in the thumbnail's colour or the photo's, wherever it went.
    QImage red = shown.convertToFormat(QImage::Format_RGB32);
    // One green pixel is enough to tell that the thumbnail was used. Each is repainted red, so
    // that redCorner can find the mark whichever picture it came from.
    bool green = false;
    for (int y = 0; y < red.height(); ++y)
        for (int x = 0; x < red.width(); ++x)
            if (isGreen(red.pixel(x, y))) {
                green = true;
                red.setPixel(x, y, qRgb(255, 0, 0));
            }
    EXPECT_EQ(green, c.fromThumbnail);
    EXPECT_EQ(imagefixtures::redCorner(red), c.corner)
        << imagefixtures::cornerName(imagefixtures::redCorner(red));
}

// The last argument names each test after its case, so those names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowThumbnailTest,
    testing::Values(
        Case{"thumbnailUsed", {640, 480}, {160, 120}, 1, 0, 64, true, {64, 48}, Corner::TopLeft},
        Case{"thumbnailTurnedByOrientation",
             {640, 480},
             {160, 120},
             6,
             0,
             64,
             true,
             {48, 64},
             Corner::TopRight},
        Case{"thumbnailTurnedByHand",
             {640, 480},
             {160, 120},
             6,
             1,
             64,
             true,
             {64, 48},
             Corner::BottomRight},
        Case{"thumbnailLargeEnoughForTwiceTheSide",
             {640, 480},
             {160, 120},
             1,
             0,
             128,
             true,
             {128, 96},
             Corner::TopLeft},
        Case{"thumbnailTooSmallIsNotUsed",
             {640, 480},
             {160, 120},
             1,
             0,
             256,
             false,
             {256, 192},
             Corner::TopLeft},
        Case{"paddedThumbnailIsNotUsed",
             {600, 400},
             {160, 120},
             1,
             0,
             64,
             false,
             {64, 42},
             Corner::TopLeft},
        Case{"photoWithoutThumbnailDecoded",
             {640, 480},
             {},
             8,
             0,
             64,
             false,
             {48, 64},
             Corner::BottomLeft},
        Case{"decodedPhotoTurnedByHand",
             {640, 480},
             {},
             3,
             3,
             64,
             false,
             {48, 64},
             Corner::TopRight}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Qt scales a 1-bit picture to black and white whatever its two colours are.
TEST(RowThumbnail, aTwoColourPictureKeepsItsColours)
{
    QTemporaryDir dir;
    QImage picture(320, 240, QImage::Format_Mono);
    picture.setColorTable({qRgb(128, 64, 128), qRgb(255, 255, 255)});
    // Fills with colour index 0, the purple; white stays in the table but is not used by a pixel.
    picture.fill(0);
    const QString path = dir.filePath(QStringLiteral("flat.png"));
    ASSERT_TRUE(picture.save(path));
    const QImage shown = rowThumbnail(path, 0, 64);
    EXPECT_EQ(shown.size(), QSize(64, 48));
    // An exact match is fair here: PNG loses nothing, and scaling a flat area blends equal
    // colours.
    EXPECT_EQ(shown.pixelColor(32, 24), QColor(128, 64, 128));
}

TEST(RowThumbnail, throwsForAPhotoThatCannotBeRead)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    // It starts with JPEG marker bytes, so the file exists and looks like a photo until it is
    // decoded. The length 17 is 4 marker bytes, 12 of text and the closing zero byte.
    imagefixtures::writeFile(broken, QByteArray("\xFF\xD8\xFF\xE0 not a photo", 17));
    EXPECT_ANY_THROW(rowThumbnail(broken, 0, 64));
    EXPECT_ANY_THROW(rowThumbnail(dir.filePath(QStringLiteral("missing.jpg")), 0, 64));
}

} // namespace
