// SPDX-License-Identifier: GPL-3.0-or-later
// The ledger's geometry and fields, worked out without any template or package.

#include "page/ledgerplan.h"
#include "page/pageplan.h"
#include "page/remarklines.h"

#include <gtest/gtest.h>

namespace {

// A `width` x `height` page with margins of 25 mm and a font of 4 mm.
PageFrame pageOf(double width, double height)
{
    PageFrame frame;
    frame.width = width;
    frame.height = height;
    frame.margins = {25, 25, 25, 25};
    frame.font = {std::string("Noto Serif CJK JP"), 4};
    return frame;
}

GenerationOptions ledgerOf(std::int64_t rows, TimeSource time, bool captions)
{
    GenerationOptions options;
    options.layout = PageLayoutKind::Ledger;
    options.rows = rows;
    options.columns = 4; // not used by a ledger
    options.time = time;
    options.pageTitle = QStringLiteral("写真台帳(%N)");
    if (captions)
        options.caption = QStringLiteral("(%N) %F");
    else
        options.caption.reset();
    return options;
}

struct LedgerCase {
    const char* name;
    double width;
    double height;
    std::int64_t rows;
    TimeSource time;
    bool captions;
    std::int64_t pictureWidth; // the picture's column
    std::int64_t labelWidth;
    std::int64_t remarkHeight;
};

// Text width 160 mm on A4 portrait, 247 mm landscape, 247 mm on A3 portrait; rows of 79, 75 and
// 90 mm. The picture takes three fifths unless the time's longer label needs more room.
const LedgerCase CASES[] = {
    {"A4portrait3rows", 210, 297, 3, TimeSource::Taken, true, 96, 20, 79 - 18 - 3},
    {"A4portrait3rowsLongTimeLabel", 210, 297, 3, TimeSource::Now, true, 88, 32, 79 - 18 - 3},
    {"A4landscape2rows", 297, 210, 2, TimeSource::Modified, false, 148, 28, 75 - 12 - 3},
    {"A3portrait4rows", 297, 420, 4, TimeSource::Created, true, 148, 28, 90 - 18 - 3},
};

class LedgerGeometryTest : public testing::TestWithParam<LedgerCase> {};

TEST_P(LedgerGeometryTest, givesThePictureThreeFifthsAndItsFieldsTheRestOfTheRow)
{
    const LedgerCase& c = GetParam();
    const GenerationOptions options = ledgerOf(c.rows, c.time, c.captions);
    const PageGeometry g = computeGeometry(pageOf(c.width, c.height), options);
    ASSERT_TRUE(g.ledger);
    EXPECT_EQ(g.columns, 1);
    EXPECT_EQ(g.page_cells, c.rows);
    EXPECT_EQ(g.ledger->picture_width, c.pictureWidth);
    EXPECT_DOUBLE_EQ(double(g.ledger->picture_width) + g.ledger->fields_width, g.table_width);
    EXPECT_EQ(g.ledger->label_width, c.labelWidth);
    // The fields' table inside its cell's margins; a time "2024/05/03 14:20" fits its value.
    EXPECT_EQ(g.ledger->label_width + g.ledger->value_width + 4,
              std::int64_t(g.ledger->fields_width));
    EXPECT_GE(g.ledger->value_width, 16 * 2 + 4);
    EXPECT_EQ(g.ledger->field_height, 6);
    EXPECT_EQ(g.ledger->remark_height, c.remarkHeight);
    EXPECT_EQ(g.remark_lines, c.remarkHeight / 6);
    EXPECT_EQ(g.contents_width, c.pictureWidth - 4);
    EXPECT_EQ(g.contents_height, g.cell_max_height - 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, LedgerGeometryTest, testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LedgerPlan, givesEveryPictureARowWithItsNumberTimeCaptionAndRemark)
{
    const GenerationOptions options = ledgerOf(3, TimeSource::Taken, true);
    const PageFrame frame = pageOf(210, 297);
    const PageGeometry geometry = computeGeometry(frame, options);
    const QStringList paths = {QStringLiteral("/photos/n.jpg"), QStringLiteral("/photos/s.jpg"),
                               QStringLiteral("/photos/e.jpg"), QStringLiteral("/photos/w.jpg")};
    const std::vector<QDateTime> times(4, QDateTime(QDate(2024, 5, 3), QTime(14, 20, 59)));
    const QString endless = QStringLiteral("長い備考").repeated(200);
    const PagePlan plan = planPages(frame, geometry, options, paths, times,
                                    {QStringLiteral("北側外壁"), {}, {}, endless});

    ASSERT_EQ(plan.pages.size(), 2u);
    EXPECT_EQ(plan.pages[0].rows.size(), 3u);
    ASSERT_EQ(plan.pages[1].rows.size(), 1u);
    const PlannedCell& first = plan.pages[0].rows[0].cells.at(0);
    ASSERT_EQ(first.fields.size(), 3u);
    EXPECT_EQ(first.fields[0].label, QStringLiteral("番号"));
    EXPECT_EQ(first.fields[0].value, QStringLiteral("1"));
    EXPECT_EQ(first.fields[1].label, QStringLiteral("撮影日時"));
    EXPECT_EQ(first.fields[1].value, QStringLiteral("2024/05/03 14:20"));
    EXPECT_EQ(first.fields[2].label, QStringLiteral("タイトル"));
    EXPECT_EQ(first.fields[2].value, QStringLiteral("(1) n"));
    EXPECT_EQ(first.remark, QStringList{QStringLiteral("北側外壁")});
    EXPECT_TRUE(plan.pages[0].rows[1].cells.at(0).remark.isEmpty());

    const PlannedCell& last = plan.pages[1].rows[0].cells.at(0);
    EXPECT_EQ(last.fields[0].value, QStringLiteral("4"));
    EXPECT_EQ(last.remark.size(), geometry.remark_lines);
    EXPECT_TRUE(last.remark.back().endsWith(QStringLiteral("[...]")));
    EXPECT_GT(geometry.remark_lines, MAX_REMARK_LINES) << "a ledger's remark takes the row";
}

TEST(LedgerPlan, leavesTheCaptionOutWhenCaptionsAreOff)
{
    const GenerationOptions options = ledgerOf(2, TimeSource::Modified, false);
    const PageFrame frame = pageOf(297, 210);
    const PagePlan plan = planPages(frame, computeGeometry(frame, options), options,
                                    {QStringLiteral("/a.jpg")}, {QDateTime::currentDateTime()});
    const PlannedCell& cell = plan.pages.at(0).rows.at(0).cells.at(0);
    ASSERT_EQ(cell.fields.size(), 2u);
    EXPECT_EQ(cell.fields[1].label, QStringLiteral("画像更新日時"));
    EXPECT_FALSE(cell.caption);
}

} // namespace
