// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/exif.h"
#include "photofixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so each one has its own temporary directory,
// removed with everything in it when the test ends.
class ExifDataTest : public testing::Test {
protected:
    QString pathOf(const QString& name) const { return dir_.filePath(name); }

    // Returns the path so that a call can stand directly inside ExifData::read(). The QFile is
    // closed on return, so the bytes are on disk before the caller reads them.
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
    // The name outside Latin-1 also checks that such a path reaches the reader intact.
    const QString path = pathOf(QStringLiteral("写真.jpg"));
    photofixtures::writeJpegWithExif(
        path, {{"Exif.Image.Orientation", "Short", "6"},
               {"Exif.Photo.DateTimeOriginal", "Ascii", "2023:01:15 10:30:45"},
               {"Exif.Image.Make", "Ascii", "Maker"}});

    const ExifData exif = ExifData::read(path);

    EXPECT_FALSE(exif.isEmpty());
    EXPECT_EQ(exif.integer(ExifData::Orientation), 6);
    EXPECT_EQ(exif.text(ExifData::DateTimeOriginal), QStringLiteral("2023:01:15 10:30:45"));
    // 271 is the TIFF tag number of Make; a tag can be asked for by number without a named
    // constant.
    EXPECT_EQ(exif.text(271), QStringLiteral("Maker"));
    // The stored type decides which getter answers: a number is not turned into text, nor a text
    // into a number. Asking for the wrong kind gives nullopt.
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

// Orientation is defined for 1 to 8, yet 9 comes back unchanged, so callers must check the range
// themselves. A date stored as a number is no text and gives nullopt.
TEST_F(ExifDataTest, givesNonsenseValuesBackAsTheyAreStored)
{
    const QString path = pathOf(QStringLiteral("odd.jpg"));
    photofixtures::writeJpegWithExif(path, {{"Exif.Image.Orientation", "Short", "9"},
                                            {"Exif.Photo.DateTimeOriginal", "Short", "2023"}});

    const ExifData exif = ExifData::read(path);

    EXPECT_EQ(exif.integer(ExifData::Orientation), 9);
    EXPECT_EQ(exif.text(ExifData::DateTimeOriginal), std::nullopt);
}

// The fraction 1/3 is neither rounded to an integer nor written out as text, so both getters give
// nullopt.
TEST_F(ExifDataTest, leavesOutAnOrientationStoredAsNeitherTextNorWholeNumber)
{
    const QString path = pathOf(QStringLiteral("rational.jpg"));
    photofixtures::writeJpegWithExif(path, {{"Exif.Image.Orientation", "Rational", "1/3"}});

    const ExifData exif = ExifData::read(path);

    EXPECT_EQ(exif.integer(ExifData::Orientation), std::nullopt);
    EXPECT_EQ(exif.text(ExifData::Orientation), std::nullopt);
}

// A missing file, an empty one and unreadable data all give the same empty result as an image
// without EXIF. Callers cannot tell these apart, and none of them throws.
TEST_F(ExifDataTest, isEmptyForImagesWithoutExifAndForDataThatIsNoImage)
{
    const QString plainJpeg = pathOf(QStringLiteral("plain.jpg"));
    photofixtures::writeJpegWithExif(plainJpeg, {});
    const QString png = pathOf(QStringLiteral("plain.png"));
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(png, "PNG"));
    QFile jpeg(plainJpeg);
    ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
    // Forty bytes keep the start of a real JPEG but cut it off long before its image data is
    // complete.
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

    // A damaged block counts as no block: the result is empty, not partly filled, and no exception
    // gets out.
    EXPECT_TRUE(ExifData::fromBytes(bytes).isEmpty());
}

// A JPEG of noise, some 180 kilobytes: larger than the first bytes a photo's metadata
// sits in.
QByteArray largeJpeg()
{
    QImage noise(300, 300, QImage::Format_RGB32);
    // The fixed seed makes repeated calls return the same bytes, so the cases below that call this
    // function separately share one image.
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Random pixels at quality 100 barely compress, which gives the size. The check is an EXPECT
    // because ASSERT needs a function that returns void.
    EXPECT_TRUE(noise.save(&buffer, "JPEG", 100));
    return bytes;
}

// An application segment of `payloadSize` bytes of no meaning.
QByteArray segment(char marker, int payloadSize)
{
    // A JPEG segment's length counts its own two bytes and is stored high byte first: a payload of
    // 65000 gives 65002, written as fd ea. The 16-bit field limits the payload to 65533 bytes.
    const int length = payloadSize + 2;
    return QByteArray("\xff") + marker + char(length >> 8) + char(length & 0xff) +
           QByteArray(payloadSize, 'x');
}

// However far into the file its segments reach, a JPEG's EXIF data read from its file is what
// the whole file's bytes give.
TEST_F(ExifDataTest, readsWhatTheWholeFileGivesWhereverTheExifBlockLies)
{
    const QByteArray exif = photofixtures::withExif(
        largeJpeg(),
        photofixtures::exifBlock({{"Exif.Photo.DateTimeOriginal", "Ascii", "2023:01:15 10:30:45"},
                                  {"Exif.Image.Orientation", "Short", "6"}}));
    // Guards the premise of the test: in a small file, reading only the beginning would be the
    // same as reading everything.
    ASSERT_GT(exif.size(), 160 * 1024);
    // Each segment takes 65004 bytes with its marker and length, so the two push whatever follows
    // them back by 130008 bytes.
    const QByteArray bigSegments = segment('\xe2', 65000) + segment('\xe2', 65000);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool hasTime;
    };
    // The first two bytes of a JPEG are its start marker, so `left(2)` and `mid(2)` insert data
    // right behind it and the file stays valid. JPEG allows extra ff bytes before a marker, and fe
    // marks a comment segment.
    const Case cases[] = {
        {"exif_first", exif, true},
        {"exif_after_segments_that_reach_far", exif.left(2) + bigSegments + exif.mid(2), true},
        {"fill_bytes_before_the_exif", exif.left(2) + "\xff\xff" + exif.mid(2), true},
        {"comment_before_the_exif", exif.left(2) + segment('\xfe', 100) + exif.mid(2), true},
        {"no_exif", largeJpeg(), false},
        {"no_exif_and_segments_that_reach_far", exif.left(2) + bigSegments + largeJpeg().mid(2),
         false},
    };
    for (const Case& c : cases) {
        // The whole file's bytes set the expectation; the same bytes are then read back through a
        // file.
        const ExifData whole = ExifData::fromBytes(c.bytes);
        const ExifData read = ExifData::read(writeFile(QString::fromUtf8(c.name), c.bytes));
        EXPECT_EQ(read.text(ExifData::DateTimeOriginal), whole.text(ExifData::DateTimeOriginal))
            << c.name;
        EXPECT_EQ(read.integer(ExifData::Orientation), whole.integer(ExifData::Orientation))
            << c.name;
        // The comparisons above would also pass if both readings found nothing, so this checks
        // against what the case is known to contain.
        EXPECT_EQ(read.text(ExifData::DateTimeOriginal).has_value(), c.hasTime) << c.name;
    }
}

} // namespace
