// SPDX-License-Identifier: GPL-3.0-or-later
// Remarks broken into the lines a page prints, and the room rows keep for them.

#include "page/remarklines.h"
#include "qtprinters.h"

#include <gtest/gtest.h>

namespace {

struct WrapCase {
    const char* name;
    QString remark;
    // In display columns, where a Japanese character takes two and an ASCII one takes one.
    qint64 width;
    qsizetype maxLines;
    QStringList lines;
    // True only when text was dropped for want of lines, not when it was merely wrapped.
    bool cut;
};

class RemarkWrapping : public testing::TestWithParam<WrapCase> {};

TEST_P(RemarkWrapping, breaksLinesByDisplayWidthAndCutsWhatIsLeftOver)
{
    const WrapCase& c = GetParam();
    const RemarkLines wrapped = wrapRemark(c.remark, c.width, c.maxLines);
    EXPECT_EQ(wrapped.lines, c.lines);
    EXPECT_EQ(wrapped.cut, c.cut);
}

QString tenLines()
{
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines.append(QString::number(i));
    return lines.join(u'\n');
}

// A mark has to fit in the width too: ああああ fills all 8 columns, the mark needs 5, and the 3 left
// hold one wide character. \r\n counts as one break, an empty line in the middle is kept and a
// break at the end adds none. A character too wide for the line still gets a line, so wrapping
// always moves on.
const WrapCase WRAP_CASES[] = {
    {"empty", {}, 10, 3, {}, false},
    {"whitespace_and_breaks_only", QStringLiteral(" \n\u3000\r\n\n"), 10, 3, {}, false},
    {"fits", QStringLiteral("北側外壁"), 8, 3, {QStringLiteral("北側外壁")}, false},
    {"words_break_at_their_spaces",
     QStringLiteral("the north wall has a crack"),
     10,
     3,
     {QStringLiteral("the north"), QStringLiteral("wall has a"), QStringLiteral("crack")},
     false},
    {"japanese_breaks_between_characters",
     QStringLiteral("あいうえおかきくけこ"),
     8,
     3,
     {QStringLiteral("あいうえ"), QStringLiteral("おかきく"), QStringLiteral("けこ")},
     false},
    {"a_word_longer_than_a_line_breaks_inside",
     QStringLiteral("see abcdefghijkl"),
     6,
     5,
     {QStringLiteral("see"), QStringLiteral("abcdef"), QStringLiteral("ghijkl")},
     false},
    {"every_line_break_kept",
     QStringLiteral("一行目\r\n二行目\r三行目\n\n五行目\u2028六\n"),
     10,
     6,
     {QStringLiteral("一行目"), QStringLiteral("二行目"), QStringLiteral("三行目"), QString(),
      QStringLiteral("五行目"), QStringLiteral("六")},
     false},
    {"ten_lines_cut_after_the_third",
     tenLines(),
     10,
     3,
     {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3[...]")},
     true},
    {"a_full_last_line_shortened_for_the_mark",
     QStringLiteral("ああああ\nいいいい"),
     8,
     1,
     {QStringLiteral("あ[...]")},
     true},
    {"characters_xml_cannot_hold_dropped_and_tabs_spaced",
     QStringLiteral("a\u0001b\uFFFEc\td") + QChar(0xD800) + QStringLiteral("e\u000Bf"),
     20,
     3,
     {QStringLiteral("abc def")},
     false},
    {"a_character_wider_than_the_line_takes_one",
     QStringLiteral("あい"),
     1,
     3,
     {QStringLiteral("あ"), QStringLiteral("い")},
     false},
    {"a_surrogate_pair_is_one_wide_character",
     QStringLiteral("\U00020BB7野家"),
     4,
     3,
     {QStringLiteral("\U00020BB7野"), QStringLiteral("家")},
     false},
    {"no_lines_asked_for", QStringLiteral("a"), 10, 0, {}, false},
};

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RemarkWrapping, testing::ValuesIn(WRAP_CASES),
                         [](const testing::TestParamInfo<WrapCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(RemarkWrapping, keepsEveryLineWithinItsWidth)
{
    const QString remark = QStringLiteral("外壁 north side の cracks は幅 0.3 mm 程度、"
                                          "長さ 1.2 m に達する。 Repair by 2024-06.");
    for (qint64 width = 6; width <= 40; ++width) {
        SCOPED_TRACE(width);
        // A limit of 100 lines is more than this remark needs even at the smallest width, so
        // nothing is cut and the whole text can be compared.
        const RemarkLines wrapped = wrapRemark(remark, width, 100);
        ASSERT_FALSE(wrapped.cut);
        QString joined;
        for (const QString& line : wrapped.lines) {
            qint64 lineWidth = 0;
            // Counts whole code points, so a surrogate pair is measured as one character.
            for (const char32_t c : line.toUcs4())
                lineWidth += c <= 127 ? 1 : 2;
            EXPECT_LE(lineWidth, width) << line.toStdString();
            joined += line;
        }
        // Only the spaces at the breaks are gone.
        QString expected = remark;
        // Spaces are taken out of both sides, since the lines still hold those that did not fall
        // on a break.
        EXPECT_EQ(joined.remove(u' '), expected.remove(u' '));
    }
}

// The result is the largest count among the remarks, not their sum: one line and two lines give 2.
// Six wide characters need 12 columns, so at a width of 10 they count as two lines.
TEST(RemarkRoom, isTheLongestRemarksLinesAtMostThree)
{
    EXPECT_EQ(remarkRoom({}, 10), 0);
    EXPECT_EQ(remarkRoom({QString(), QStringLiteral("\n\n")}, 10), 0);
    EXPECT_EQ(remarkRoom({QString(), QStringLiteral("a"), QStringLiteral("a\nb")}, 10), 2);
    EXPECT_EQ(remarkRoom({QStringLiteral("あいうえおか")}, 10), 2) << "wrapped, not counted";
    EXPECT_EQ(remarkRoom({QStringLiteral("a"), tenLines()}, 10), MAX_REMARK_LINES);
}

} // namespace
