// SPDX-License-Identifier: GPL-3.0-or-later
#include "docgen/imagepreparation.h"
#include "imagefixtures.h"
#include "photofixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace imagefixtures;
using photofixtures::HeifCodec;

const QSize UPRIGHT(96, 64);

QByteArray orientationExif(int orientation)
{
    return photofixtures::exifBlock(
        {{"Exif.Image.Orientation", "Short", std::to_string(orientation)}});
}

struct PhoneFormatCase {
    const char* name;
    const char* fileName;
    // The bytes of a file that a viewer shows as `picture`.
    std::function<QByteArray(const QImage& picture)> bytes;
};

class PhoneFormat : public testing::TestWithParam<PhoneFormatCase> {
protected:
    QString writeSource(const TempFolder& temp) const
    {
        const QString source = temp.sourcePath(QString::fromUtf8(GetParam().fileName));
        writeFile(source, GetParam().bytes(markedPicture(UPRIGHT)));
        return source;
    }
};

// The copy is a JPEG, whatever the source's format, upright as a viewer shows the source, and
// turned by a quarter turn on top of that when its shape runs across the box.
TEST_P(PhoneFormat, givesAnUprightJpegCopyAndThumbnail)
{
    TempFolder temp;
    const QString source = writeSource(temp);

    {
        PreparedImage copy = process_image(source, 50, 50, true);
        EXPECT_TRUE(copy.path().endsWith(QLatin1String(".jpeg"))) << copy.path().toStdString();
        QImageReader reader(copy.path());
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(false);
        EXPECT_EQ(reader.format(), "jpeg");
        const QImage picture = reader.read();
        EXPECT_EQ(picture.size(), UPRIGHT);
        EXPECT_EQ(copy.pixelSize(), UPRIGHT);
        EXPECT_STREQ(cornerName(redCorner(picture)), cornerName(Corner::TopLeft));

        PreparedImage across = process_image(source, 80, 113, true);
        EXPECT_EQ(across.pixelSize(), UPRIGHT.transposed());
        EXPECT_STREQ(cornerName(redCorner(QImage(across.path()))), cornerName(Corner::TopRight));
    }

    const QImage thumbnail = previewThumbnail(source);
    EXPECT_EQ(thumbnail.size(), QSize(50, 50));
    EXPECT_STREQ(cornerName(redCorner(thumbnail)), cornerName(Corner::TopLeft));
    EXPECT_TRUE(temp.leftovers().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, PhoneFormat,
    testing::Values(
        // A phone's HEIC: stored sideways with a rotation item, its EXIF block telling the same
        // turn, which the rotation item has done already.
        PhoneFormatCase{"heicWithRotationItem", "IMG_0001.HEIC",
                        [](const QImage& picture) {
                            return photofixtures::heif(photofixtures::stored(picture, 6),
                                                       HeifCodec::Hevc, 6, orientationExif(6));
                        }},
        PhoneFormatCase{
            "heifUpright", "photo.heif",
            [](const QImage& picture) { return photofixtures::heif(picture, HeifCodec::Hevc); }},
        PhoneFormatCase{"avifWithHalfTurn", "photo.Avif",
                        [](const QImage& picture) {
                            return photofixtures::heif(photofixtures::stored(picture, 3),
                                                       HeifCodec::Av1, 3);
                        }},
        PhoneFormatCase{"webpWithExifOrientation", "photo.webp",
                        [](const QImage& picture) {
                            TempFolder scratch;
                            const QString path = scratch.sourcePath(QStringLiteral("x.webp"));
                            photofixtures::writeWebp(path, photofixtures::stored(picture, 8),
                                                     orientationExif(8));
                            QFile file(path);
                            file.open(QIODevice::ReadOnly);
                            return file.readAll();
                        }},
        // Decoded by its content, and turned by its EXIF orientation as a JPEG is.
        PhoneFormatCase{"jpegNamedHeic", "mislabelled.heic",
                        [](const QImage& picture) {
                            TempFolder scratch;
                            const QString path = scratch.sourcePath(QStringLiteral("x.jpg"));
                            writeFile(path, encoded(photofixtures::stored(picture, 6), "jpeg"));
                            setOrientation(path, 6);
                            QFile file(path);
                            file.open(QIODevice::ReadOnly);
                            return file.readAll();
                        }}),
    [](const testing::TestParamInfo<PhoneFormatCase>& info) { return info.param.name; });

// A large HEIC is halved as a JPEG is, after its container's turn.
TEST(PhoneFormat, halvesALargeHeicCopyBelowTheBound)
{
    TempFolder temp;
    const QString source = temp.sourcePath(QStringLiteral("large.heic"));
    const QSize upright(1600, 1200);
    writeFile(source,
              photofixtures::heif(photofixtures::stored(noise(upright), 6), HeifCodec::Hevc, 6));

    PreparedImage copy = process_image(source, 50, 50, false);
    EXPECT_LE(QFileInfo(copy.path()).size(), PREPARED_IMAGE_MAX_BYTES);
    EXPECT_LT(copy.pixelSize().width(), upright.width());
    EXPECT_EQ(copy.pixelSize().width() * upright.height(),
              copy.pixelSize().height() * upright.width());
}

// A phone's HEIC stores a thumbnail beside the photo; the preview shows it, upright by its own
// turn. Here only the thumbnail has the red corner, so a preview made of the photo has none.
TEST(PhoneFormat, previewsAHeicFromItsThumbnailUpright)
{
    TempFolder temp;
    const QSize upright(400, 300);
    QImage photo(upright, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    for (const int orientation : {6, 3}) {
        const QString source = temp.sourcePath(QStringLiteral("thumbnail%1.heic").arg(orientation));
        writeFile(source, photofixtures::heifWithThumbnail(
                              photofixtures::stored(photo, orientation),
                              photofixtures::stored(markedPicture(upright), orientation), 100,
                              orientation));
        const QImage thumbnail = previewThumbnail(source);
        EXPECT_EQ(thumbnail.size(), QSize(50, 50));
        EXPECT_STREQ(cornerName(redCorner(thumbnail)), cornerName(Corner::TopLeft)) << orientation;
    }
}

} // namespace
