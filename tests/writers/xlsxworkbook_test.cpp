// SPDX-License-Identifier: GPL-3.0-or-later
// The workbook's one door to libxlsxwriter, judged by the file it writes: pictures placed at
// their boxes whatever resolution their files state, the sheet's name as Excel takes it, Excel's
// paper codes, and failures that name the file.

#include "imagefixtures.h"
#include "savedpackage.h"

#include "core/mosaroerror.h"
#include "writers/xlsxworkbook.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace {

// 914400 EMU to the inch divided by 96 pixels to the inch.
constexpr double EMU_PER_PIXEL = 9525;

TEST(SheetNameFor, keepsWhatExcelTakesOfTheDocumentsName)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    // Excel allows 31 UTF-16 units. After 30 letters the emoji would be cut in half at that limit,
    // so it is dropped whole. With an apostrophe as the 31st unit, the cut leaves it at the end,
    // where Excel refuses one, so it goes too. Apostrophes inside a name stay, and a title of
    // nothing else gives an empty name.
    const struct {
        QString title;
        QString name;
    } cases[] = {
        {QStringLiteral("写真一覧"), QStringLiteral("写真一覧")},
        {QStringLiteral("a[b]c:d*e?f/g\\h"), QStringLiteral("a_b_c_d_e_f_g_h")},
        {QStringLiteral("'quoted'"), QStringLiteral("quoted")},
        {QStringLiteral("it's"), QStringLiteral("it's")},
        {QString(40, u'x'), QString(31, u'x')},
        {QString(30, u'x') + emoji, QString(30, u'x')},
        {QString(30, u'x') + u'\'' + u'y', QString(30, u'x')},
        {QStringLiteral("'''"), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheetNameFor(c.title), c.name) << c.title.toStdString();
}

TEST(ExcelPaperCode, isThePapersCodeInEitherOrientation)
{
    // Swapping the sides keeps the code: 210 x 297 and 297 x 210 both give 9. A size without a
    // code, such as 100 x 100, gives 0.
    const struct {
        double width;
        double height;
        int code;
    } cases[] = {
        {210, 297, 9},     {297, 210, 9},  {297, 420, 8},  {148, 210, 11},
        {420, 594, 66},    {257, 364, 12}, {364, 257, 12}, {182, 257, 13},
        {215.9, 279.4, 1}, {364, 515, 0},  {515, 728, 0},  {100, 100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(excelPaperCode(c.width, c.height), c.code) << c.width << " x " << c.height;
}

// Makes the picture files the tests insert, all 80 x 50 pixels and differing only in format and
// stated resolution, in a folder that also takes the workbooks.
class XlsxWorkbookFile : public testing::Test {
protected:
    QString path(const QString& name) const { return folder.sourcePath(name); }

    // A picture file of `format` made by Qt at `dotsPerInch`.
    QString picture(const QString& name, const char* format, int dotsPerInch)
    {
        QImage image = imagefixtures::noise(QSize(80, 50));
        // An inch is 0.0254 metres, and adding 0.5 rounds to the nearest whole number: 72 dpi is
        // 2834.6 dots per metre and becomes 2835, not 2834.
        const int dotsPerMetre = int(dotsPerInch / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        const QString file = path(name);
        // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros can be used only in
        // functions that return void.
        EXPECT_TRUE(image.save(file, format)) << name.toStdString();
        return file;
    }

    // A JPEG whose JFIF header states `units` (0 none, 1 per inch, 2 per centimetre) and
    // `density`.
    QString jfif(const QString& name, char units, int density)
    {
        const QString file = picture(name, "JPEG", 96);
        QFile jpeg(file);
        EXPECT_TRUE(jpeg.open(QIODevice::ReadWrite));
        QByteArray bytes = jpeg.readAll();
        // Checks that the file starts with a JFIF segment, because the fixed offsets patched below
        // hold only then. The length is given so that the closing zero byte is part of the
        // comparison.
        EXPECT_EQ(bytes.mid(6, 5), QByteArray("JFIF\0", 5));
        // Byte 13 holds the units, bytes 14 and 15 the horizontal density, and bytes 16 and 17 the
        // vertical one.
        bytes[13] = units;
        for (const int at : {14, 16}) {
            // JFIF stores the high byte first: 118 becomes 0 and 118.
            bytes[at] = char(density >> 8);
            bytes[at + 1] = char(density & 0xFF);
        }
        // Reading left the position at the end, so without the seek the patched copy would be
        // appended. The length is unchanged, so the write covers the old bytes exactly.
        jpeg.seek(0);
        jpeg.write(bytes);
        return file;
    }

    imagefixtures::TempFolder folder;
};

TEST_F(XlsxWorkbookFile, placesEachPictureAtItsBoxWhateverResolutionItsFileStates)
{
    // The variants cover stated densities in each unit, no unit at all and a density of 0. None of
    // them may affect the size in the sheet.
    const struct {
        const char* name;
        QString file;
    } pictures[] = {
        {"JPEG at 72 dpi", picture(QStringLiteral("72.jpg"), "JPEG", 72)},
        {"JPEG at 300 dpi", picture(QStringLiteral("300.jpg"), "JPEG", 300)},
        {"JPEG in dots per centimetre", jfif(QStringLiteral("cm.jpg"), 2, 118)},
        {"JPEG without units", jfif(QStringLiteral("none.jpg"), 0, 1)},
        {"JPEG of density 0", jfif(QStringLiteral("zero.jpg"), 1, 0)},
        {"PNG at 96 dpi", picture(QStringLiteral("96.png"), "PNG", 96)},
        {"PNG at 300 dpi", picture(QStringLiteral("300.png"), "PNG", 300)},
        {"BMP", picture(QStringLiteral("p.bmp"), "BMP", 300)},
    };
    const QString file = path(QStringLiteral("pictures.xlsx"));
    {
        XlsxWorkbook book(file, QStringLiteral("写真"));
        // Each cell has room for its box: 7 + 120 = 127 of 300 pixels across and 5 + 75 = 80 of
        // 100 down. That is why the anchors below must start and end in the same row.
        book.setColumnWidth(0, 300);
        int row = 0;
        for (const auto& p : pictures) {
            book.setRowHeight(row, 100);
            book.insertPicture(
                row++, 0, {p.file, QSize(80, 50), QRect(7, 5, 120, 75), QString::fromUtf8(p.name)});
        }
        // The package can be read only after this: the workbook's file is not there until it is
        // closed, as the test below checks.
        book.close();
    }
    const SavedPackage package(std::filesystem::path(file.toStdU16String()));
    const PartXml sheets = package.xml("xl/workbook.xml");
    EXPECT_EQ(sheets.text("/x:workbook/x:sheets/x:sheet/@name"), "写真");
    const PartXml drawing = package.xml("xl/drawings/drawing1.xml");
    int row = 0;
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        // XPath counts positions from 1, while the sheet's rows count from 0.
        const std::string anchor = "/xdr:wsDr/xdr:twoCellAnchor[" + std::to_string(row + 1) + "]";
        EXPECT_EQ(drawing.text(anchor + "/xdr:pic/xdr:nvPicPr/xdr:cNvPr/@descr"), p.name);
        EXPECT_EQ(drawing.number(anchor + "/xdr:from/xdr:row"), row);
        EXPECT_EQ(drawing.number(anchor + "/xdr:to/xdr:row"), row);
        // The offsets must be exact: 7 pixels are 66675 EMU, and 5 pixels down are 47625.
        EXPECT_EQ(drawing.number(anchor + "/xdr:from/xdr:colOff"), 7 * EMU_PER_PIXEL);
        EXPECT_EQ(drawing.number(anchor + "/xdr:from/xdr:rowOff"), 5 * EMU_PER_PIXEL);
        // The size may be off by one pixel, since scaling 80 x 50 to the box can round: 120 pixels
        // are 1143000 EMU, give or take 9525.
        EXPECT_NEAR(drawing.number(anchor + "/xdr:pic/xdr:spPr/a:xfrm/a:ext/@cx"),
                    120 * EMU_PER_PIXEL, EMU_PER_PIXEL);
        EXPECT_NEAR(drawing.number(anchor + "/xdr:pic/xdr:spPr/a:xfrm/a:ext/@cy"),
                    75 * EMU_PER_PIXEL, EMU_PER_PIXEL);
        ++row;
    }
}

TEST_F(XlsxWorkbookFile, failsNamingTheFileAndWritesNothingUnlessClosed)
{
    const QString nowhere = path(QStringLiteral("no such folder/book.xlsx"));
    const QString missing = path(QStringLiteral("missing.png"));
    const QString unclosed = path(QStringLiteral("unclosed.xlsx"));
    const struct {
        const char* name;
        QString file; // the one named
        // Run later, in the loop, so that each error is caught and checked in one place. The
        // lambdas capture by reference, which holds because the paths outlive the loop.
        std::function<void()> attempt;
    } cases[] = {
        {"a workbook in a folder that is not there", nowhere,
         [&] {
             XlsxWorkbook book(nowhere, QStringLiteral("s"));
             book.write(0, 0, QStringLiteral("text"), book.addStyle({}));
             book.close();
         }},
        {"a picture that is not there", missing,
         [&] {
             XlsxWorkbook book(unclosed, QStringLiteral("s"));
             // No close() follows, so even if this failed to throw, `unclosed` must not appear on
             // disk.
             book.insertPicture(0, 0, {missing, QSize(8, 8), QRect(0, 0, 8, 8), {}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps a copy of the error beyond the catch block and stays empty when nothing was
        // thrown, which the ASSERT below reports. An exception of another type is left to
        // GoogleTest, which fails the test.
        std::optional<MosaroError> failure;
        try {
            c.attempt();
        } catch (const MosaroError& e) {
            failure = e;
        }
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->file(), c.file);
        EXPECT_TRUE(failure->reason().contains(c.file)) << failure->reason().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_FALSE(QFileInfo::exists(unclosed));
}

} // namespace
