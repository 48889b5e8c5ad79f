// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/imagepreparation.h"
#include "imagefixtures.h"
#include "photofixtures.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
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
        PhoneFormatCase{"jpegNamedWebp", "mislabelled.webp",
                        [](const QImage& picture) { return encoded(picture, "jpeg"); }},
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

// Four colours, one a quarter: which colour ends up where shows the turn, and each must keep its
// hue through the codec and the scaling down.
const QRgb QUARTERS[] = {qRgb(220, 30, 30), qRgb(30, 200, 60), qRgb(40, 60, 210),
                         qRgb(230, 210, 40)}; // top left, top right, bottom left, bottom right

QImage quarteredPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(
                x, y, QUARTERS[(y < size.height() / 2 ? 0 : 2) + (x < size.width() / 2 ? 0 : 1)]);
    }
    return picture;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

struct PreviewCase {
    const char* name;
    const char* fileName;
    // The bytes of a file that a viewer shows as `picture`.
    std::function<QByteArray(const QImage& picture)> bytes;
};

class PhonePreview : public testing::TestWithParam<PreviewCase> {};

// The preview of a photo several times the preview's size shows it upright and in its colours.
TEST_P(PhonePreview, showsThePictureUprightInItsColours)
{
    TempFolder temp;
    const QString source = temp.sourcePath(QString::fromUtf8(GetParam().fileName));
    writeFile(source, GetParam().bytes(quarteredPicture(QSize(640, 480))));

    const QImage thumbnail = previewThumbnail(source);
    ASSERT_EQ(thumbnail.size(), QSize(50, 50));
    const QPoint centres[] = {{12, 12}, {37, 12}, {12, 37}, {37, 37}};
    for (int quarter = 0; quarter < 4; ++quarter) {
        const QRgb seen = thumbnail.pixel(centres[quarter]);
        const QRgb wanted = QUARTERS[quarter];
        EXPECT_NEAR(qRed(seen), qRed(wanted), 24) << "quarter " << quarter;
        EXPECT_NEAR(qGreen(seen), qGreen(wanted), 24) << "quarter " << quarter;
        EXPECT_NEAR(qBlue(seen), qBlue(wanted), 24) << "quarter " << quarter;
        EXPECT_EQ(qAlpha(seen), 255) << "quarter " << quarter;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PhonePreview,
    testing::Values(PreviewCase{"lossyWebpTurnedByExif", "photo.webp",
                                [](const QImage& picture) {
                                    TempFolder scratch;
                                    const QString path =
                                        scratch.sourcePath(QStringLiteral("x.webp"));
                                    photofixtures::writeWebp(path,
                                                             photofixtures::stored(picture, 6),
                                                             orientationExif(6));
                                    return fileBytes(path);
                                }},
                    // Lossless, with a transparent pixel, so that the file has an alpha channel.
                    PreviewCase{"losslessWebpWithAlpha", "photo.WEBP",
                                [](const QImage& picture) {
                                    QImage withAlpha =
                                        picture.convertToFormat(QImage::Format_ARGB32);
                                    withAlpha.setPixel(0, 0, qRgba(0, 0, 0, 0));
                                    QByteArray bytes;
                                    QBuffer buffer(&bytes);
                                    buffer.open(QIODevice::WriteOnly);
                                    QImageWriter writer(&buffer, "webp");
                                    writer.setQuality(100);
                                    writer.write(withAlpha);
                                    return bytes;
                                }},
                    PreviewCase{"heicWithRotationItem", "IMG_0001.HEIC",
                                [](const QImage& picture) {
                                    return photofixtures::heif(photofixtures::stored(picture, 8),
                                                               HeifCodec::Hevc, 8,
                                                               orientationExif(8));
                                }},
                    PreviewCase{"avifWithHalfTurn", "photo.avif",
                                [](const QImage& picture) {
                                    return photofixtures::heif(photofixtures::stored(picture, 3),
                                                               HeifCodec::Av1, 3);
                                }}),
    [](const testing::TestParamInfo<PreviewCase>& info) { return info.param.name; });

} // namespace
