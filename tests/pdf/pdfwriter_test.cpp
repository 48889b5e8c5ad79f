// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/error.h"
#include "pdf/writer.h"

#include "imagefixtures.h"
#include "pdfreport.h"
#include "qtprinters.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using imagefixtures::TempFolder;

// Checks the PDF writer by producing files and reading them back, both as raw bytes and through a
// report of pages, pictures, placements, fonts and texts. Boxes are given to the writer in device
// units and compared in millimetres. The fixture supplies a temporary folder and saves source
// pictures in it. Where the report cannot be had, the remaining checks are skipped.
constexpr double MM = 1200 / 25.4; // device units of the writer per millimetre

QRectF inMm(const QRectF& device)
{
    return {device.x() / MM, device.y() / MM, device.width() / MM, device.height() / MM};
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tolerance has the unit of the rectangles, which is millimetres for the callers here.
void expectNear(const QRectF& actual, const QRectF& expected, double tolerance)
{
    EXPECT_NEAR(actual.left(), expected.left(), tolerance);
    EXPECT_NEAR(actual.top(), expected.top(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

class APdfWriter : public testing::Test {
protected:
    TempFolder folder;

    // A failed save is recorded but does not stop the test, and the path is returned either way.
    QString picture(const QString& name, const QImage& image, const char* format)
    {
        const QString path = folder.sourcePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
};

TEST_F(APdfWriter, embedsJpegBytesAsTheyAreAndPlacesEveryPictureAndTextExactly)
{
    const QString colour = picture("colour.jpg", imagefixtures::noise(QSize(300, 200)), "JPEG");
    const QString grey = picture(
        "grey.jpg",
        imagefixtures::noise(QSize(120, 160)).convertToFormat(QImage::Format_Grayscale8), "JPEG");
    QImage clear(64, 48, QImage::Format_ARGB32);
    // Half-transparent pixels cannot be held by a JPEG, so this picture must take the other way
    // into the file.
    clear.fill(QColor(255, 0, 0, 128));
    const QString png = picture("clear.png", clear, "PNG");

    // Each box has the proportions of its picture, 120 x 80 for 300 x 200, 60 x 45 for 64 x 48 and
    // 90 x 120 for 120 x 160, so a picture fills its box whether or not the writer keeps
    // proportions.
    const QRectF boxes[] = {{20 * MM, 30 * MM, 120 * MM, 80 * MM},
                            {150 * MM, 30 * MM, 60 * MM, 45 * MM},
                            {40 * MM, 50 * MM, 90 * MM, 120 * MM}};
    const QString out = folder.sourcePath(QStringLiteral("sheet.pdf"));
    {
        pdf::Writer writer(QSizeF(297, 210), QStringLiteral("写真帳"));
        QFont font(QStringLiteral("Noto Serif CJK JP"));
        font.setPointSizeF(10.5);
        writer.painter().setFont(font);
        writer.drawText(QRectF(20 * MM, 15 * MM, 200 * MM, 10 * MM), Qt::AlignLeft,
                        QStringLiteral("現場写真 No.1 北側 0123456789 二頁"));
        writer.drawPicture(boxes[0], colour);
        writer.drawPicture(boxes[1], png);
        // Drawing goes to the current page, so the first two boxes belong to page 1 and the third
        // to page 2, as the placement checks below expect.
        writer.newPage();
        writer.drawText(QRectF(20 * MM, 15 * MM, 200 * MM, 10 * MM), Qt::AlignLeft,
                        QStringLiteral("二頁目の題"));
        writer.drawPicture(boxes[2], grey);
        // Two of the three are JPEG files; the PNG is not counted.
        EXPECT_EQ(writer.picturesKeptAsJpeg(), 2);
        writer.save(out);
    }

    const QByteArray bytes = readBytes(out);
    // The complete source file must appear in the output, which shows that the picture was not
    // decoded and compressed again. This needs no outside tool, so it runs before the report is
    // asked for.
    EXPECT_TRUE(bytes.contains(readBytes(colour)));
    EXPECT_TRUE(bytes.contains(readBytes(grey)));

    const std::optional<PdfReport> report = readPdf(out);
    if (!report)
        GTEST_SKIP() << "poppler-utils is not installed";
    EXPECT_EQ(report->pages, 2);
    for (const QSizeF& size : report->pageSizes) {
        EXPECT_NEAR(size.width(), 297, 0.01);
        EXPECT_NEAR(size.height(), 210, 0.01);
    }
    // The count is asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(report->images.size(), 3u);
    EXPECT_EQ(report->images[0].encoding, QStringLiteral("jpeg"));
    EXPECT_EQ(report->images[0].width, 300);
    EXPECT_EQ(report->images[1].encoding, QStringLiteral("image"));
    EXPECT_EQ(report->images[1].width, 64);
    EXPECT_EQ(report->images[2].encoding, QStringLiteral("jpeg"));
    EXPECT_EQ(report->images[2].page, 2);

    ASSERT_EQ(report->placements.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(report->placements[i].page, i < 2 ? 1 : 2);
        expectNear(report->placements[i].box, inMm(boxes[i]), 0.2);
    }
    // An embedded font shows the same glyphs on a machine without it, and its Unicode map is what
    // lets the Japanese text be extracted below.
    for (const PdfReport::Font& font : report->fonts) {
        EXPECT_TRUE(font.embedded) << font.name.toStdString();
        EXPECT_TRUE(font.unicode) << font.name.toStdString();
    }
    ASSERT_EQ(report->pageTexts.size(), 2);
    EXPECT_TRUE(report->pageTexts[0].contains(QStringLiteral("現場写真 No.1 北側 0123456789 二頁")))
        << report->pageTexts[0].toStdString();
    EXPECT_TRUE(report->pageTexts[1].contains(QStringLiteral("二頁目の題")))
        << report->pageTexts[1].toStdString();
}

TEST_F(APdfWriter, leavesNoFileAndNoSpoolWhenAPictureOrTheSaveFails)
{
    const QString broken = folder.sourcePath(QStringLiteral("broken.jpg"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The first two bytes are those of a real JPEG, so a check of the opening marker alone
        // would accept this file.
        file.write("\xFF\xD8 not a picture");
    }
    const QString jpeg = picture("fine.jpg", imagefixtures::noise(QSize(20, 20)), "JPEG");
    {
        pdf::Writer writer(QSizeF(210, 297), {});
        EXPECT_THROW(writer.drawPicture({0, 0, 100, 100}, broken), pdf::Error);
        EXPECT_THROW(writer.drawPicture({0, 0, 100, 100}, folder.sourcePath("missing.jpg")),
                     pdf::Error);
        // The two refused pictures must leave the writer usable, so that the save has a page with
        // content and fails for its path alone.
        writer.drawPicture({0, 0, 100, 100}, jpeg);
        EXPECT_THROW(writer.save(folder.sourcePath(QStringLiteral("no-folder/sheet.pdf"))),
                     pdf::Error);
    }
    // Saving must not create the folder it lacks.
    EXPECT_FALSE(QFileInfo::exists(folder.sourcePath(QStringLiteral("no-folder"))));
    // Looked at after the block has destroyed the writer, so files it may hold while alive do not
    // count.
    EXPECT_EQ(folder.leftovers(), QStringList());
}

} // namespace

namespace {

TEST_F(APdfWriter, drawsKeptPicturesWhereAndInTheOrderTheyAreDrawnAfterTheirFilesAreGone)
{
    QString wide = picture("wide.jpg", imagefixtures::noise(QSize(300, 200)), "JPEG");
    QString tall = picture("tall.jpg", imagefixtures::noise(QSize(120, 160)), "JPEG");
    const QRectF first(10 * MM, 10 * MM, 60 * MM, 80 * MM);
    const QRectF second(80 * MM, 10 * MM, 90 * MM, 60 * MM);
    const QString out = folder.sourcePath(QStringLiteral("kept.pdf"));
    {
        pdf::Writer writer(QSizeF(210, 297), {});
        const std::size_t wideNumber = writer.keepPicture(wide);
        const std::size_t tallNumber = writer.keepPicture(tall);
        // Removing the sources before drawing proves that the writer has all it needs from the
        // time of keeping.
        ASSERT_TRUE(QFile::remove(wide));
        ASSERT_TRUE(QFile::remove(tall));
        // Drawn in the reverse of the order they were kept, so numbers mixed up with positions
        // would show: the picture 120 wide must come first in the report.
        writer.drawKept(tallNumber, first);
        writer.drawKept(wideNumber, second);
        writer.save(out);
    }
    const std::optional<PdfReport> report = readPdf(out);
    if (!report)
        GTEST_SKIP() << "poppler-utils is not installed";
    ASSERT_EQ(report->images.size(), 2u);
    EXPECT_EQ(report->images[0].width, 120);
    EXPECT_EQ(report->images[1].width, 300);
    ASSERT_EQ(report->placements.size(), 2u);
    expectNear(report->placements[0].box, inMm(first), 0.2);
    expectNear(report->placements[1].box, inMm(second), 0.2);
}

} // namespace
