// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/imagepreparation.h"
#include "imagefixtures.h"
#include "photofixtures.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <tuple>

namespace {

using namespace imagefixtures;

// Feeds damaged, mislabelled and oversized pictures to the two ways of reading a photo, the
// prepared copy and the preview thumbnail. Each case writes its bytes under a chosen file name,
// runs the code and then looks for files left in the temporary folder. A failure must arrive as a
// std::runtime_error; for the copy, its message is checked as well. Further tests cover refusals
// for size, encoders that cannot write the result, and a temporary folder that cannot be used.
QByteArray photo()
{
    return encoded(noise(QSize(64, 48)), "jpeg");
}

// EitherWay leaves open whether a partly readable picture is accepted, but the two roads must
// still give the same answer.
enum class Outcome { Fails, EitherWay };

struct BadInputCase {
    const char* name;
    const char* fileName;
    // A function rather than the bytes themselves, so a case's picture is built when its test
    // runs.
    std::function<QByteArray()> bytes;
    Outcome outcome;
};

class BadInput : public testing::TestWithParam<BadInputCase> {};

// Whatever the input, both roads end cleanly, agree on whether the picture can be read, and leave
// no file behind.
TEST_P(BadInput, failsCleanlyOnBothRoadsOrNeither)
{
    const BadInputCase& c = GetParam();
    TempFolder temp;
    const QString source = temp.sourcePath(QString::fromUtf8(c.fileName));
    writeFile(source, c.bytes());

    bool copyFailed = false;
    try {
        // The copy lives only inside the try block, so it is destroyed before the folder is
        // checked for leftovers at the end.
        PreparedImage copy = process_image(source, 80, 113, true);
        EXPECT_TRUE(QFile::exists(copy.path()));
    } catch (const std::runtime_error& error) {
        copyFailed = true;
        // The message must name the file, so that a user with many photos can tell which one
        // failed.
        EXPECT_NE(std::string(error.what()).find(c.fileName), std::string::npos) << error.what();
    }
    bool thumbnailFailed = false;
    try {
        // The thumbnail is square whatever the source's proportions; the 64 x 48 photo also gives
        // 50 x 50.
        EXPECT_EQ(previewThumbnail(source).size(), QSize(50, 50));
    } catch (const std::runtime_error&) {
        thumbnailFailed = true;
    }

    // Without this, a photo could show in the preview and then fail when its copy is prepared, or
    // the other way round.
    EXPECT_EQ(copyFailed, thumbnailFailed);
    if (c.outcome == Outcome::Fails) {
        EXPECT_TRUE(copyFailed);
    }
    EXPECT_TRUE(temp.leftovers().isEmpty());
}

// Names and contents are varied separately, so a file's extension cannot be taken as proof of its
// format. Half a JPEG or PNG still holds rows that a decoder may give, hence EitherWay, while half
// a HEIC or WebP must fail. The huge cases hold little data and only claim their size, so a reader
// that reserves memory by the claim would be caught.
INSTANTIATE_TEST_SUITE_P(
    Files, BadInput,
    testing::Values(
        BadInputCase{"emptyFile", "empty.jpg", [] { return QByteArray(); }, Outcome::Fails},
        BadInputCase{"textNamedJpeg", "notes.jpg",
                     [] { return QByteArray("these are not pixels\n"); }, Outcome::Fails},
        BadInputCase{"jpegHeaderOnly", "cut.jpg", [] { return photo().left(120); }, Outcome::Fails},
        BadInputCase{"jpegCutInHalf", "half.jpg", [] { return photo().left(photo().size() / 2); },
                     Outcome::EitherWay},
        BadInputCase{"pngCutInHalf", "half.png",
                     [] {
                         const QByteArray png = encoded(noise(QSize(64, 48)), "png");
                         return png.left(png.size() / 2);
                     },
                     Outcome::EitherWay},
        BadInputCase{"pngClaimingTenGigapixels", "huge.png", hugePng, Outcome::Fails},
        // Its pixels' bytes do not fit in 64 bits.
        BadInputCase{"tiffClaimingTheLargestSize", "huge.tif",
                     [] { return tiffClaiming(0x7fffffff, 0x7fffffff); }, Outcome::Fails},
        // Qt's MNG decoder reports success without giving a picture.
        BadInputCase{"hollowMngNamedTiff", "hollow.tif", hollowMng, Outcome::Fails},
        BadInputCase{"heicHeaderOnly", "cut.heic",
                     [] { return photofixtures::heifClaiming(64, 48).left(64); }, Outcome::Fails},
        BadInputCase{"heicCutInHalf", "half.heic",
                     [] {
                         const QByteArray heic = photofixtures::heifClaiming(64, 48);
                         return heic.left(heic.size() / 2);
                     },
                     Outcome::Fails},
        BadInputCase{"heicClaimingTenGigapixels", "huge.heic",
                     [] { return photofixtures::heifClaiming(100000, 100000); }, Outcome::Fails},
        BadInputCase{"heifWithoutPrimaryPicture", "empty.heif", photofixtures::heifWithoutPrimary,
                     Outcome::Fails},
        BadInputCase{"textNamedAvif", "notes.avif",
                     [] { return QByteArray("....ftypavif but nothing else"); }, Outcome::Fails},
        BadInputCase{"webpCutInHalf", "half.webp",
                     [] {
                         const QByteArray webp = encoded(noise(QSize(64, 48)), "webp");
                         return webp.left(webp.size() / 2);
                     },
                     Outcome::Fails},
        BadInputCase{"webpHeaderOnly", "cut.webp",
                     [] { return encoded(noise(QSize(64, 48)), "webp").left(40); }, Outcome::Fails},
        // Just within the decode limit, with the data of a far smaller picture.
        BadInputCase{"webpClaimingQuarterGigapixel", "huge.webp",
                     [] { return photofixtures::webpClaiming(16383, 16383); }, Outcome::Fails},
        BadInputCase{"webpClaimingWrongSmallSize", "small.webp",
                     [] { return photofixtures::webpClaiming(8, 6); }, Outcome::EitherWay}),
    [](const testing::TestParamInfo<BadInputCase>& info) { return info.param.name; });

TEST(DecodeLimit, refusesAPictureTooLargeToDecodeAndSaysWhy)
{
    TempFolder temp;
    // libheif refuses the HEIC itself, in words of its own.
    const std::tuple<QString, QByteArray, std::string> sources[] = {
        {QStringLiteral("huge.png"), hugePng(), "100000 x 100000"},
        {QStringLiteral("huge.tif"), tiffClaiming(0x7fffffff, 0x7fffffff),
         "2147483647 x 2147483647"},
        {QStringLiteral("huge.heic"), photofixtures::heifClaiming(100000, 100000),
         "100000x100000"}};
    // The reason must hold the claimed size as text: 0x7fffffff is 2147483647. A try block is used
    // because the message is examined, which EXPECT_THROW alone does not allow.
    for (const auto& [name, bytes, why] : sources) {
        const QString source = temp.sourcePath(name);
        writeFile(source, bytes);
        try {
            process_image(source, 50, 50, false);
            // Reached only when nothing was thrown; without it a decoded picture would let the
            // test pass in silence.
            ADD_FAILURE() << "a 10-gigapixel picture was decoded from " << name.toStdString();
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(why), std::string::npos) << error.what();
        }
    }
}

struct FailureCase {
    const char* name;
    const char* fileName;
    std::function<QByteArray()> bytes;
};

class PreparationFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(PreparationFailure, throwsAndLeavesNoFileBehind)
{
    const FailureCase& c = GetParam();
    TempFolder temp;
    const QString source = temp.sourcePath(QString::fromUtf8(c.fileName));
    // The missing-source case carries no function, so nothing is written and the path leads
    // nowhere. Calling the empty function would throw std::bad_function_call.
    if (c.bytes)
        writeFile(source, c.bytes());

    EXPECT_THROW(process_image(source, 50, 50, false), std::runtime_error);
    EXPECT_TRUE(temp.leftovers().isEmpty());
}

// The bytes are PNG whatever name the caller saves them under, so the cases named jp2, jpg and gif
// hold a sound picture and do not fail for damaged data.
QByteArray pngOfSize(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return encoded(picture, "png");
}

INSTANTIATE_TEST_SUITE_P(
    Causes, PreparationFailure,
    testing::Values(
        FailureCase{"missingSource", "missing.jpg", nullptr},
        FailureCase{"extensionWithoutEncoder", "picture.jp2",
                    [] {
                        return pngOfSize({8, 8});
                    }},
        // A BMP one pixel wide stays above the limit until the halving would leave no pixel.
        FailureCase{"halvingDownToNothing", "thread.bmp",
                    [] { return encoded(noise(QSize(1, 300000)), "bmp"); }},
        FailureCase{"jpegEncoderRefuses", "wide.jpg",
                    [] {
                        // JPEG stores each side in 16 bits, at most 65535, so a width of 70000 can
                        // be read from the PNG but not written.
                        return pngOfSize({70000, 1});
                    }},
        FailureCase{"gifEncoderRefuses", "wide.gif",
                    [] {
                        // GIF has the same 16-bit bound on its sides.
                        return pngOfSize({70000, 1});
                    }}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(PreparationFailure, throwsWhenTheTemporaryFolderCannotHoldTheCopy)
{
    TempFolder temp;
    const QString source = temp.sourcePath(QStringLiteral("photo.png"));
    writeFile(source, pngOfSize({8, 8}));

    // The source file itself stands in for the temporary folder: the path exists, but no file can
    // be created inside it. The second try uses a path that does not exist at all.
    temp.pointTempAt(source);
    EXPECT_THROW(process_image(source, 50, 50, false), std::runtime_error);
    temp.pointTempAt(temp.sourcePath(QStringLiteral("no such folder")));
    EXPECT_THROW(process_image(source, 50, 50, false), std::runtime_error);
}

} // namespace
