// SPDX-License-Identifier: GPL-3.0-or-later
// The ledger's geometry and fields, worked out without any template or package.

#include "page/ledgerplan.h"
#include "page/measures.h"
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

// The page title is set in both variants, so its height is taken off the table in each geometry
// made from these options. With `captions` false the caption is unset, which also takes the title
// field out of the ledger.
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
    // In mm, like the other sizes. The four characters of 撮影日時 at 4 mm each give 16 + 5 = 21, and
    // the six of 画像更新日時 give 24 + 5 = 29.
    std::int64_t labelWidth;
    // What the row leaves to the remark: the row's height less 6 mm for each other field and 3 mm
    // that the fields' table stays below the row. With captions there are three other fields (18
    // mm), without them two (12 mm).
    std::int64_t remarkHeight;
};

// Text width 160 mm on A4 portrait, 247 mm landscape, 247 mm on A3 portrait; rows of 79, 75 and
// 90 mm. The picture takes three fifths unless the time's longer label and a time need more room;
// the label column is as wide as the longest label shown.
const LedgerCase CASES[] = {
    {"A4portrait3rows", 210, 297, 3, TimeSource::Taken, true, 96, 21, 79 - 18 - 3},
    {"A4portrait3rowsLongTimeLabel", 210, 297, 3, TimeSource::Now, true, 84, 33, 79 - 18 - 3},
    {"A4landscape2rows", 297, 210, 2, TimeSource::Modified, false, 148, 29, 75 - 12 - 3},
    {"A3portrait4rows", 297, 420, 4, TimeSource::Created, true, 148, 29, 90 - 18 - 3},
};

class LedgerGeometryTest : public testing::TestWithParam<LedgerCase> {};

// Checks the split from the outside in: first picture against fields, then label against value,
// then the heights. For the first case that is 160 = 96 + 64 in width, and 64 = 21 + 43 within the
// fields.
TEST_P(LedgerGeometryTest, givesThePictureThreeFifthsAndItsFieldsTheRestOfTheRow)
{
    const LedgerCase& c = GetParam();
    const GenerationOptions options = ledgerOf(c.rows, c.time, c.captions);
    const PageGeometry g = computeGeometry(pageOf(c.width, c.height), options);
    // Every later check reads through g.ledger, so the test has to stop here when it is not set.
    ASSERT_TRUE(g.ledger);
    // The options ask for four columns, yet a ledger has one cell in each row, so a page holds as
    // many pictures as rows.
    EXPECT_EQ(g.columns, 1);
    EXPECT_EQ(g.page_cells, c.rows);
    EXPECT_EQ(g.ledger->picture_width, c.pictureWidth);
    // The picture's column is a whole number of millimetres and the fields get the exact
    // remainder, so no width is lost to rounding: 247 x 3/5 = 148.2 becomes 148 and leaves 99.
    EXPECT_DOUBLE_EQ(double(g.ledger->picture_width) + g.ledger->fields_width, g.table_width);
    EXPECT_EQ(g.ledger->label_width, c.labelWidth);
    // The fields' table fills its cell; a time "2024/05/03 14:20" fits on a value's line.
    EXPECT_DOUBLE_EQ(double(g.ledger->label_width) + g.ledger->value_width, g.ledger->fields_width);
    // Only a lower bound: wider pages leave more room for values, but the sixteen characters of a
    // time must fit in all cases.
    EXPECT_GE(g.ledger->value_chars, printedWidth(U"2024/05/03 14:20"));
    // One line at 1.5 times the font size of 4 mm.
    EXPECT_EQ(g.ledger->field_height, 6);
    EXPECT_EQ(g.ledger->fields_height, g.cell_max_height - 3);
    EXPECT_EQ(g.ledger->remark_height, c.remarkHeight);
    // Integer division drops a part of a line: 58 mm hold nine lines of 6 mm, and 4 mm stay over.
    EXPECT_EQ(g.remark_lines, c.remarkHeight / 6);
    // The picture may use its column less 4 mm, so a column of 96 mm leaves 92.
    EXPECT_EQ(g.contents_width, c.pictureWidth - 4);
    EXPECT_EQ(g.contents_height, g.cell_max_height - 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, LedgerGeometryTest, testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The sum of the rows' heights of a picture's fields.
std::int64_t tableHeight(const PlannedCell& cell)
{
    // Only fields that were planned count; one left out of a low row adds nothing.
    std::int64_t height = 0;
    for (const LedgerField& field : cell.fields)
        height += field.height;
    return height;
}

// Four pictures at three rows a page give a full page and a second page with a single row. The
// first and last pictures carry a short and an overlong remark, and the ones between carry none,
// so one plan shows all three outcomes.
TEST(LedgerPlan, givesEveryPictureARowWithItsNumberTimeCaptionAndRemark)
{
    const GenerationOptions options = ledgerOf(3, TimeSource::Taken, true);
    const PageFrame frame = pageOf(210, 297);
    const PageGeometry geometry = computeGeometry(frame, options);
    ListEntries entries =
        entriesOf({QStringLiteral("/photos/n.jpg"), QStringLiteral("/photos/s.jpg"),
                   QStringLiteral("/photos/e.jpg"), QStringLiteral("/photos/w.jpg")});
    entries[0].remark = QStringLiteral("北側外壁");
    // 800 characters, far more than the nine lines the remark's field holds, so it must be cut.
    entries[3].remark = QStringLiteral("長い備考").repeated(200);
    // The 59 seconds show that a printed time drops its seconds and is not rounded up to 14:21.
    const std::vector<QDateTime> times(4, QDateTime(QDate(2024, 5, 3), QTime(14, 20, 59)));
    const PagePlan plan = planPages(frame, geometry, options, entries, times);

    ASSERT_EQ(plan.pages.size(), 2u);
    EXPECT_EQ(plan.pages[0].rows.size(), 3u);
    ASSERT_EQ(plan.pages[1].rows.size(), 1u);
    const PlannedCell& first = plan.pages[0].rows[0].cells.at(0);
    const QStringList labels = {QStringLiteral("番号"), QStringLiteral("撮影日時"),
                                QStringLiteral("タイトル"), QStringLiteral("備考")};
    // In the caption pattern %N gives the picture's number and %F its file name without folder and
    // extension, so /photos/n.jpg becomes "(1) n".
    const QStringList values = {QStringLiteral("1"), QStringLiteral("2024/05/03 14:20"),
                                QStringLiteral("(1) n"), QStringLiteral("北側外壁")};
    // The loop indexes `labels` and `values` by the field's position, so a fifth field would read
    // past the end of both lists.
    ASSERT_EQ(first.fields.size(), 4u);
    for (std::size_t i = 0; i < first.fields.size(); ++i) {
        EXPECT_EQ(first.fields[i].label, labels[qsizetype(i)]);
        EXPECT_EQ(first.fields[i].labelLines, QStringList{labels[qsizetype(i)]});
        EXPECT_EQ(first.fields[i].lines, QStringList{values[qsizetype(i)]});
        EXPECT_FALSE(first.fields[i].cut);
    }
    EXPECT_EQ(first.fields[0].height, geometry.ledger->field_height);
    EXPECT_EQ(first.fields[3].height, geometry.ledger->remark_height);
    // Three fields of 6 mm and a remark of 58 mm make 76 mm, which is the row's 79 less 3.
    EXPECT_EQ(tableHeight(first), geometry.ledger->fields_height);
    EXPECT_EQ(first.remark, QStringList{QStringLiteral("北側外壁")});
    // The cell's own remark list is empty for an entry without one.
    EXPECT_TRUE(plan.pages[0].rows[1].cells.at(0).remark.isEmpty());

    const PlannedCell& last = plan.pages[1].rows[0].cells.at(0);
    // Numbers run on through the list and do not start again on a new page.
    EXPECT_EQ(last.fields[0].value, QStringLiteral("4"));
    // A cut remark fills all lines of its field, and the mark stands at the end of the last one
    // instead of on a line of its own.
    EXPECT_EQ(last.remark.size(), geometry.remark_lines);
    EXPECT_TRUE(last.remark.back().endsWith(QStringLiteral("[...]")));
    EXPECT_TRUE(last.fields[3].cut);
    EXPECT_GT(geometry.remark_lines, MAX_REMARK_LINES) << "a ledger's remark takes the row";
}

// Without a caption the title field is gone altogether, not left empty, so the remark moves up to
// the third place. The picture's time is the current one because only the label of the time is
// checked here.
TEST(LedgerPlan, leavesTheCaptionOutWhenCaptionsAreOff)
{
    const GenerationOptions options = ledgerOf(2, TimeSource::Modified, false);
    const PageFrame frame = pageOf(297, 210);
    const PagePlan plan =
        planPages(frame, computeGeometry(frame, options), options,
                  entriesOf({QStringLiteral("/a.jpg")}), {QDateTime::currentDateTime()});
    const PlannedCell& cell = plan.pages.at(0).rows.at(0).cells.at(0);
    ASSERT_EQ(cell.fields.size(), 3u);
    EXPECT_EQ(cell.fields[1].label, QStringLiteral("画像更新日時"));
    EXPECT_EQ(cell.fields[2].name, QStringLiteral("備考"));
    EXPECT_FALSE(cell.caption);
}

// The bundled template's page: A4 with margins of 1417 twentieths of a point and a font of 3 mm.
PageFrame templateA4()
{
    PageFrame frame = pageOf(210, 297);
    frame.margins = {24.99, 24.99, 24.99, 24.99};
    frame.font.size = 3;
    return frame;
}

// Twenty wide characters, which take 40 columns of display width. The cases repeat it to make
// values of a known length.
const QString TWENTY = QStringLiteral("北側通り芯基礎配筋検査鉄筋径間隔確認済み");
const QString LONG_CAPTION = QStringLiteral("(1) 基礎配筋検査_北側通り芯X1");

// A ledger of seven fields, the given values in the trade's four.
struct SevenFields {
    GenerationOptions options;
    ListEntry entry{QStringLiteral("/photos/x.jpg"), {}, 0, {}};
};

// The fields are number, time, three that take `value`, title and remark, in that order. Tests
// that need another order change ledgerFields before they compute the geometry.
SevenFields sevenFields(std::int64_t rows, const QString& value, const QString& remark)
{
    SevenFields ledger;
    ledger.options = ledgerOf(rows, TimeSource::Taken, true);
    ledger.options.caption = QStringLiteral("(%N) 基礎配筋検査_北側通り芯X1");
    ledger.options.ledgerFields = {QStringLiteral("番号"),     QStringLiteral("日時"),
                                   QStringLiteral("工事名"),   QStringLiteral("工種"),
                                   QStringLiteral("撮影箇所"), QStringLiteral("タイトル"),
                                   QStringLiteral("備考")};
    // These keys have to be spelled exactly like the names in ledgerFields, as the name is what
    // ties a value to its field.
    for (const char* name : {"工事名", "工種", "撮影箇所"})
        ledger.entry.fields.insert(QString::fromUtf8(name), value);
    ledger.entry.remark = remark;
    return ledger;
}

struct CutCase {
    const char* name;
    std::int64_t rows;
    int valueRepeats; // of TWENTY, in each of the trade's fields
    QString remark;
    // Compared as a list, so the names must stand in the ledger's order.
    QStringList cut; // the fields cut short or left out
};

class LedgerCuts : public testing::TestWithParam<CutCase> {};

// The same entry goes through cutLedgerFields and planPages, and both have to agree on which
// fields are cut. A plan can show this only for the fields it still holds; those left out are
// known from the returned list alone.
TEST_P(LedgerCuts, keepEveryValueWholeThatFitsAndCutTheLastFields)
{
    const CutCase& c = GetParam();
    const PageFrame frame = templateA4();
    const SevenFields ledger = sevenFields(c.rows, TWENTY.repeated(c.valueRepeats), c.remark);
    const PageGeometry geometry = computeGeometry(frame, ledger.options);
    const QDateTime time(QDate(2024, 5, 3), QTime(14, 20));
    const PagePlan plan = planPages(frame, geometry, ledger.options, {ledger.entry}, {time});
    const PlannedCell& cell = plan.pages.at(0).rows.at(0).cells.at(0);
    EXPECT_EQ(cutLedgerFields(frame, ledger.options, ledger.entry, 0, time), c.cut);
    EXPECT_LE(tableHeight(cell), geometry.ledger->fields_height);
    for (const LedgerField& field : cell.fields) {
        SCOPED_TRACE(field.name.toStdString());
        const bool cut = c.cut.contains(field.name);
        EXPECT_EQ(field.cut, cut);
        // Breaking a line drops the space at the break, so both sides are compared without spaces.
        // The value is copied first because remove() changes the string it is called on.
        if (!field.cut)
            EXPECT_EQ(field.lines.join(QString()).remove(u' '), QString(field.value).remove(u' '));
        else
            EXPECT_TRUE(field.lines.back().endsWith(QStringLiteral("[...]")));
        // The 3 is the font size from templateA4(); each field must be high enough for all its
        // lines at that size.
        EXPECT_GE(double(field.height), double(field.lines.size()) * LINE_ALLOWANCE * 3);
        // This holds for cut lines too, so the mark has to fit within the value's width.
        for (const QString& line : field.lines)
            EXPECT_LE(printedWidth(line.toStdU32String()), geometry.ledger->value_chars);
    }
    // The list of cuts does not tell shortened fields from missing ones, so the number of fields
    // is fixed only when nothing is cut.
    if (c.cut.isEmpty())
        EXPECT_EQ(cell.fields.size(), 7u);
}

// Four repeats make values of 80 characters, and the fields from 工種 to the title give way while
// the empty remark is not reported. At twelve rows the table of about 239.5 mm leaves 19 mm a row,
// where only the number and the time stay whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, LedgerCuts,
    testing::Values(
        CutCase{"wholeAtThreeRows", 3, 1, QStringLiteral("北側外壁"), {}},
        CutCase{"wholeAtTwoRows", 2, 1, QStringLiteral("北側外壁のひび割れ 幅 0.3 mm"), {}},
        CutCase{"remarkCutAtThreeRows",
                3,
                1,
                QStringLiteral("長い備考").repeated(40),
                {QStringLiteral("備考")}},
        CutCase{"lastFieldsCutAtThreeRows",
                3,
                4,
                QString(),
                {QStringLiteral("工種"), QStringLiteral("撮影箇所"), QStringLiteral("タイトル")}},
        CutCase{"fieldsLeftOutOfALowRow",
                12,
                1,
                QStringLiteral("北側外壁"),
                {QStringLiteral("工事名"), QStringLiteral("工種"), QStringLiteral("撮影箇所"),
                 QStringLiteral("タイトル"), QStringLiteral("備考")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LedgerPlan, givesTheRestOfTheRowToTheRemarkWhereverItStands)
{
    const PageFrame frame = templateA4();
    SevenFields ledger = sevenFields(2, TWENTY, QStringLiteral("北側外壁"));
    // Moves the remark from the last place to the third. Geometry and plan are both made from the
    // options after this change, so they see the same order.
    ledger.options.ledgerFields.move(6, 2);
    const PageGeometry geometry = computeGeometry(frame, ledger.options);
    const PagePlan plan = planPages(frame, geometry, ledger.options, {ledger.entry},
                                    {QDateTime(QDate(2024, 5, 3), QTime(14, 20))});
    const PlannedCell& cell = plan.pages.at(0).rows.at(0).cells.at(0);
    ASSERT_EQ(cell.fields.size(), 7u);
    EXPECT_EQ(cell.fields[2].name, QStringLiteral("備考"));
    // The fields fill their table exactly, as the remark takes up what the other six leave.
    EXPECT_EQ(tableHeight(cell), geometry.ledger->fields_height);
    for (std::size_t i = 0; i < cell.fields.size(); ++i) {
        // Any other field is just as high as the longer of its broken label and its broken value
        // needs, so none of the spare height goes to it.
        if (i != 2)
            EXPECT_EQ(
                cell.fields[i].height,
                ledgerRowHeight(
                    std::max(cell.fields[i].labelLines.size(), cell.fields[i].lines.size()), 3));
    }
    EXPECT_GT(cell.fields[2].height, 3 * geometry.ledger->field_height);
}

// The name has 18 characters, which in one line at 3 mm would need 54 mm. The label must break
// instead, and the joined lines show that no character is lost on the way.
TEST(LedgerPlan, breaksALongLabelAndKeepsItsColumnNarrow)
{
    const PageFrame frame = templateA4();
    GenerationOptions options = ledgerOf(3, TimeSource::Taken, false);
    const QString longName = QStringLiteral("工種区分予備工種区分予備工種区分予備");
    options.ledgerFields = {QStringLiteral("番号"), longName};
    const PageGeometry geometry = computeGeometry(frame, options);
    const PagePlan plan = planPages(frame, geometry, options, entriesOf({QStringLiteral("/a.jpg")}),
                                    {QDateTime(QDate(2024, 5, 3), QTime(14, 20))});
    const LedgerField& field = plan.pages.at(0).rows.at(0).cells.at(0).fields.at(1);
    EXPECT_EQ(field.labelLines.join(QString()), longName);
    EXPECT_GT(field.labelLines.size(), 1);
    // Room for eight characters of 3 mm and the 5 mm added to a label, 29 mm in all.
    EXPECT_LE(geometry.ledger->label_width, 8 * 3 + 5);
}

} // namespace
