// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/exif.h"
#include "photofixtures.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ExifDataTest : public testing::Test {
protected:
    QString pathOf(const QString& name) const { return dir_.filePath(name); }

    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(pathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

private:
    QTemporaryDir dir_;
};

TEST_F(ExifDataTest, readsTextAndNumbersOfTheMainAndExifDirectories)
{
    const QString path = pathOf(QStringLiteral("写真.jpg"));
    photofixtures::writeJpegWithExif(
        path, {{"Exif.Image.Orientation", "Short", "6"},
               {"Exif.Photo.DateTimeOriginal", "Ascii", "2023:01:15 10:30:45"},
               {"Exif.Image.Make", "Ascii", "Maker"}});

    const ExifData exif = ExifData::read(path);

    EXPECT_FALSE(exif.isEmpty());
    EXPECT_EQ(exif.integer(ExifData::Orientation), 6);
    EXPECT_EQ(exif.text(ExifData::DateTimeOriginal), QStringLiteral("2023:01:15 10:30:45"));
    EXPECT_EQ(exif.text(271), QStringLiteral("Maker"));
    EXPECT_EQ(exif.text(ExifData::Orientation), std::nullopt);
    EXPECT_EQ(exif.integer(ExifData::DateTimeOriginal), std::nullopt);
}

TEST_F(ExifDataTest, readsTheSameTagsFromBytesInMemory)
{
    const QString path = pathOf(QStringLiteral("a.jpg"));
    photofixtures::writeJpegWithExif(path, {{"Exif.Image.Orientation", "Short", "3"}});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));

    EXPECT_EQ(ExifData::fromBytes(file.readAll()).integer(ExifData::Orientation), 3);
}

TEST_F(ExifDataTest, givesNonsenseValuesBackAsTheyAreStored)
{
    const QString path = pathOf(QStringLiteral("odd.jpg"));
    photofixtures::writeJpegWithExif(path, {{"Exif.Image.Orientation", "Short", "9"},
                                            {"Exif.Photo.DateTimeOriginal", "Short", "2023"}});

    const ExifData exif = ExifData::read(path);

    EXPECT_EQ(exif.integer(ExifData::Orientation), 9);
    EXPECT_EQ(exif.text(ExifData::DateTimeOriginal), std::nullopt);
}

TEST_F(ExifDataTest, leavesOutAnOrientationStoredAsNeitherTextNorWholeNumber)
{
    const QString path = pathOf(QStringLiteral("rational.jpg"));
    photofixtures::writeJpegWithExif(path, {{"Exif.Image.Orientation", "Rational", "1/3"}});

    const ExifData exif = ExifData::read(path);

    EXPECT_EQ(exif.integer(ExifData::Orientation), std::nullopt);
    EXPECT_EQ(exif.text(ExifData::Orientation), std::nullopt);
}

TEST_F(ExifDataTest, isEmptyForImagesWithoutExifAndForDataThatIsNoImage)
{
    const QString plainJpeg = pathOf(QStringLiteral("plain.jpg"));
    photofixtures::writeJpegWithExif(plainJpeg, {});
    const QString png = pathOf(QStringLiteral("plain.png"));
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(png, "PNG"));
    QFile jpeg(plainJpeg);
    ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
    const QByteArray truncatedJpeg = jpeg.readAll().left(40);

    EXPECT_TRUE(ExifData::read(plainJpeg).isEmpty());
    EXPECT_TRUE(ExifData::read(png).isEmpty());
    EXPECT_TRUE(ExifData::read(pathOf(QStringLiteral("missing.jpg"))).isEmpty());
    EXPECT_TRUE(ExifData::read(writeFile(QStringLiteral("empty.jpg"), {})).isEmpty());
    EXPECT_TRUE(ExifData::read(writeFile(QStringLiteral("text.jpg"), "not an image")).isEmpty());
    EXPECT_TRUE(ExifData::read(writeFile(QStringLiteral("cut.jpg"), truncatedJpeg)).isEmpty());
    EXPECT_TRUE(ExifData::fromBytes({}).isEmpty());
    EXPECT_TRUE(ExifData::fromBytes(QByteArray(4096, '\xff')).isEmpty());
}

TEST_F(ExifDataTest, isEmptyForAJpegWhoseExifBlockIsDamaged)
{
    // An APP1 segment that announces EXIF but holds a TIFF header pointing far outside the data.
    QByteArray bytes("\xff\xd8\xff\xe1\x00\x16"
                     "Exif\x00\x00"
                     "II*\x00\xff\xff\xff\x7f"
                     "\x00\x00\x00\x00\x00\x00\xff\xd9",
                     26);

    EXPECT_TRUE(ExifData::fromBytes(bytes).isEmpty());
}

} // namespace
