// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/imageorder.h"
#include "photofixtures.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A pair of names in which the first must sort strictly before the second.
struct NameOrderCase {
    const char* before;
    const char* after;
};

class NaturalOrder : public testing::TestWithParam<NameOrderCase> {};

TEST_P(NaturalOrder, putsTheFirstNameBeforeTheSecond)
{
    const QString before = QString::fromUtf8(GetParam().before);
    const QString after = QString::fromUtf8(GetParam().after);
    // Checked in both directions, so a comparison that calls the two equal fails, as does one that
    // is not symmetric.
    EXPECT_LT(compareNaturally(before, after), 0);
    EXPECT_GT(compareNaturally(after, before), 0);
    // The input is given in reverse, so a sort that leaves its input alone fails.
    EXPECT_EQ(sortedByFileName({after, before}), QStringList({before, after}));
}

// Runs of digits compare by value, so 2 comes before 10 and `0009` counts as 9. Letter case is
// ignored: by character code `B` would precede `a`. The two long runs exceed a 64-bit integer, so
// they cannot be compared by converting them to one.
INSTANTIATE_TEST_SUITE_P(
    Names, NaturalOrder,
    testing::Values(NameOrderCase{"IMG_2.jpg", "IMG_10.jpg"},
                    NameOrderCase{"img_9.jpg", "IMG_10.jpg"},
                    NameOrderCase{"IMG_0009.jpg", "IMG_10.jpg"}, NameOrderCase{"a.jpg", "B.jpg"},
                    NameOrderCase{"photo.jpg", "photo1.jpg"},
                    NameOrderCase{"x99999999999999999999.png", "x100000000000000000000.png"},
                    NameOrderCase{"写真2.heic", "写真10.heic"}));

TEST(SortByFileName, comparesNamesWithoutFoldersAndTiesByTheFullPath)
{
    // `img_2.JPG` and `IMG_2.jpg` tie because case is ignored, and the folder then puts `/a`
    // before `/b`. The repeated path must come out twice.
    const QStringList given = {QStringLiteral("/z/IMG_10.jpg"), QStringLiteral("/b/img_2.JPG"),
                               QStringLiteral("/a/IMG_2.jpg"), QStringLiteral("/y/IMG_1.jpg"),
                               QStringLiteral("/a/IMG_2.jpg")};
    EXPECT_EQ(sortedByFileName(given),
              QStringList({QStringLiteral("/y/IMG_1.jpg"), QStringLiteral("/a/IMG_2.jpg"),
                           QStringLiteral("/a/IMG_2.jpg"), QStringLiteral("/b/img_2.JPG"),
                           QStringLiteral("/z/IMG_10.jpg")}));
}

// Oldest first, equal times in their given order, a file without a shooting time at its
// creation time (now, later than every photo here), a file that cannot be read last.
TEST(SortByShootingTime, ordersByTheTakenTimeAndPutsUnreadableFilesLast)
{
    QTemporaryDir dir;
    auto path = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };
    // Writes the photo and returns its path, so the calls inside `given` create the files while
    // the list is being built.
    auto jpeg = [&](const char* name, const char* taken) {
        photofixtures::writeJpegWithExif(path(name),
                                         {{"Exif.Photo.DateTimeOriginal", "Ascii", taken}});
        return path(name);
    };
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    const auto taken = [](const char* time) {
        return photofixtures::exifBlock({{"Exif.Photo.DateTimeOriginal", "Ascii", time}});
    };
    // The HEIF and WebP files carry the same tag as the JPEGs, so the time has to be found in each
    // container.
    photofixtures::writeHeif(path("c.heic"), picture, photofixtures::HeifCodec::Hevc, 6,
                             taken("2020:01:01 09:00:00"));
    photofixtures::writeWebp(path("e.webp"), picture, taken("2019:12:31 23:59:59"));
    const QString noExif = path("plain.png");
    picture.save(noExif);

    // Only a path: no file is ever written there.
    const QString missing = path("missing.jpg");
    const QStringList given = {missing,        jpeg("a.jpg", "2021:06:01 12:00:00"),
                               noExif,         jpeg("b.jpg", "2020:01:01 09:00:00"),
                               path("c.heic"), jpeg("d.jpg", "2020:01:01 09:00:00"),
                               path("e.webp")};
    // `e.webp` is first, nine hours and one second before the three photos that share a time.
    // Those keep their given order b, c, d whatever their format.
    EXPECT_EQ(sortedByShootingTime(given),
              QStringList({path("e.webp"), path("b.jpg"), path("c.heic"), path("d.jpg"),
                           path("a.jpg"), noExif, missing}));
}

} // namespace
