// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/titles.h"
#include "photo/imagetime.h"
#include "photofixtures.h"
#include "platform/platform.h"
#include "scopedenvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks which time an image file yields for each time source: shooting time, creation,
// modification or the current moment. The tests write files with chosen EXIF values into a
// temporary folder that each test gets anew, then compare the answer with the written value or
// with what the file system reports. A shooting time that is absent or unusable must lead to the
// creation time, while a missing file is an error unless the current time is wanted. The list
// reader is checked for stopping at the first failure and keeping the times read before it.
class ImageTime : public testing::Test {
protected:
    QString pathOf(const QString& name) const { return dir_.filePath(name); }

    // The type is the EXIF type that the value is stored as, so a test can also write a date of
    // the wrong type. The file name is fixed: a second call in one test replaces the first file.
    QString jpegTaken(const std::string& type, const std::string& value) const
    {
        const QString path = pathOf(QStringLiteral("taken.jpg"));
        photofixtures::writeJpegWithExif(path, {{"Exif.Photo.DateTimeOriginal", type, value}});
        return path;
    }

private:
    QTemporaryDir dir_;
};

TEST_F(ImageTime, takesTheShootingTimeFromExif)
{
    EXPECT_EQ(imageTime(TimeSource::Taken, jpegTaken("Ascii", "2023:01:15 10:30:45")),
              QDateTime(QDate(2023, 1, 15), QTime(10, 30, 45)));
    // A T between date and time is accepted, and missing seconds count as zero.
    EXPECT_EQ(imageTime(TimeSource::Taken, jpegTaken("Ascii", "2023:01:15T10:30")),
              QDateTime(QDate(2023, 1, 15), QTime(10, 30)));
}

// A phone's photo keeps its shooting time in the EXIF block inside the file, in each format.
TEST_F(ImageTime, takesTheShootingTimeFromTheExifBlockOfPhoneFormats)
{
    using photofixtures::HeifCodec;
    // The same block goes into each of the three formats, with an orientation beside the time, as
    // the time has to be found among other entries.
    const QByteArray exif =
        photofixtures::exifBlock({{"Exif.Photo.DateTimeOriginal", "Ascii", "2024:07:21 18:05:33"},
                                  {"Exif.Image.Orientation", "Short", "6"}});
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    photofixtures::writeHeif(pathOf(QStringLiteral("a.heic")), picture, HeifCodec::Hevc, 6, exif);
    photofixtures::writeHeif(pathOf(QStringLiteral("a.avif")), picture, HeifCodec::Av1, 1, exif);
    photofixtures::writeWebp(pathOf(QStringLiteral("a.webp")), picture, exif);
    // Written without an EXIF block, for the fallback checked at the end.
    photofixtures::writeHeif(pathOf(QStringLiteral("bare.heic")), picture, HeifCodec::Hevc);

    for (const char* name : {"a.heic", "a.avif", "a.webp"}) {
        EXPECT_EQ(imageTime(TimeSource::Taken, pathOf(QString::fromLatin1(name))),
                  QDateTime(QDate(2024, 7, 21), QTime(18, 5, 33)))
            << name;
    }
    const QString bare = pathOf(QStringLiteral("bare.heic"));
    EXPECT_EQ(imageTime(TimeSource::Taken, bare), platform::fileCreationTime(bare));
}

// Berlin's clocks went from 02:00 to 03:00 on that night: a camera still set to winter time
// wrote 02:30, and titles show what it wrote rather than the file's creation time.
TEST_F(ImageTime, keepsAShootingTimeThatTheClocksSkipped)
{
    // The zone has to be set before the time is read and stay set until the title is made, so the
    // object lives to the end of the test.
    const ScopedTimeZone berlin("Europe/Berlin");
    // 02:30 does not exist as a local time on that day, so a plain local QDateTime cannot be
    // relied on to be valid and still say 02:30.
    const QDateTime taken = imageTime(TimeSource::Taken, jpegTaken("Ascii", "2023:03:26 02:30:00"));
    ASSERT_TRUE(taken.isValid());
    EXPECT_EQ(taken.date(), QDate(2023, 3, 26));
    EXPECT_EQ(taken.time(), QTime(2, 30));
    EXPECT_EQ(convert_title(QStringLiteral("%Y%m%d-%H%M"), QString(), 0, taken),
              QStringLiteral("20230326-0230"));
}

// Uses WithParamInterface because ImageTime already derives from testing::Test; TestWithParam
// would bring in that base a second time.
class ImageTimeWithoutShootingTime
    : public ImageTime,
      public testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(ImageTimeWithoutShootingTime, fallsBackToTheCreationTime)
{
    const auto& [type, value] = GetParam();
    const QString path = jpegTaken(type, value);
    EXPECT_EQ(imageTime(TimeSource::Taken, path), platform::fileCreationTime(path));
}

// In order: zeros, blanks, a 30 February, an hour of 25, dashes in the date, text after a valid
// time, no date at all, and a number instead of text. The whole value must parse, so a valid
// beginning is not enough.
INSTANTIATE_TEST_SUITE_P(ExifValues, ImageTimeWithoutShootingTime,
                         testing::Values(std::pair{"Ascii", "0000:00:00 00:00:00"},
                                         std::pair{"Ascii", "    :  :     :  :  "},
                                         std::pair{"Ascii", "2023:02:30 10:30:45"},
                                         std::pair{"Ascii", "2023:01:15 25:00:00"},
                                         std::pair{"Ascii", "2023-01-15 10:30:45"},
                                         std::pair{"Ascii", "2023:01:15 10:30:45 extra"},
                                         std::pair{"Ascii", "garbage"},
                                         std::pair{"Short", "2023"}));

TEST_F(ImageTime, usesTheCreationTimeForImagesWithoutExifAndForOtherFiles)
{
    const QString png = pathOf(QStringLiteral("plain.png"));
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(png, "PNG"));
    // Named like a JPEG but holding plain text: failing to read it as an image must give the
    // creation time, not an exception.
    const QString text = pathOf(QStringLiteral("text.jpg"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no image");
    file.close();

    EXPECT_EQ(imageTime(TimeSource::Taken, png), platform::fileCreationTime(png));
    EXPECT_EQ(imageTime(TimeSource::Taken, text), platform::fileCreationTime(text));
    EXPECT_EQ(imageTime(TimeSource::Created, png), platform::fileCreationTime(png));
}

TEST_F(ImageTime, takesTheModificationTimeOfTheFile)
{
    const QString path = jpegTaken("Ascii", "2023:01:15 10:30:45");
    // Differs from the shooting time in the EXIF data, so an answer from the wrong source would
    // show.
    const QDateTime modified(QDate(2020, 5, 6), QTime(7, 8, 9));
    QFile file(path);
    // ReadWrite leaves the content in place, whereas WriteOnly alone would empty the file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    const QDateTime result = imageTime(TimeSource::Modified, path);

    EXPECT_EQ(result, modified);
    // Comparing two QDateTime values compares moments, so a result in UTC would pass the check
    // above; titles need the local clock.
    EXPECT_EQ(result.timeSpec(), Qt::LocalTime);
}

TEST_F(ImageTime, givesTheCurrentTimeForGenerationWithoutReadingTheFile)
{
    const QString missing = pathOf(QStringLiteral("missing.jpg"));
    // The current time cannot be known in advance, so it is enclosed between one reading before
    // the call and one after it.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime result = imageTime(TimeSource::Now, missing);
    EXPECT_LE(before, result);
    EXPECT_LE(result, QDateTime::currentDateTime());
}

TEST_F(ImageTime, readsAListsTimesInOrderUpToTheFirstThatCannotBeRead)
{
    QStringList paths;
    for (const char* name : {"a.png", "b.png", "missing.png", "c.png"}) {
        paths.append(pathOf(QString::fromLatin1(name)));
        // Leaves missing.png unwritten, so the third of the four paths is the one that fails.
        if (name[0] != 'm')
            QImage(4, 4, QImage::Format_RGB32).save(paths.last());
    }
    const ListTimes some = readTimes(paths, TimeSource::Modified);
    // c.png exists but comes after the failure, so its time is not read. ASSERT, because the next
    // line indexes the second element.
    ASSERT_EQ(some.times.size(), 2u);
    EXPECT_EQ(some.times[1], QFileInfo(paths[1]).lastModified().toLocalTime());
    EXPECT_THROW(std::rethrow_exception(some.failure), std::runtime_error);

    // The current time needs no file, so the same list, missing file included, gives four times
    // and no failure.
    const ListTimes all = readTimes(paths, TimeSource::Now);
    EXPECT_EQ(all.times.size(), 4u);
    EXPECT_FALSE(all.failure);
}

TEST_F(ImageTime, failsWhenTheTimesOfAMissingFileAreNeeded)
{
    const QString missing = pathOf(QStringLiteral("missing.jpg"));
    // The shooting time fails as well, since a missing file has no creation time to fall back to.
    EXPECT_THROW(imageTime(TimeSource::Taken, missing), std::runtime_error);
    EXPECT_THROW(imageTime(TimeSource::Created, missing), std::runtime_error);
    EXPECT_THROW(imageTime(TimeSource::Modified, missing), std::runtime_error);
}

} // namespace
