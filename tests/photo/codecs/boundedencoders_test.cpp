// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/codecs/boundedencoders.h"
#include "photo/imagepreparation.h"
#include "imagefixtures.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <random>

#include <unistd.h>

using namespace imagefixtures;

namespace {

// What `work` prints on standard error, at the level of the file descriptor, where libpng's and
// Qt's messages go.
QByteArray standardErrorOf(const std::function<void()>& work)
{
    // Anything still buffered from before has to reach the real standard error first, or it would
    // be counted as output of `work`.
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    // The duplicate keeps the original target reachable while descriptor 2 points at the temporary
    // file; it is what puts standard error back afterwards.
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    work();
    // Flushing comes before the descriptor is restored, so that text buffered during `work` lands
    // in the capture and not on the real standard error.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    QFile printed;
    printed.open(capture, QIODevice::ReadOnly);
    // The duplicated descriptor shares its file offset with the temporary file, so after the
    // writing the position is at the end; without the seek nothing would be read.
    printed.seek(0);
    const QByteArray bytes = printed.readAll();
    printed.close();
    // A QFile opened on an existing handle leaves that handle open when it is closed, so it is
    // closed here, which also deletes the temporary file.
    std::fclose(capture);
    return bytes;
}

using Encode = BoundedEncoding (*)(const QImage&, qint64, QByteArray&);

// The name is compared by content through QByteArray, not by pointer. Whatever is not "png" gets
// the JPEG encoder.
Encode encoderFor(const char* format)
{
    return QByteArray(format) == "png" ? encodePngWithin : encodeJpegWithin;
}

// Noise with every alpha value, straight or premultiplied as the format says.
QImage translucentNoise(QSize size, QImage::Format format)
{
    // Filled as straight ARGB32, where any 32 random bits are a valid pixel. In a premultiplied
    // format a colour could exceed its alpha, so the premultiplying is left to the conversion at
    // the end.
    QImage picture(size, QImage::Format_ARGB32);
    // A fixed seed gives the same picture on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = random();
    }
    return picture.convertToFormat(format);
}

// No gradient is drawn: the grays are those of the noise picture after its conversion to the gray
// format.
QImage grayRamp(QSize size, QImage::Format format)
{
    return noise(size).convertToFormat(format);
}

// Palette pictures: of colours with one see-through, of grays, and two-colour ones.
QImage palettePicture(QSize size, QImage::Format format, bool gray)
{
    // The conversion builds the colour table; ThresholdDither maps pixels to the nearest entry
    // without spreading the error. The pixel indices then stay as they are, and just the table is
    // rewritten below.
    QImage picture = noise(size).convertToFormat(format, Qt::ThresholdDither);
    if (gray) {
        // Spreads the entries evenly from black to white: with 256 colours entry i becomes gray i,
        // with two they become 0 and 255. The maximum with 1 avoids dividing by zero when the
        // table has one entry.
        for (int i = 0; i < picture.colorCount(); ++i)
            picture.setColor(i, qRgb(i * 255 / std::max(1, picture.colorCount() - 1),
                                     i * 255 / std::max(1, picture.colorCount() - 1),
                                     i * 255 / std::max(1, picture.colorCount() - 1)));
    } else {
        // Entry 0 gets alpha 0 and is the see-through one. In a two-colour picture these two lines
        // replace the whole table; in an indexed one the other entries keep the colours of the
        // conversion.
        picture.setColor(0, qRgba(200, 30, 30, 0));
        picture.setColor(1, qRgb(20, 200, 90));
    }
    return picture;
}

// The entries differ in what a writer must handle: a short value, a longer one of 45 characters,
// one outside Latin-1, and a key of 90 characters where PNG allows 79 bytes.
QImage withTexts(QImage picture)
{
    picture.setText(QStringLiteral("Title"), QStringLiteral("short"));
    picture.setText(QStringLiteral("Comment"), QString(45, QLatin1Char('c')));
    picture.setText(QStringLiteral("Author"), QStringLiteral("写真 – 山田"));
    picture.setText(QString(90, QLatin1Char('k')), QStringLiteral("a key longer than PNG allows"));
    return picture;
}

// Attaches the colour space as a label; the pixel values are not converted.
QImage withColourSpace(QImage picture, QColorSpace::NamedColorSpace space)
{
    picture.setColorSpace(QColorSpace(space));
    return picture;
}

QImage withResolution(QImage picture, int dotsPerMeterX, int dotsPerMeterY)
{
    picture.setDotsPerMeterX(dotsPerMeterX);
    picture.setDotsPerMeterY(dotsPerMeterY);
    return picture;
}

QImage withOffset(QImage picture)
{
    picture.setOffset(QPoint(12, -3));
    return picture;
}

// The picture is held as a function, so it is built when its test runs and not for all cases at
// once when the tests are registered.
struct EncoderCase {
    std::string name;
    const char* format;
    std::function<QImage()> picture;
};

// Neither side is a multiple of 8, so rows and blocks end part-filled: a one-bit row of 67 pixels
// takes 8 whole bytes and 3 bits, and a 24-bit row has 201 bytes of pixels, padded to 204 in a
// QImage.
const QSize SMALL(67, 41);

std::vector<EncoderCase> encoderCases()
{
    std::vector<EncoderCase> cases;
    // The inner lambda copies the format, because the outer parameter is gone by the time a test
    // asks for the picture.
    const auto plain = [](QImage::Format format) {
        return [format] { return noise(SMALL).convertToFormat(format); };
    };
    for (const char* format : {"png", "jpeg"}) {
        const bool png = QByteArray(format) == "png";
        // Prefixes the format, as in "png_rgb32", which keeps the names unique when both formats
        // add the same case. The stored format pointer refers to a string literal and so outlives
        // the loop.
        const auto add = [&](std::string name, std::function<QImage()> picture) {
            cases.push_back({std::string(format) + "_" + name, format, std::move(picture)});
        };
        add("rgb32", plain(QImage::Format_RGB32));
        add("rgb888", plain(QImage::Format_RGB888));
        add("argb32", [] { return translucentNoise(SMALL, QImage::Format_ARGB32); });
        add("grayscale8", [] { return grayRamp(SMALL, QImage::Format_Grayscale8); });
        add("texts", [] { return withTexts(noise(SMALL)); });
        add("srgb", [] { return withColourSpace(noise(SMALL), QColorSpace::SRgb); });
        add("displayP3", [] { return withColourSpace(noise(SMALL), QColorSpace::DisplayP3); });
        // 11811 dots per metre are 300 per inch after rounding (11811 x 0.0254 = 299.9994).
        add("dotsPerInch", [] { return withResolution(noise(SMALL), 11811, 11811); });
        // 5000 and 2000 dots per metre are exactly 50 and 20 per centimetre, while 2000 is 50.8
        // per inch, no whole number. The two axes differ so that swapping them would show.
        add("dotsPerCentimetre", [] { return withResolution(noise(SMALL), 5000, 2000); });
        add("noResolution", [] { return withResolution(noise(SMALL), 0, 0); });
        add("offset", [] { return withOffset(noise(SMALL)); });
        // Premultiplied alpha is tried with JPEG alone, since the PNG encoder leaves that format
        // to Qt. The `continue` keeps the cases after this block to PNG.
        if (!png) {
            add("argb32Premultiplied",
                [] { return translucentNoise(SMALL, QImage::Format_ARGB32_Premultiplied); });
            add("grayscale8WithTexts",
                [] { return withTexts(grayRamp(SMALL, QImage::Format_Grayscale8)); });
            continue;
        }
        add("bgr888", plain(QImage::Format_BGR888));
        add("rgbx8888", plain(QImage::Format_RGBX8888));
        add("rgba8888", [] { return translucentNoise(SMALL, QImage::Format_RGBA8888); });
        add("grayscale16", [] { return grayRamp(SMALL, QImage::Format_Grayscale16); });
        add("rgbx64", plain(QImage::Format_RGBX64));
        add("rgba64", [] { return translucentNoise(SMALL, QImage::Format_RGBA64); });
        add("indexed8", [] { return palettePicture(SMALL, QImage::Format_Indexed8, false); });
        add("indexed8Gray", [] { return palettePicture(SMALL, QImage::Format_Indexed8, true); });
        add("mono", [] { return palettePicture(SMALL, QImage::Format_Mono, false); });
        add("monoGray", [] { return palettePicture(SMALL, QImage::Format_Mono, true); });
        // MonoLSB keeps the leftmost pixel of a byte in its lowest bit, where Mono keeps it in the
        // highest, so the bit order is tested too.
        add("monoLsb", [] { return palettePicture(SMALL, QImage::Format_MonoLSB, true); });
        add("rgba64WithDisplayP3", [] {
            return withColourSpace(translucentNoise(SMALL, QImage::Format_RGBA64),
                                   QColorSpace::DisplayP3);
        });
    }
    return cases;
}

class BoundedEncoder : public testing::TestWithParam<EncoderCase> {};

// At a bound of exactly Qt's size the encoding fits and is Qt's, byte for byte; one byte less,
// or far less, and it is too large, with nothing printed.
TEST_P(BoundedEncoder, writesQtsBytesOrStopsQuietlyAtTheBound)
{
    const EncoderCase& c = GetParam();
    const QImage picture = c.picture();
    const QByteArray qt = encoded(picture, c.format);
    const Encode encode = encoderFor(c.format);

    QByteArray bytes;
    // The bound is inclusive: a result of exactly `qt.size()` bytes still counts as fitting.
    ASSERT_EQ(encode(picture, qt.size(), bytes), BoundedEncoding::Fits);
    EXPECT_EQ(bytes.size(), qt.size());
    // Compared as a bool so that a failure prints the short message rather than both byte arrays.
    EXPECT_TRUE(bytes == qt) << "the bytes differ from Qt's";

    // The first bound is passed only by the last byte of the encoding, the second near its start.
    // `bytes` still holds the earlier result when the encoder is called again, and its content
    // after TooLarge is not checked.
    for (const qint64 bound : {qint64(qt.size() - 1), qint64(100)}) {
        // Starts as the wrong answer, so the check below passes only if the encoder really
        // returned TooLarge.
        BoundedEncoding answer = BoundedEncoding::Fits;
        const QByteArray printed = standardErrorOf([&] { answer = encode(picture, bound, bytes); });
        EXPECT_EQ(answer, BoundedEncoding::TooLarge) << "bound " << bound;
        EXPECT_EQ(printed.toStdString(), "") << "bound " << bound;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Formats, BoundedEncoder, testing::ValuesIn(encoderCases()),
                         [](const testing::TestParamInfo<EncoderCase>& info) {
                             return info.param.name;
                         });

// The refusal depends on encoder and format together: RGBX64 and coloured Indexed8, declined here
// by JPEG, are among the PNG cases above, and premultiplied ARGB32, declined by PNG, is among the
// JPEG ones.
TEST(BoundedEncoder, leavesOtherPictureFormatsToQt)
{
    QByteArray bytes;
    EXPECT_EQ(encodePngWithin(translucentNoise(SMALL, QImage::Format_ARGB32_Premultiplied),
                              PREPARED_IMAGE_MAX_BYTES, bytes),
              BoundedEncoding::LeftToQt);
    EXPECT_EQ(encodePngWithin(noise(SMALL).convertToFormat(QImage::Format_RGB16),
                              PREPARED_IMAGE_MAX_BYTES, bytes),
              BoundedEncoding::LeftToQt);
    EXPECT_EQ(encodeJpegWithin(noise(SMALL).convertToFormat(QImage::Format_RGBX64),
                               PREPARED_IMAGE_MAX_BYTES, bytes),
              BoundedEncoding::LeftToQt);
    EXPECT_EQ(encodeJpegWithin(palettePicture(SMALL, QImage::Format_Indexed8, false),
                               PREPARED_IMAGE_MAX_BYTES, bytes),
              BoundedEncoding::LeftToQt);
}

// The mean of each 2 x 2 block, as the preparation halves opaque pictures; Qt's smooth scaling
// for the others.
QImage halvedAsPrepared(const QImage& picture)
{
    // Integer division drops an odd last column or row: a width of 275 gives 137, and column 274
    // is never read.
    const QSize half(picture.width() / 2, picture.height() / 2);
    if (picture.format() != QImage::Format_RGB32)
        return picture.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage target(half, QImage::Format_RGB32);
    for (int y = 0; y < half.height(); ++y) {
        for (int x = 0; x < half.width(); ++x) {
            const QRgb block[4] = {picture.pixel(2 * x, 2 * y), picture.pixel(2 * x + 1, 2 * y),
                                   picture.pixel(2 * x, 2 * y + 1),
                                   picture.pixel(2 * x + 1, 2 * y + 1)};
            // Starting at 2 makes the division by four round to nearest: 10, 11, 11 and 11 add up
            // to 43, and 45 >> 2 is 11, where 43 >> 2 would be 10.
            int channels[3] = {2, 2, 2};
            for (const QRgb pixel : block) {
                channels[0] += qRed(pixel);
                channels[1] += qGreen(pixel);
                channels[2] += qBlue(pixel);
            }
            target.setPixel(x, y, qRgb(channels[0] >> 2, channels[1] >> 2, channels[2] >> 2));
        }
    }
    // The new image starts without the source's metadata. Resolution, colour space and texts are
    // written into the encoded file, so losing them here would change the expected bytes.
    target.setDotsPerMeterX(picture.dotsPerMeterX());
    target.setDotsPerMeterY(picture.dotsPerMeterY());
    target.setColorSpace(picture.colorSpace());
    for (const QString& key : picture.textKeys())
        target.setText(key, picture.text(key));
    return target;
}

// The copy as Qt's writers alone make it: each trial encoded whole, halved until it fits.
QByteArray copyByQtAlone(const QString& source, const char* format)
{
    QImageReader reader(source);
    // The pixels are taken as stored, without applying an orientation from the metadata.
    reader.setAutoTransform(false);
    QImage picture = reader.read();
    for (;;) {
        const QByteArray bytes = encoded(picture, format);
        if (bytes.size() <= PREPARED_IMAGE_MAX_BYTES)
            return bytes;
        // Each round halves the previous result and not the source, so rounding builds up from
        // step to step and a single larger reduction would give other bytes.
        picture = halvedAsPrepared(picture);
    }
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// `format` serves twice: it encodes the source file and it is the format in which the expected
// copy is made.
struct CopyCase {
    const char* name;
    const char* fileName;
    const char* format;
    std::function<QImage()> picture;
};

class BoundedCopy : public testing::TestWithParam<CopyCase> {};

// Copies too large to stay whole, halved once or more: the copy is the one that Qt's writers
// alone make, and making it prints nothing.
TEST_P(BoundedCopy, isTheCopyThatQtsWritersMakeAndPrintsNothing)
{
    const CopyCase& c = GetParam();
    TempFolder temp;
    const QString source = temp.sourcePath(QString::fromUtf8(c.fileName));
    const QImage picture = c.picture();
    writeFile(source, encoded(picture, c.format));

    // The optional lets the copy be made inside the captured call and still be there for the
    // checks after it.
    std::optional<PreparedImage> copy;
    const QByteArray printed =
        standardErrorOf([&] { copy.emplace(process_image(source, 50, 50, false)); });
    EXPECT_EQ(printed.toStdString(), "");
    // Proves that at least one halving took place; a copy of full size would not exercise the path
    // under test.
    EXPECT_LT(copy->pixelSize().width(), picture.width());
    EXPECT_TRUE(fileBytes(copy->path()) == copyByQtAlone(source, c.format))
        << "the copy differs from Qt's";
}

// Each picture must encode to more than PREPARED_IMAGE_MAX_BYTES, or the width check fails. Noise
// helps because it compresses badly, and the JPEG sources have more pixels (2400 x 1800 against
// 1100 x 900) because JPEG spends fewer bytes on each.
INSTANTIATE_TEST_SUITE_P(
    Sources, BoundedCopy,
    testing::Values(
        CopyCase{"pngPhoto", "photo.png", "png", [] { return noise(QSize(1100, 900)); }},
        CopyCase{"pngWithTextsAndColourSpace", "described.png", "png",
                 [] {
                     return withColourSpace(withTexts(noise(QSize(900, 700), 3)),
                                            QColorSpace::DisplayP3);
                 }},
        CopyCase{"pngGray", "gray.png", "png",
                 [] { return grayRamp(QSize(2000, 1400), QImage::Format_Grayscale8); }},
        CopyCase{"pngDeep", "deep.png", "png",
                 [] { return noise(QSize(600, 500)).convertToFormat(QImage::Format_RGBX64); }},
        CopyCase{"pngTranslucent", "translucent.png", "png",
                 [] { return translucentNoise(QSize(700, 500), QImage::Format_ARGB32); }},
        CopyCase{"jpegPhoto", "photo.jpg", "jpeg", [] { return noise(QSize(2400, 1800), 5); }},
        CopyCase{"jpegGray", "gray.jpg", "jpeg",
                 [] { return grayRamp(QSize(2600, 1900), QImage::Format_Grayscale8); }}),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

} // namespace
