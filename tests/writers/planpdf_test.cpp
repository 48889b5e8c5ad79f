// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF of a page plan, read back by a PDF reader: every picture where the layout of the plan
// puts it, the texts searchable, the page as large as the plan's frame.

#include "page/pagefont.h"
#include "page/pagelayout.h"
#include "page/pageplan.h"
#include "photo/imagepreparation.h"
#include "writers/pdfoutput.h"

#include "imagefixtures.h"
#include "pdfreport.h"
#include "qtprinters.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The entries of `paths`, each with its remark from `remarks`.
ListEntries withRemarks(const QStringList& paths, const QStringList& remarks)
{
    ListEntries entries = entriesOf(paths);
    // value() gives an empty string past the end of `remarks`, so a shorter list leaves the later
    // entries without a remark.
    for (qsizetype i = 0; i < entries.size(); ++i)
        entries[i].remark = remarks.value(i);
    return entries;
}

using imagefixtures::TempFolder;

// The text area is 297 - 25 - 25 = 247 mm wide and starts 25 mm from the left and 20 mm from the
// top; the expected boxes in the tests below are built on these figures.
PageFrame a4Landscape()
{
    PageFrame frame;
    frame.width = 297;
    frame.height = 210;
    frame.orientation = PageOrientation::Landscape;
    frame.margins = {20, 20, 25, 25};
    frame.font = {std::string("MS Mincho"), 3};
    return frame;
}

// Writes a plan to PDF and compares what a reader finds there with layOutPage() run on the same
// plan, so writer and layout are held to the same positions.
TEST(APdfPageWriter, drawsEveryPageOfThePlanAsItsLayoutPlacesIt)
{
    TempFolder folder;
    GenerationOptions options;
    options.rows = 2;
    options.columns = 3;
    options.pageTitle = QStringLiteral("現場写真(%N)");
    options.pageTitleAlignment = TextAlignment::Right;
    options.caption = QStringLiteral("%F 北側");
    QStringList paths;
    std::vector<QSize> sizes;
    for (int i = 0; i < 8; ++i) {
        // Landscape and portrait pictures alternate, so both ways of fitting a cell are met. The
        // pixel sizes are kept because the layout asks for them again further down.
        sizes.push_back(i % 2 ? QSize(90, 120) : QSize(160, 90));
        paths.append(folder.sourcePath(QStringLiteral("写真%1.jpg").arg(i + 1)));
        ASSERT_TRUE(imagefixtures::noise(sizes.back(), i + 1).save(paths.back(), "JPEG"));
    }
    const PageFrame frame = a4Landscape();
    const PageGeometry geometry = computeGeometry(frame, options);
    const PagePlan plan =
        planPages(frame, geometry, options, entriesOf(paths),
                  std::vector<QDateTime>(8, QDateTime(QDate(2024, 5, 17), QTime(9, 30))));
    // Two rows of three hold 6 pictures a page, so 8 pictures need a second page with 2. The loops
    // below count on exactly two pages.
    ASSERT_EQ(plan.pages.size(), 2u);

    const QString out = folder.sourcePath(QStringLiteral("plan.pdf"));
    {
        // The inner block ends the writer's life before the folder is checked for leftovers and
        // the PDF is read.
        PdfPageWriter pdf(plan, QStringLiteral("現場写真"));
        for (std::size_t page = 0; page < plan.pages.size(); ++page) {
            pdf.startPage(page);
            for (const PlannedRow& row : plan.pages[page].rows) {
                for (const PlannedCell& cell : row.cells) {
                    PreparedImage copy =
                        process_image(paths.at(cell.image), double(geometry.contents_width),
                                      double(geometry.contents_height), false);
                    // The prepared copy is removed right after this call, so place() must have
                    // taken in what it needs: the file is gone by the time save() runs.
                    pdf.place(cell, copy);
                    copy.remove();
                }
            }
            pdf.finishPage(page);
        }
        pdf.save(out);
    }
    // Checked before the PDF is read, so that it also counts on machines where the test is skipped
    // below.
    EXPECT_EQ(folder.leftovers(), QStringList());

    const std::optional<PdfReport> report = readPdf(out);
    if (!report)
        GTEST_SKIP() << "poppler-utils is not installed";
    ASSERT_EQ(report->pages, 2);
    // The layout does not measure text itself but is given the line height. It has to come from
    // the plan's own font, or the expected boxes would be shifted against the drawn ones.
    const double lineHeight = lineHeightMm(pageTextFont(frame.font));
    // Runs on across the pages, since the report lists the placements of the whole document in one
    // sequence: the first page uses 0 to 5, the second 6 and 7.
    std::size_t drawn = 0;
    for (std::size_t page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        EXPECT_NEAR(report->pageSizes.at(page).width(), 297, 0.01);
        EXPECT_NEAR(report->pageSizes.at(page).height(), 210, 0.01);
        // The layout asks for a picture's pixel size by its index in the whole list, not by its
        // place on the page.
        const LaidOutPage laidOut = layOutPage(plan, page, lineHeight, [&](qsizetype image) {
            return std::optional(sizes.at(std::size_t(image)));
        });
        const QString text = report->pageTexts.value(qsizetype(page));
        EXPECT_TRUE(text.contains(laidOut.title->text)) << text.toStdString();
        for (const LaidOutText& caption : laidOut.captions)
            EXPECT_TRUE(text.contains(caption.text)) << caption.text.toStdString();
        for (const LaidOutPicture& picture : laidOut.pictures) {
            // Ends the test before an index past the end when the PDF holds fewer pictures than
            // the layout.
            ASSERT_LT(drawn, report->placements.size());
            const QRectF placed = report->placements[drawn++].box;
            // Both boxes are in millimetres from the page's top left corner, and each edge may
            // differ by 0.2 mm.
            EXPECT_NEAR(placed.left(), picture.box.left(), 0.2);
            EXPECT_NEAR(placed.top(), picture.box.top(), 0.2);
            EXPECT_NEAR(placed.width(), picture.box.width(), 0.2);
            EXPECT_NEAR(placed.height(), picture.box.height(), 0.2);
        }
    }
    // The loop above checks only the pictures the layout names; this makes sure that it named all
    // eight.
    EXPECT_EQ(drawn, 8u);
    // An embedded font shows the same on a machine that lacks it, and its Unicode mapping is what
    // lets a reader search and copy the text.
    for (const PdfReport::Font& font : report->fonts)
        EXPECT_TRUE(font.embedded && font.unicode) << font.name.toStdString();
}

// The layout itself: inside the margins, pictures centred over their captions in cells of the
// plan's width, rows one under the other.
TEST(APageLayout, centresEachPictureAndItsCaptionInItsCellUnderTheTitle)
{
    // Three pictures in a grid of 2 x 2 leave the last cell empty, which shows how a short row is
    // handled.
    GenerationOptions options;
    options.rows = 2;
    options.columns = 2;
    options.pageTitle = QStringLiteral("題");
    options.caption = QStringLiteral("%F");
    const PageFrame frame = a4Landscape();
    const PagePlan plan = planPages(
        frame, computeGeometry(frame, options), options,
        entriesOf({QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg"), QStringLiteral("/c.jpg")}),
        std::vector<QDateTime>(3, QDateTime(QDate(2024, 5, 17), QTime(9, 30))));
    // A round figure instead of a measured font, so that the expected positions do not depend on
    // the fonts installed.
    const double line = 5;
    const LaidOutPage page = layOutPage(plan, 0, line, [](qsizetype image) {
        // The second picture reports no size, as a file that cannot be read might.
        return image == 1 ? std::nullopt : std::optional(QSize(400, 300));
    });
    ASSERT_TRUE(page.title);
    // The title spans the text width of 247 mm and takes one line at the top margin, from 20 to 25
    // mm.
    EXPECT_EQ(page.title->box, QRectF(25, 20, 247, line));
    // The options set no alignment, so this is the default.
    EXPECT_EQ(page.title->alignment, TextAlignment::Left);
    // An assertion that stops the test, because the cells are indexed below.
    ASSERT_EQ(page.cells.size(), 4u) << "the short row keeps its empty cell";
    ASSERT_EQ(page.pictures.size(), 3u);
    EXPECT_FALSE(page.pictures[1].sized) << "a picture of unknown size takes its room";
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QRectF cell = page.cells[i];
        const QRectF picture = page.pictures[i].box;
        const QRectF caption = page.captions[i].box;
        EXPECT_NEAR(picture.center().x(), cell.center().x(), 1e-9);
        // The centred block runs from the picture's top to one empty line below the caption, and
        // the mean of the two must be the cell's middle. With a picture from 30 and a caption
        // ending at 100, that is (30 + 100 + 5) / 2 = 67.5.
        EXPECT_NEAR((picture.top() + caption.bottom() + line) / 2, cell.center().y(), 1e-9);
        EXPECT_EQ(caption.top(), picture.bottom());
        EXPECT_TRUE(cell.contains(picture));
        EXPECT_GE(cell.left(), frame.margins.left);
        // The right limit is 297 - 25 = 272 mm; the small allowance covers rounding when cell
        // widths are added up.
        EXPECT_LE(cell.right(), frame.width - frame.margins.right + 1e-9);
    }
    // The rows begin right below the title's line, at 25 mm.
    EXPECT_EQ(page.cells[0].top(), 20 + line);
    // Cells are listed row by row, so with two columns index 2 is the first cell of the second
    // row, and no gap lies between the rows.
    EXPECT_EQ(page.cells[2].top(), page.cells[0].bottom());
}

// A numbered page shows "n / m" centred across the text width on the footer's line, whose bottom
// is the footer distance above the paper's edge; an unnumbered page shows none.
TEST(APageLayout, putsThePageNumberOnTheFootersLine)
{
    // One cell a page turns three pictures into three pages, enough to see both the number and the
    // total.
    GenerationOptions options;
    options.rows = 1;
    options.columns = 1;
    PageFrame frame = a4Landscape();
    frame.footerDistance = 17.5;
    const QStringList paths = {QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg"),
                               QStringLiteral("/c.jpg")};
    const std::vector<QDateTime> times(3, QDateTime(QDate(2024, 5, 17), QTime(9, 30)));
    const double line = 5;
    // The same plan is made without and with numbers, so the check covers the absence as well.
    for (const bool numbered : {false, true}) {
        SCOPED_TRACE(numbered);
        options.pageNumbers = numbered;
        const PagePlan plan =
            planPages(frame, computeGeometry(frame, options), options, entriesOf(paths), times);
        ASSERT_EQ(plan.pages.size(), 3u);
        for (std::size_t page = 0; page < 3; ++page) {
            // No picture sizes are supplied, since only the page number is looked at.
            const LaidOutPage laidOut = layOutPage(plan, page, line, {});
            // Must stop the test on a mismatch, because the optional is dereferenced below.
            ASSERT_EQ(laidOut.pageNumber.has_value(), numbered);
            if (!numbered)
                continue;
            // `page` counts from 0 and the printed number from 1, so the first page reads "1 / 3".
            EXPECT_EQ(laidOut.pageNumber->text, QStringLiteral("%1 / 3").arg(page + 1));
            // The top is 210 - 17.5 - 5 = 187.5 mm, which puts the line's bottom at 192.5, 17.5
            // above the paper's edge.
            EXPECT_EQ(laidOut.pageNumber->box, QRectF(25, 210 - 17.5 - line, 247, line));
            EXPECT_EQ(laidOut.pageNumber->alignment, TextAlignment::Center);
        }
    }
}

// With remarks, each cell holds its picture, the caption, the remark's lines left-aligned and
// the empty line, centred together; the PDF draws every line where the layout puts it.
TEST(APageLayout, putsTheRemarksLinesLeftAlignedUnderTheCaption)
{
    TempFolder folder;
    GenerationOptions options;
    options.rows = 1;
    options.columns = 2;
    options.caption = QStringLiteral("%F");
    const PageFrame frame = a4Landscape();
    QStringList paths;
    for (int i = 0; i < 2; ++i) {
        paths.append(folder.sourcePath(QStringLiteral("p%1.jpg").arg(i)));
        ASSERT_TRUE(
            imagefixtures::noise(QSize(90, 120), unsigned(i + 1)).save(paths.back(), "JPEG"));
    }
    // One remark of two lines and one of a single line, to tell the room reserved from the lines
    // really there.
    const QStringList remarks = {QStringLiteral("北側の外壁\nCrack 0.3 mm"),
                                 QStringLiteral("短い")};
    // The remarks go into the geometry too, because every cell has to leave room for the longest
    // of them, here two lines.
    const PageGeometry geometry = computeGeometry(frame, options, remarks);
    ASSERT_EQ(geometry.remark_lines, 2);
    const PagePlan plan =
        planPages(frame, geometry, options, withRemarks(paths, remarks),
                  std::vector<QDateTime>(2, QDateTime(QDate(2024, 5, 17), QTime(9, 30))));
    const double line = lineHeightMm(pageTextFont(frame.font));
    const LaidOutPage page =
        layOutPage(plan, 0, line, [](qsizetype) { return std::optional(QSize(90, 120)); });
    // The list holds lines, not remarks: two for the first picture, then one for the second.
    ASSERT_EQ(page.remarks.size(), 3u);
    const QRectF& cell = page.cells[0];
    const QRectF& caption = page.captions[0].box;
    EXPECT_EQ(page.remarks[0].text, QStringLiteral("北側の外壁"));
    EXPECT_EQ(page.remarks[1].text, QStringLiteral("Crack 0.3 mm"));
    EXPECT_EQ(page.remarks[2].text, QStringLiteral("短い"));
    for (const LaidOutText& remark : page.remarks)
        EXPECT_EQ(remark.alignment, TextAlignment::Left);
    // The box is as wide as the cell, not as the picture, so left-aligned text starts at the
    // cell's edge.
    EXPECT_EQ(page.remarks[0].box, QRectF(cell.left(), caption.bottom(), cell.width(), line));
    EXPECT_EQ(page.remarks[1].box.top(), page.remarks[0].box.bottom());
    // Index 2 belongs to the second picture, so it is measured from that picture's caption and not
    // from the line before it in the list.
    EXPECT_EQ(page.remarks[2].box.top(), page.captions[1].box.bottom());
    // Picture, caption, two lines of remark and the empty line, centred in the cell.
    const QRectF& picture = page.pictures[0].box;
    // Three lines follow the caption: two of the remark and the empty one.
    EXPECT_NEAR((picture.top() + caption.bottom() + 3 * line) / 2, cell.center().y(), 1e-9);
    EXPECT_DOUBLE_EQ(cell.height(), double(geometry.cell_max_height)) << "the row does not grow";

    const QString out = folder.sourcePath(QStringLiteral("remarks.pdf"));
    {
        PdfPageWriter pdf(plan, QStringLiteral("備考"));
        pdf.startPage(0);
        for (const PlannedCell& cell : plan.pages[0].rows[0].cells) {
            PreparedImage copy =
                process_image(paths.at(cell.image), double(geometry.contents_width),
                              double(geometry.contents_height), false);
            pdf.place(cell, copy);
            copy.remove();
        }
        pdf.finishPage(0);
        pdf.save(out);
    }
    // The layout has been checked in full by now; only the look into the PDF is skipped without a
    // reader.
    const std::optional<PdfReport> report = readPdf(out);
    if (!report)
        GTEST_SKIP() << "poppler-utils is not installed";
    for (const LaidOutText& remark : page.remarks)
        EXPECT_TRUE(report->pageTexts.value(0).contains(remark.text)) << remark.text.toStdString();
}

// A ledger's row: the picture's cell and the fields' cell ruled side by side across the text
// width, the picture centred in the first; in the second, from its top left, each field's label
// and value ruled in cells of their own with the text inside the cells' margins, then the
// remark's row with its lines one under the other.
TEST(APageLayout, rulesEachLedgerRowWithThePicturesFieldsBesideIt)
{
    GenerationOptions options;
    options.layout = PageLayoutKind::Ledger;
    options.rows = 2;
    // Brings the date field into the ledger, filled from the times given to planPages() below.
    options.time = TimeSource::Taken;
    options.pageTitle = QStringLiteral("題");
    options.caption = QStringLiteral("%F");
    const PageFrame frame = a4Landscape();
    const PagePlan plan =
        planPages(frame, computeGeometry(frame, options), options,
                  withRemarks({QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg")},
                              {QStringLiteral("一行目\n二行目")}),
                  std::vector<QDateTime>(2, QDateTime(QDate(2024, 5, 17), QTime(9, 30))));
    // The geometry is dereferenced on the next line, so a plan without one must end the test here.
    ASSERT_TRUE(plan.geometry.ledger);
    const LedgerGeometry& ledger = *plan.geometry.ledger;
    const double line = 5;
    const LaidOutPage page =
        layOutPage(plan, 0, line, [](qsizetype) { return std::optional(QSize(400, 300)); });

    // Each row: its two cells, then the label's and the value's cell of three fields and the
    // remark.
    constexpr std::size_t RULES_PER_ROW = 2 + 2 * 4;
    // Each row has 2 + 2 * 4 = 10 rules, which makes 20 for the page. They lie in one flat list,
    // so row 1 starts at index 10 with its picture's cell, then the fields' cell, then the first
    // label's.
    ASSERT_EQ(page.rules.size(), 2 * RULES_PER_ROW);
    ASSERT_EQ(page.pictures.size(), 2u);
    for (std::size_t row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QRectF& pictureCell = page.rules[row * RULES_PER_ROW];
        const QRectF& fieldsCell = page.rules[row * RULES_PER_ROW + 1];
        EXPECT_EQ(pictureCell.left(), frame.margins.left);
        // Together the two cells fill the text width, 297 - 25 - 25 mm.
        EXPECT_DOUBLE_EQ(pictureCell.width() + fieldsCell.width(), 247);
        // The plan keeps the row height in EMU, so it is converted first. Row 0 starts below the
        // title at 25 mm, and row 1 one row height further down.
        EXPECT_DOUBLE_EQ(pictureCell.top(), 20 + line + double(row) * mmFromEmu(plan.rowHeight));
        EXPECT_EQ(fieldsCell.topLeft(), pictureCell.topRight());
        EXPECT_NEAR(page.pictures[row].box.center().x(), pictureCell.center().x(), 1e-9);
        EXPECT_NEAR(page.pictures[row].box.center().y(), pictureCell.center().y(), 1e-9);
        EXPECT_TRUE(pictureCell.contains(page.pictures[row].box));
        const QRectF& firstLabel = page.rules[row * RULES_PER_ROW + 2];
        EXPECT_EQ(firstLabel.topLeft(), fieldsCell.topLeft());
        EXPECT_EQ(firstLabel.width(), double(ledger.label_width));
        EXPECT_EQ(firstLabel.height(), double(ledger.field_height));
    }

    // Labels and values in list order: the first row's three fields, its remark's label and its
    // two lines, then the second row's fields and its remark's label alone.
    QStringList texts;
    for (const LaidOutText& field : page.fields)
        texts.append(field.text);
    // The second entry got no remark, so its label stands without a value and the second row adds
    // 7 texts to the first row's 9.
    EXPECT_EQ(texts, QStringList({"番号", "1", "撮影日時", "2024/05/17 09:30", "タイトル", "a",
                                  "備考", "一行目", "二行目", "番号", "2", "撮影日時",
                                  "2024/05/17 09:30", "タイトル", "b", "備考"}));
    // Indexes 7 and 8 are the two lines of the first remark, after six texts for the three fields
    // and the remark's label at 6.
    EXPECT_EQ(page.fields[8].box.top(), page.fields[7].box.bottom());
    for (const LaidOutText& field : page.fields) {
        SCOPED_TRACE(field.text.toStdString());
        // A text belongs to a cell when its sides lie one margin inside the cell's and its top
        // falls within the cell. The top need not match the cell's, as the second line of a remark
        // starts lower in the same cell. The lower bound is exclusive, so a text starting on a
        // shared edge counts for the cell below.
        const auto ruledAround = [&](const QRectF& rule) {
            return qFuzzyCompare(field.box.left(), rule.left() + CELL_MARGIN_MM) &&
                   qFuzzyCompare(field.box.right(), rule.right() - CELL_MARGIN_MM) &&
                   rule.top() <= field.box.top() && field.box.top() < rule.bottom();
        };
        EXPECT_TRUE(std::any_of(page.rules.begin(), page.rules.end(), ruledAround));
        EXPECT_EQ(field.alignment, TextAlignment::Left);
    }
}

} // namespace
