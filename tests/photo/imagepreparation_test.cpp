// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagefixtures.h"
#include "photo/imagepreparation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace imagefixtures;

// Checks how a picture file becomes a prepared copy and a preview, by writing small sources into a
// temporary folder, running the preparation on them and decoding the result again. Most pictures
// carry one red corner, so its place together with the size tells which turns were made. The
// parameterized tests each take a table of inputs with expected results worked out by hand.
// Further tests cover the byte limit with its halving, who owns and deletes the copy on disk, use
// from several threads, and whether the thumbnail agrees with the copy in content and colour.
struct Decoded {
    QImage picture;
    QByteArray format;
};

// Reads a copy the way a document writer would: by content, with no EXIF turn of its own.
Decoded decodeFile(const QString& path)
{
    // The automatic turn stays off so that a copy whose pixels were left sideways cannot pass
    // merely because the reader obeyed an orientation tag in it.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    Decoded decoded;
    // The format is asked for before read(), while the reader still stands at the start of the
    // image.
    decoded.format = reader.format();
    decoded.picture = reader.read();
    // EXPECT rather than ASSERT, because a googletest ASSERT cannot be used in a function that
    // returns a value. After a failure the null picture goes back to the caller, whose own checks
    // then fail too.
    EXPECT_FALSE(decoded.picture.isNull())
        << path.toStdString() << ": " << reader.errorString().toStdString();
    return decoded;
}

// The size is that of the stored pixels, before any turn. With std::nullopt no orientation is set
// at all, which is a different case from setting 0 or 1.
QString writeMarkedJpeg(const TempFolder& temp, QSize size, std::optional<int> orientation)
{
    const QString source = temp.sourcePath(QStringLiteral("photo.jpg"));
    writeFile(source, encoded(markedPicture(size), "jpeg"));
    // The orientation is set in the file already on disk, so the JPEG has to be written first.
    if (orientation)
        setOrientation(source, *orientation);
    return source;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// One expected outcome for a source that is stored 60 by 40 in each case; size and corner describe
// the picture after the orientation and the user's turns.
struct OrientationCase {
    std::optional<int> orientation;
    QSize size;
    Corner corner;
    // Quarter turns: positive is clockwise, negative is counterclockwise, and values beyond a full
    // circle are allowed.
    int clockwiseTurns = 0; // the user's, on top of the orientation
};

class ExifOrientation : public testing::TestWithParam<OrientationCase> {};

// Runs three routes over the same source, the copy, the thumbnail and the preview, and demands the
// same corner from each, so that what the user sees cannot drift from what is written.
TEST_P(ExifOrientation, turnsTheCopyAndThePreviewsUprightByPlainTurnsThenByTheUsersTurns)
{
    const OrientationCase& c = GetParam();
    TempFolder temp;
    const QString source = writeMarkedJpeg(temp, QSize(60, 40), c.orientation);
    // Taken before the first call, to be compared after the last one.
    const QByteArray sourceBytes = bytesOf(source);

    // The box is square, so a picture does not run across it either way; although quarter turns
    // are allowed here, none is added to the turns under test.
    PreparedImage copy = process_image(source, 50, 50, true, c.clockwiseTurns);
    const QImage picture = decodeFile(copy.path()).picture;
    EXPECT_EQ(picture.size(), c.size);
    EXPECT_EQ(copy.pixelSize(), c.size);
    // Comparing the names rather than the enum values makes a failure print readable corners.
    EXPECT_STREQ(cornerName(redCorner(picture)), cornerName(c.corner));

    // The thumbnail is 50 by 50 whatever the picture's shape, so its size says nothing about the
    // turn and the red corner has to.
    const QImage thumbnail = previewThumbnail(source, c.clockwiseTurns);
    EXPECT_EQ(thumbnail.size(), QSize(50, 50));
    EXPECT_STREQ(cornerName(redCorner(thumbnail)), cornerName(c.corner));

    const PreviewPicture preview =
        previewPicture(source, 50, 50, true, c.clockwiseTurns, QSize(30, 30));
    // The pixels reported are those of the prepared picture, such as 40 by 60 for orientation 6,
    // and not the 30 by 30 passed in the call.
    EXPECT_EQ(preview.pixels, c.size);
    EXPECT_STREQ(cornerName(redCorner(preview.picture)), cornerName(c.corner));

    EXPECT_EQ(bytesOf(source), sourceBytes) << "the source was written";
}

// This is also the size that the sources of ExifOrientation are stored in, so expecting TALL there
// means an odd number of quarter turns.
const QSize WIDE(60, 40);
const QSize TALL(40, 60);

// Only 3, 6 and 8, the plain turns, move the corner: 6 turns clockwise, taking 60 by 40 to 40 by
// 60 and the top left corner to the top right. The mirrored orientations 2, 4, 5 and 7 leave the
// picture as it is stored, as do 0, 9 and 65535, which lie outside the range 1 to 8.
INSTANTIATE_TEST_SUITE_P(Values, ExifOrientation,
                         testing::Values(OrientationCase{std::nullopt, WIDE, Corner::TopLeft},
                                         OrientationCase{0, WIDE, Corner::TopLeft},
                                         OrientationCase{1, WIDE, Corner::TopLeft},
                                         OrientationCase{2, WIDE, Corner::TopLeft},
                                         OrientationCase{3, WIDE, Corner::BottomRight},
                                         OrientationCase{4, WIDE, Corner::TopLeft},
                                         OrientationCase{5, WIDE, Corner::TopLeft},
                                         OrientationCase{6, TALL, Corner::TopRight},
                                         OrientationCase{7, WIDE, Corner::TopLeft},
                                         OrientationCase{8, TALL, Corner::BottomLeft},
                                         OrientationCase{9, WIDE, Corner::TopLeft},
                                         OrientationCase{65535, WIDE, Corner::TopLeft}));

constexpr int RIGHT = 1; // 右に90°回転
constexpr int LEFT = -1; // 左に90°回転

// The orientation is applied first and the user's turns follow. With 3 the corner goes to the
// bottom right, and RIGHT takes it on to the bottom left. With 8 it starts at the bottom left, and
// five turns count as one, ending at the top left in a wide picture.
INSTANTIATE_TEST_SUITE_P(
    TurnedByTheUser, ExifOrientation,
    testing::Values(OrientationCase{std::nullopt, TALL, Corner::TopRight, RIGHT},
                    OrientationCase{std::nullopt, TALL, Corner::BottomLeft, LEFT},
                    OrientationCase{1, TALL, Corner::TopRight, RIGHT},
                    OrientationCase{1, TALL, Corner::BottomLeft, LEFT},
                    OrientationCase{2, TALL, Corner::TopRight, RIGHT},
                    OrientationCase{3, TALL, Corner::BottomLeft, RIGHT},
                    OrientationCase{3, TALL, Corner::TopRight, LEFT},
                    OrientationCase{6, WIDE, Corner::BottomRight, RIGHT},
                    OrientationCase{6, WIDE, Corner::TopLeft, LEFT},
                    OrientationCase{8, WIDE, Corner::TopLeft, RIGHT},
                    OrientationCase{8, WIDE, Corner::BottomRight, LEFT},
                    // Turns add up, whichever way and however many.
                    OrientationCase{6, TALL, Corner::BottomLeft, 2},
                    OrientationCase{1, TALL, Corner::BottomLeft, 3},
                    OrientationCase{1, WIDE, Corner::TopLeft, -4},
                    OrientationCase{8, WIDE, Corner::TopLeft, 5}));

// The pictures stand in for 4000 x 3000 photos: only their shapes matter.
struct AutoRotationCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only characters
    // that googletest accepts there.
    const char* name;
    QSize picture;
    std::optional<int> orientation;
    double boxWidth;
    double boxHeight;
    // Whether the preparation may add a turn of its own to fit the box; the orientation and the
    // user's turns apply even when this is false.
    bool quarterTurns;
    QSize expected;
    // Tells a clockwise turn from a counterclockwise one, which give the same size.
    Corner corner;
    int clockwiseTurns = 0; // the user's
};

class AutoRotation : public testing::TestWithParam<AutoRotationCase> {};

// The order matters: the orientation, then the user's turns, and only then the comparison with the
// box, which therefore sees the shape as already turned.
TEST_P(AutoRotation, turnsClockwiseOnlyWhenThePictureRunsAcrossItsBox)
{
    const AutoRotationCase& c = GetParam();
    TempFolder temp;
    const QString source = writeMarkedJpeg(temp, c.picture, c.orientation);

    PreparedImage copy =
        process_image(source, c.boxWidth, c.boxHeight, c.quarterTurns, c.clockwiseTurns);
    const QImage picture = decodeFile(copy.path()).picture;
    EXPECT_EQ(picture.size(), c.expected);
    EXPECT_STREQ(cornerName(redCorner(picture)), cornerName(c.corner));
}

// In the last case a wide picture with orientation 6 becomes tall with its corner at the top
// right, the user's turn makes it wide with the corner at the bottom right, and the tall box calls
// for one more, giving tall and bottom left. A square picture or a square box calls for no turn.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoRotation,
    testing::Values(
        AutoRotationCase{"wideInTallBox", WIDE, std::nullopt, 80, 113, true, TALL,
                         Corner::TopRight},
        AutoRotationCase{"wideInWideBox", WIDE, std::nullopt, 113, 80, true, WIDE, Corner::TopLeft},
        AutoRotationCase{"wideInSquareBox", WIDE, std::nullopt, 50, 50, true, WIDE,
                         Corner::TopLeft},
        AutoRotationCase{"tallInWideBox", TALL, std::nullopt, 113, 80, true, WIDE,
                         Corner::TopRight},
        AutoRotationCase{"squareInTallBox", QSize(40, 40), std::nullopt, 80, 113, true,
                         QSize(40, 40), Corner::TopLeft},
        AutoRotationCase{"afterExifTurn", WIDE, 6, 113, 80, true, WIDE, Corner::BottomRight},
        AutoRotationCase{"switchedOff", WIDE, std::nullopt, 80, 113, false, WIDE, Corner::TopLeft},
        AutoRotationCase{"switchedOffAfterExifTurn", WIDE, 6, 113, 80, false, TALL,
                         Corner::TopRight},
        AutoRotationCase{"afterTheUsersTurnThatFits", WIDE, std::nullopt, 80, 113, true, TALL,
                         Corner::TopRight, 1},
        AutoRotationCase{"afterTheUsersTurnThatRunsAcross", WIDE, 6, 80, 113, true, TALL,
                         Corner::BottomLeft, 1}),
    [](const testing::TestParamInfo<AutoRotationCase>& info) { return info.param.name; });

struct FormatCase {
    const char* extension;
    // The name that QImageReader reports for the content, so .jpe and .Jfif both expect "jpeg".
    const char* format;
};

class CopyFormat : public testing::TestWithParam<FormatCase> {};

// The sources are all PNG inside, whatever their names say: they are decoded by content, and the
// copy is written in the format that the name says.
TEST_P(CopyFormat, isTheOneThatTheLowerCasedExtensionNames)
{
    const FormatCase& c = GetParam();
    TempFolder temp;
    const QString extension = QString::fromUtf8(c.extension);
    const QString source = temp.sourcePath(QStringLiteral("IMG_0001") + extension);
    writeFile(source, encoded(markedPicture(WIDE), "png"));

    PreparedImage copy = process_image(source, 50, 50, false);
    // The spelling of the extension survives apart from its case: .Jfif becomes .jfif, not .jpg.
    EXPECT_TRUE(copy.path().endsWith(extension.toLower())) << copy.path().toStdString();
    // The copy's folder is compared with the temporary folder's canonical path, in which symbolic
    // links are resolved.
    EXPECT_EQ(QFileInfo(copy.path()).absolutePath(), QDir(temp.tempFolder()).canonicalPath());
    const Decoded decoded = decodeFile(copy.path());
    EXPECT_EQ(decoded.format, QByteArray(c.format));
    EXPECT_EQ(decoded.picture.size(), WIDE);
    EXPECT_STREQ(cornerName(redCorner(decoded.picture)), cornerName(Corner::TopLeft));
}

INSTANTIATE_TEST_SUITE_P(Extensions, CopyFormat,
                         testing::Values(FormatCase{".jpg", "jpeg"}, FormatCase{".JPG", "jpeg"},
                                         FormatCase{".jpeg", "jpeg"}, FormatCase{".jpe", "jpeg"},
                                         FormatCase{".Jfif", "jpeg"}, FormatCase{".png", "png"},
                                         FormatCase{".gif", "gif"}, FormatCase{".tif", "tiff"},
                                         FormatCase{".TIFF", "tiff"}, FormatCase{".bmp", "bmp"},
                                         FormatCase{".dib", "bmp"}));

// Pads a PNG of noise with short uncompressed text chunks, which Qt's decoder hands back and its
// encoder writes again, to exactly `target` bytes. Qt compresses texts of 40 characters or more;
// a chunk with a key of 4 characters and a text of 1 to 39 takes 17 bytes more than its text.
QImage pictureEncodingTo(qint64 target)
{
    constexpr int width = 600;
    // One character of text, the least a chunk can add; a gap of 1 to 17 bytes could not be
    // filled.
    constexpr qint64 smallest = 18;
    // 39 characters of text, the most that stays uncompressed.
    constexpr qint64 largest = 56;
    // A first guess: noise hardly compresses, so a row takes about three bytes a pixel and one
    // filter byte, 1801 in all. For 1048576 bytes this gives 581 rows, with 1024 bytes kept back
    // for the rest of the file.
    int height = static_cast<int>((target - 1024) / (3 * width + 1));
    QImage picture = noise(QSize(width, height));
    // Rows are dropped until at least one smallest chunk fits into the gap.
    while (encoded(picture, "png").size() > target - smallest)
        picture = noise(QSize(width, --height));
    qint64 missing = target - encoded(picture, "png").size();
    for (int key = 0; missing > 0; ++key) {
        // A chunk never leaves a gap too small for the next one. With 60 bytes missing, a chunk of
        // 56 would leave 4; taking 42 leaves 18, which one more chunk fills exactly.
        const qint64 chunk = missing > largest ? std::min(largest, missing - smallest) : missing;
        // Padding the number to three digits keeps the key at 4 characters, on which the count of
        // 17 rests, and a new number each time keeps a text from replacing an earlier one.
        picture.setText(QStringLiteral("t%1").arg(key, 3, 10, QLatin1Char('0')),
                        QString(chunk - 17, QLatin1Char('x')));
        missing -= chunk;
    }
    return picture;
}

struct BoundaryCase {
    // The exact size of the encoded source, which is also what the copy would take if it were not
    // halved.
    qint64 bytes;
    bool halved;
};

class SizeLimit : public testing::TestWithParam<BoundaryCase> {};

TEST_P(SizeLimit, halvesOnlyACopyLargerThanOneMebibyte)
{
    const BoundaryCase& c = GetParam();
    TempFolder temp;
    const QImage picture = pictureEncodingTo(c.bytes);
    const QString source = temp.sourcePath(QStringLiteral("boundary.png"));
    writeFile(source, encoded(picture, "png"));
    // The boundary is one byte wide, so a source that misses its size by even one byte would test
    // nothing; hence the ASSERT.
    ASSERT_EQ(QFileInfo(source).size(), c.bytes);

    PreparedImage copy = process_image(source, 50, 50, false);
    const QSize expected =
        c.halved ? QSize(picture.width() / 2, picture.height() / 2) : picture.size();
    EXPECT_EQ(copy.pixelSize(), expected);
    EXPECT_EQ(decodeFile(copy.path()).picture.size(), expected);
    if (c.halved) {
        EXPECT_LE(QFileInfo(copy.path()).size(), PREPARED_IMAGE_MAX_BYTES);
    } else {
        // Equal size shows that the padding texts came through the copy; without them it would be
        // smaller, and the case one byte above the limit would not be halved.
        EXPECT_EQ(QFileInfo(copy.path()).size(), c.bytes);
    }
}

// The limit itself is still allowed; a single byte more brings the halving.
INSTANTIATE_TEST_SUITE_P(Boundary, SizeLimit,
                         testing::Values(BoundaryCase{PREPARED_IMAGE_MAX_BYTES, false},
                                         BoundaryCase{PREPARED_IMAGE_MAX_BYTES + 1, true}));

// At three or four bytes a pixel the 1001 by 751 bitmap takes over 2 million bytes, and 500 by 375
// at most about 750000, so one halving is enough. Both odd sides lose their half pixel.
TEST(SizeLimit, roundsEachHalvingDown)
{
    TempFolder temp;
    const QString source = temp.sourcePath(QStringLiteral("odd.bmp"));
    writeFile(source, encoded(noise(QSize(1001, 751)), "bmp"));

    PreparedImage copy = process_image(source, 50, 50, false);
    EXPECT_EQ(copy.pixelSize(), QSize(500, 375));
    EXPECT_EQ(decodeFile(copy.path()).picture.size(), QSize(500, 375));
}

TEST(PreparedImage, isTheOnlyFileLeftAndGoesWhenRemoved)
{
    TempFolder temp;
    const QString source = writeMarkedJpeg(temp, WIDE, 6);

    PreparedImage copy = process_image(source, 50, 50, true);
    // The source does not count among the leftovers, so the list must hold the copy's name and
    // nothing else, such as a half-written file.
    EXPECT_EQ(temp.leftovers(), QStringList{QFileInfo(copy.path()).fileName()});
    copy.remove();
    EXPECT_TRUE(temp.leftovers().isEmpty());
    EXPECT_TRUE(QFile::exists(source));
}

TEST(PreparedImage, removeThrowsWhenTheCopyCannotBeDeleted)
{
    TempFolder temp;
    const QString source = writeMarkedJpeg(temp, WIDE, std::nullopt);

    PreparedImage copy = process_image(source, 50, 50, true);
    // Deleting the file behind the owner's back makes its own removal fail. An explicit remove()
    // reports that, while the destructor, which still runs at the end of this test, must not
    // throw.
    ASSERT_TRUE(QFile::remove(copy.path()));
    EXPECT_THROW(copy.remove(), std::runtime_error);
}

// Follows one file through move construction, move assignment and destruction; at each step the
// file must belong to exactly one object.
TEST(PreparedImage, ownerDeletesItsCopyQuietlyWhenItGoes)
{
    TempFolder temp;
    const QString source = writeMarkedJpeg(temp, WIDE, std::nullopt);
    {
        PreparedImage first = process_image(source, 50, 50, true);
        PreparedImage owner = std::move(first);
        {
            // Moving from the already emptied object gives another empty one, whose end must not
            // delete the file that now belongs to owner.
            PreparedImage gone = std::move(first);
        }
        EXPECT_EQ(temp.leftovers().size(), 1);
        // The new copy is written before the assignment, which then has to delete the file that
        // owner held so far.
        owner = process_image(source, 50, 50, true);
        EXPECT_EQ(temp.leftovers(), QStringList{QFileInfo(owner.path()).fileName()});
    }
    EXPECT_TRUE(temp.leftovers().isEmpty());
}

TEST(PreparedImage, canBePreparedOnSeveralThreadsAtOnce)
{
    TempFolder temp;
    const QString source = writeMarkedJpeg(temp, WIDE, 6);
    constexpr int threads = 4;
    // Sized in advance and not resized afterwards, so that each worker can write to its own
    // element without a lock.
    std::vector<QSize> sizes(threads);
    {
        // A jthread joins when it is destroyed, so the end of this block waits for all the workers
        // before their results are read.
        std::vector<std::jthread> workers;
        for (int i = 0; i < threads; ++i) {
            // The capture binds the element itself; capturing i by reference would let a worker
            // see a later value of the loop counter.
            workers.emplace_back([&source, &size = sizes[i]] {
                // An exception that leaves a thread's function ends the whole program, so it is
                // turned into a test failure here.
                try {
                    // The copy is a temporary and is deleted at the end of this statement, after
                    // its size is taken; that is why no files are left over.
                    size = process_image(source, 113, 80, true).pixelSize();
                } catch (const std::exception& error) {
                    ADD_FAILURE() << error.what();
                }
            });
        }
    }
    // Orientation 6 makes the picture tall, and the wide box turns it once more, back to 60 by 40.
    EXPECT_EQ(sizes, std::vector<QSize>(threads, WIDE));
    EXPECT_TRUE(temp.leftovers().isEmpty());
}

TEST(PreviewThumbnail, showsThePreparedPictureAtFiftyByFiftyWithoutWritingAFile)
{
    TempFolder temp;
    // Red grows to the right, green downwards and blue jumps in diagonal bands, so a wrong turn or
    // a shifted scaling changes many pixels.
    QImage gradient(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y) {
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y,
                              qRgb(x * 255 / 800, y * 255 / 600, (x + y) % 256 < 128 ? 40 : 200));
    }
    const QString source = temp.sourcePath(QStringLiteral("gradient.jpg"));
    writeFile(source, encoded(gradient, "jpeg"));
    setOrientation(source, 6);

    const QImage thumbnail = previewThumbnail(source).convertToFormat(QImage::Format_RGB32);
    // Checked before process_image is called, because that does write a file.
    EXPECT_TRUE(temp.leftovers().isEmpty());

    PreparedImage copy = process_image(source, 50, 50, true);
    const QImage expected =
        decodeFile(copy.path())
            .picture.scaled(50, 50, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(thumbnail.size(), expected.size());
    long difference = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 50; ++x) {
            const QRgb a = thumbnail.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                          std::abs(qBlue(a) - qBlue(b));
        }
    }
    // The mean difference per channel over 7500 values. Some is allowed because the expected
    // picture has been through JPEG compression once more than the thumbnail's source.
    EXPECT_LT(difference / (50.0 * 50 * 3), 4.0);
}

} // namespace

// Whatever pixel format the file holds, the preview shows the picture's own colours.
TEST(PreviewThumbnail, showsTheColoursOfEveryPixelFormat)
{
    TempFolder temp;
    QImage mono(200, 150, QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    // For the mono and the palette picture the number is an index into the colour table: 0 is red
    // here and 1 is red in the palette below. The other entry has a different colour, so mixing up
    // the entries shows.
    mono.fill(0);
    QImage palette(200, 150, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(0, 128, 0), qRgb(255, 0, 0)});
    palette.fill(1);
    QImage grey(200, 150, QImage::Format_Grayscale8);
    // With 8 bits a pixel only the lowest byte of the value is kept, which is 128.
    grey.fill(qRgb(128, 128, 128));
    QImage deep(200, 150, QImage::Format_RGBX64);
    deep.fill(QColor(255, 0, 0));
    QImage translucent(200, 150, QImage::Format_ARGB32);
    // The format has an alpha channel but each pixel is opaque, so plain red is expected.
    translucent.fill(qRgba(255, 0, 0, 255));
    const struct {
        const char* name;
        QImage picture;
        QRgb shown;
    } cases[] = {
        {"mono", mono, qRgb(255, 0, 0)},         {"palette", palette, qRgb(255, 0, 0)},
        {"grey", grey, qRgb(128, 128, 128)},     {"deep", deep, qRgb(255, 0, 0)},
        {"alpha", translucent, qRgb(255, 0, 0)},
    };
    for (const auto& c : cases) {
        const QString source =
            temp.sourcePath(QString::fromLatin1(c.name) + QStringLiteral(".png"));
        writeFile(source, encoded(c.picture, "png"));
        const QImage thumbnail = previewThumbnail(source).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(thumbnail.size(), QSize(50, 50)) << c.name;
        // Two neighbouring pixels, the middle and the last corner are sampled, so that a row read
        // with the wrong pixel width does not pass by a lucky hit.
        for (const QPoint at : {QPoint(0, 0), QPoint(1, 0), QPoint(25, 25), QPoint(49, 49)}) {
            const QRgb pixel = thumbnail.pixel(at);
            // The limit of 6 is for the three channels together, which leaves room for rounding
            // but not for a wrong colour.
            EXPECT_LE(std::abs(qRed(pixel) - qRed(c.shown)) +
                          std::abs(qGreen(pixel) - qGreen(c.shown)) +
                          std::abs(qBlue(pixel) - qBlue(c.shown)),
                      6)
                << c.name << " at " << at.x() << "," << at.y() << ": " << std::hex << pixel;
        }
    }
}
