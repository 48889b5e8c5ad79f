// SPDX-License-Identifier: GPL-3.0-or-later
// The page geometry and the page plan, worked out without any template or package.

#include "core/imagefailure.h"
#include "page/pageplan.h"
#include "qtprinters.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The geometry counts in millimetres and the plan in EMU, at 36000 to the millimetre. The
// conversion is exact because both are integers.
constexpr Emu mm(std::int64_t millimetres)
{
    return millimetres * EMU_PER_MM;
}

// A4 portrait with margins of 25 mm and a font of 3 mm: a text area of 160 x 247 mm.
PageFrame a4()
{
    PageFrame frame;
    frame.width = 210;
    frame.height = 297;
    frame.orientation = PageOrientation::Portrait;
    frame.margins = {25, 25, 25, 25};
    frame.font = {std::string("Noto Sans CJK JP"), 3};
    return frame;
}

// Title and caption are both set; tests that do without one reset it, which gives its height back
// to the table or the picture.
GenerationOptions layout(std::int64_t rows, std::int64_t columns)
{
    GenerationOptions options;
    options.rows = rows;
    options.columns = columns;
    options.pageTitle = QStringLiteral("写真一覧(%N)");
    options.pageTitleAlignment = TextAlignment::Center;
    options.caption = QStringLiteral("(%N) %F");
    return options;
}

// The names count from 0 while %N counts from 1, so a caption such as "(1) p0" shows if number and
// name were mixed up.
QStringList listOf(int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(QStringLiteral("/photos/p%1.jpg").arg(i));
    return paths;
}

// Each picture is taken a day after the one before, so a date in a title tells which picture it
// came from.
std::vector<QDateTime> timesOf(int count)
{
    const QDateTime first(QDate(2024, 5, 17), QTime(9, 30));
    std::vector<QDateTime> times;
    for (int i = 0; i < count; ++i)
        times.push_back(first.addDays(i));
    return times;
}

struct GeometryCase {
    const char* name;
    std::int64_t rows;
    std::int64_t columns;
    bool titles;
    bool captions;
    // The row's height in whole millimetres, rounded down: 239.5 / 2 = 119.75 gives 119.
    std::int64_t rowHeight;
    // The text width of 160 mm shared among the columns, rounded down: three columns get 53 each.
    std::int64_t roomWidth;
    // The row less 6 mm for a caption, two sizes of the 3 mm font. Without a caption the picture
    // has the whole row.
    std::int64_t roomHeight;
    // The longest caption in display columns. It shrinks as the columns grow in number: 90 for
    // one, 45 for two, 30 for three.
    std::int64_t charLimit;
};

class Geometry : public testing::TestWithParam<GeometryCase> {};

// Table height: 297 - 50 - 1.5 x 3 for the title's line, less 3 more for a page title.
TEST_P(Geometry, sharesTheTextAreaOutAmongTheCells)
{
    const GeometryCase& c = GetParam();
    GenerationOptions options = layout(c.rows, c.columns);
    // Without a page title the table gains 3 mm: 242.5 / 2 = 121.25 gives rows of 121 instead of
    // 119.
    if (!c.titles)
        options.pageTitle.reset();
    if (!c.captions)
        options.caption.reset();
    const PageGeometry g = computeGeometry(a4(), options);
    EXPECT_EQ(g.cell_max_height, c.rowHeight);
    EXPECT_EQ(g.contents_width, c.roomWidth);
    EXPECT_EQ(g.contents_height, c.roomHeight);
    EXPECT_EQ(g.char_limit, c.charLimit);
    EXPECT_EQ(g.page_cells, c.rows * c.columns);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Geometry,
    testing::Values(GeometryCase{"2x2_titles_captions", 2, 2, true, true, 119, 80, 113, 45},
                    GeometryCase{"2x2_titles", 2, 2, true, false, 119, 80, 119, 45},
                    GeometryCase{"2x2_captions", 2, 2, false, true, 121, 80, 115, 45},
                    GeometryCase{"1x3", 1, 3, true, true, 239, 53, 233, 30},
                    GeometryCase{"4x1", 4, 1, true, true, 59, 160, 53, 90}),
    [](const testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

// Each pair has one bad count and one good one, so rows and columns are shown to be checked
// separately. Only the fact of a failure matters here, not its type.
TEST(GeometryFailure, rejectsCountsThatAreNoWholeNumberOrZero)
{
    for (const auto& [rows, columns] :
         std::vector<std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>>>{
             {std::nullopt, 2}, {2, std::nullopt}, {0, 2}, {2, 0}}) {
        GenerationOptions options = layout(1, 1);
        options.rows = rows;
        options.columns = columns;
        EXPECT_THROW(computeGeometry(a4(), options), std::exception);
    }
}

struct PlanCase {
    int images;
    std::int64_t rows;
    std::int64_t columns;
    // The outer list has an entry for each page, the inner one the number of cells in each row.
    // {{2, 2}, {1}} is a full page and then a page with one row of one cell.
    std::vector<std::vector<int>> cellsPerRowPerPage;
};

class Plan : public testing::TestWithParam<PlanCase> {};

TEST_P(Plan, fillsRowsLeftToRightAndPagesTopToBottomInListOrder)
{
    const PlanCase& c = GetParam();
    const GenerationOptions options = layout(c.rows, c.columns);
    const PageGeometry geometry = computeGeometry(a4(), options);
    const PagePlan plan =
        planPages(a4(), geometry, options, entriesOf(listOf(c.images)), timesOf(c.images));

    // The loop uses the page's index for the expected rows, so a wrong number of pages must end
    // the test first.
    ASSERT_EQ(plan.pages.size(), c.cellsPerRowPerPage.size());
    EXPECT_EQ(plan.columns, c.columns);
    EXPECT_EQ(plan.rowHeight, mm(geometry.cell_max_height));
    EXPECT_EQ(plan.titleAlignment, TextAlignment::Center);
    // Runs on over rows and pages and is never reset, which ties every cell to its place in the
    // list.
    qsizetype next = 0;
    for (std::size_t p = 0; p < plan.pages.size(); ++p) {
        const PlannedPage& page = plan.pages[p];
        // In a page title %N is the page's number, whereas in a caption it is the picture's.
        EXPECT_EQ(page.title, QStringLiteral("写真一覧(%1)").arg(p + 1));
        std::vector<int> cellsPerRow;
        for (const PlannedRow& row : page.rows) {
            cellsPerRow.push_back(int(row.cells.size()));
            for (const PlannedCell& cell : row.cells) {
                EXPECT_EQ(cell.image, next);
                EXPECT_EQ(cell.caption, QStringLiteral("(%1) p%2").arg(next + 1).arg(next));
                // The extra parentheses keep the macro from taking the comma between the braces as
                // the end of an argument.
                EXPECT_EQ(cell.room,
                          (EmuSize{mm(geometry.contents_width), mm(geometry.contents_height)}));
                ++next;
            }
        }
        EXPECT_EQ(cellsPerRow, c.cellsPerRowPerPage[p]) << "page " << p + 1;
    }
    // Catches pictures missing at the end of the plan, which the checks inside the loops cannot
    // see.
    EXPECT_EQ(next, c.images);
}

// Rows and pages are made only as pictures need them: three pictures on a 3 x 5 page give one row
// of three without empty cells or rows, and an empty list gives no page.
INSTANTIATE_TEST_SUITE_P(Cases, Plan,
                         testing::Values(PlanCase{1, 2, 2, {{1}}}, PlanCase{4, 2, 2, {{2, 2}}},
                                         PlanCase{5, 2, 2, {{2, 2}, {1}}},
                                         PlanCase{7, 1, 3, {{3}, {3}, {1}}},
                                         PlanCase{3, 3, 5, {{3}}}, PlanCase{0, 2, 2, {}}));

// With two pictures a page, the second page starts at the third picture, two days after 17 May,
// hence the 19th in its title.
TEST(PlanText, takesTitlesFromEachPagesFirstTimeAndCutsLongCaptions)
{
    GenerationOptions options = layout(1, 2);
    options.pageTitle = QStringLiteral("%Y-%m-%d");
    options.caption = QStringLiteral("%F");
    QStringList paths = listOf(3);
    paths[1] = QStringLiteral("/photos/") + QString(60, u'x') + QStringLiteral(".png");
    const PageGeometry geometry = computeGeometry(a4(), options);
    // The cut expected below depends on this limit. The 36 characters kept and the five of the
    // mark make 41, which is 4 below it.
    ASSERT_EQ(geometry.char_limit, 45);
    const PagePlan plan = planPages(a4(), geometry, options, entriesOf(paths), timesOf(3));

    ASSERT_EQ(plan.pages.size(), 2u);
    EXPECT_EQ(plan.pages[0].title, QStringLiteral("2024-05-17"));
    EXPECT_EQ(plan.pages[1].title, QStringLiteral("2024-05-19"));
    EXPECT_EQ(plan.pages[0].rows[0].cells[1].caption, QString(36, u'x') + QStringLiteral("[...]"));
}

// Both come out as unset, which differs from an empty text that would still be there to print.
TEST(PlanText, leavesOutTitlesAndCaptionsThatAreNotAskedFor)
{
    GenerationOptions options = layout(2, 2);
    options.pageTitle.reset();
    options.caption.reset();
    const PagePlan plan =
        planPages(a4(), computeGeometry(a4(), options), options, entriesOf(listOf(2)), timesOf(2));
    ASSERT_EQ(plan.pages.size(), 1u);
    EXPECT_EQ(plan.pages[0].title, std::nullopt);
    EXPECT_EQ(plan.pages[0].rows[0].cells[0].caption, std::nullopt);
}

// Six entries but only five times: planning stops at the shorter list without failing, so the
// second page ends with index 4.
TEST(PlanText, endsWithTheLastPictureWhoseTimeIsKnown)
{
    const GenerationOptions options = layout(2, 2);
    const PagePlan plan =
        planPages(a4(), computeGeometry(a4(), options), options, entriesOf(listOf(6)), timesOf(5));
    ASSERT_EQ(plan.pages.size(), 2u);
    EXPECT_EQ(plan.pages[1].rows.back().cells.back().image, 4);
}

TEST(PlanText, namesThePictureWhoseCaptionCannotBeFormed)
{
    GenerationOptions options = layout(2, 2);
    options.caption = QStringLiteral("%Ec");
    const QStringList paths = listOf(2);
    // Caught by hand rather than with EXPECT_THROW, because the failure's file and message are
    // checked as well. The first picture is the one named, as its caption is the first to be
    // formed.
    try {
        planPages(a4(), computeGeometry(a4(), options), options, entriesOf(paths), timesOf(2));
        FAIL() << "a rejected pattern was accepted";
    } catch (const ImageFailure& failure) {
        EXPECT_EQ(failure.file(), paths[0]);
        EXPECT_EQ(failure.message(),
                  QStringLiteral("ファイル「/photos/p0.jpg」の処理に失敗しました。"));
    }
}

// With remarks, a row keeps 1.5 font sizes for each of its lines of text: the caption's, the
// remark's and the empty line that ends them. Table height 239.5 as above, 2 rows, font 3 mm.
struct RemarkRoomCase {
    const char* name;
    bool captions;
    QStringList remarks;
    qsizetype remarkLines;
    std::int64_t roomHeight;
};

class RemarkGeometry : public testing::TestWithParam<RemarkRoomCase> {};

// Remarks take height from the picture alone. The row's height, the widths and the caption's limit
// stay as in a geometry without remarks.
TEST_P(RemarkGeometry, shrinksThePicturesRoomByTheLinesOfTheLongestRemark)
{
    const RemarkRoomCase& c = GetParam();
    GenerationOptions options = layout(2, 2);
    if (!c.captions)
        options.caption.reset();
    const PageGeometry plain = computeGeometry(a4(), options);
    const PageGeometry g = computeGeometry(a4(), options, c.remarks);
    EXPECT_EQ(g.remark_lines, c.remarkLines);
    EXPECT_EQ(g.contents_height, c.roomHeight);
    EXPECT_EQ(g.contents_width, plain.contents_width);
    EXPECT_EQ(g.char_limit, plain.char_limit);
    EXPECT_EQ(g.cell_max_height, plain.cell_max_height);
    // The width follows from the two columns, so it is 41 in all cases, whatever the remarks are.
    EXPECT_EQ(remarkLineWidth(g), 41);
}

// Remarks without text reserve nothing, not even the empty line, so the room stays at 113. Fifty
// narrow characters wrap at 41 into two lines: with caption and empty line that is (239.5 - 4.5 x
// 4 x 2) / 2 = 101.75, so 101. Ten lines count as three and give (239.5 - 4.5 x 5 x 2) / 2 =
// 97.25, so 97.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemarkGeometry,
    testing::Values(
        RemarkRoomCase{"none", true, {}, 0, 113},
        RemarkRoomCase{"only_empty", true, {QString(), QStringLiteral("\n")}, 0, 113},
        // (239.5 - 1.5 x 3 x 3 lines x 2 rows) / 2
        RemarkRoomCase{"one_line", true, {QString(), QStringLiteral("北側")}, 1, 106},
        RemarkRoomCase{"one_line_no_captions", false, {QStringLiteral("北側")}, 1, 110},
        RemarkRoomCase{"two_lines_wrapped", true, {QString(50, u'x')}, 2, 101},
        RemarkRoomCase{
            "ten_lines", true, {QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10")}, 3, 97}),
    [](const testing::TestParamInfo<RemarkRoomCase>& info) {
        return std::string(info.param.name);
    });

// A row too low for the remark's lines keeps one line for the picture, and one line of remark at
// least.
TEST(RemarkGeometry, reservesNoMoreLinesThanARowHolds)
{
    PageFrame low = a4();
    low.height = 95; // a table of 95 - 50 - 4.5 - 3 = 37.5 mm
    GenerationOptions options = layout(2, 2);
    const QStringList tenLines = {QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10")};
    // A row of 18.75 mm holds four lines of 4.5 mm: picture, caption, remark, empty line.
    EXPECT_EQ(computeGeometry(low, options, tenLines).remark_lines, 1);
    // The caption's line is free now and goes to the remark.
    options.caption.reset();
    EXPECT_EQ(computeGeometry(low, options, tenLines).remark_lines, 2);
    // The table is down to 2.5 mm, less than a single line, and the lower limit of one remark line
    // takes effect.
    low.height = 60;
    EXPECT_EQ(computeGeometry(low, options, tenLines).remark_lines, 1);
}

// The geometry is made from three remarks and the plan from four entries, so the last picture has
// none. The line count reserved by the geometry is what cuts the third remark.
TEST(PlanText, wrapsEachRemarkIntoTheLinesItsRowKeeps)
{
    GenerationOptions options = layout(1, 3);
    const QStringList remarks = {QStringLiteral("北側の外壁\nひび割れ"), QString(),
                                 QStringLiteral("1\n2\n3\n4")};
    const QStringList paths = listOf(4);
    const PageGeometry geometry = computeGeometry(a4(), options, remarks);
    // The longest remark has four lines, but no more than three are kept.
    ASSERT_EQ(geometry.remark_lines, 3);
    ListEntries entries = entriesOf(paths);
    for (qsizetype i = 0; i < remarks.size(); ++i)
        entries[i].remark = remarks[i];
    const PagePlan plan = planPages(a4(), geometry, options, entries, timesOf(4));
    ASSERT_EQ(plan.pages.size(), 2u);
    const std::vector<PlannedCell>& cells = plan.pages[0].rows[0].cells;
    EXPECT_EQ(cells[0].remark,
              QStringList({QStringLiteral("北側の外壁"), QStringLiteral("ひび割れ")}));
    EXPECT_EQ(cells[1].remark, QStringList());
    EXPECT_EQ(cells[2].remark,
              QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3[...]")}));
    EXPECT_EQ(plan.pages[1].rows[0].cells[0].remark, QStringList()) << "beyond the remarks given";
    // All pictures get the same room, also the one without a remark.
    for (const PlannedCell& cell : cells)
        EXPECT_EQ(cell.room.height, mm(geometry.contents_height));
}

struct BoxCase {
    std::int64_t roomWidth;
    std::int64_t roomHeight;
    QSize pixels;
    std::int64_t width;
    std::int64_t height;
};

class Box : public testing::TestWithParam<BoxCase> {};

// The picture keeps its proportions, and the tighter side decides. For 400 x 300 in 80 x 113 the
// width allows 78.4 and the height follows with 58.8, giving 78 x 58. For 100 x 400 the height
// decides: 110.74 and 27.7 give 27 x 110.
TEST_P(Box, fitsThePictureInItsRoomLessTwoPercentInWholeMillimetres)
{
    const BoxCase& c = GetParam();
    EXPECT_EQ(pictureBox({mm(c.roomWidth), mm(c.roomHeight)}, c.pixels),
              (EmuSize{mm(c.width), mm(c.height)}));
}

// A room without height gives an empty box of 0 x 0 rather than a failure.
INSTANTIATE_TEST_SUITE_P(Cases, Box,
                         testing::Values(BoxCase{80, 113, {400, 300}, 78, 58},
                                         BoxCase{80, 119, {300, 400}, 78, 104},
                                         BoxCase{80, 113, {100, 400}, 27, 110},
                                         BoxCase{80, 80, {500, 500}, 78, 78},
                                         BoxCase{53, 0, {500, 300}, 0, 0}));

} // namespace
