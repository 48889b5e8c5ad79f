// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/timeformatter.h"
#include "page/titles.h"

#include <gtest/gtest.h>

namespace {

// Checks how a title is built from a pattern, a file path, an index and a time, and how a text is
// cut to a width. The order of the steps matters: placeholders and fields are expanded first, then
// the time, then forbidden characters are replaced, and the length is cut last. Values put in by
// the first step must come out of the time step untouched. The tables give inputs and results as
// data, and the later truncation cases pin down the cutting rule that the length limit also shows.
const QDateTime THE_TIME(QDate(2023, 1, 15), QTime(10, 30, 45));

// The index counts from 0, so index 4 makes %N give 5 and %n give 4. A limit of 0 means that
// nothing is cut.
struct TitleCase {
    const char* pattern;
    const char* path;
    qint64 index;
    qint64 limit;
    const char* expected;
};

class ConvertTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(ConvertTitle, expandsPlaceholdersThenTimeThenForbiddenCharactersThenLength)
{
    const TitleCase& c = GetParam();
    EXPECT_EQ(convert_title(QString::fromUtf8(c.pattern), QString::fromUtf8(c.path), c.index,
                            THE_TIME, c.limit),
              QString::fromUtf8(c.expected));
}

// The title's %n is the index, though the time formatter alone would write a line break for it, so
// placeholders must go first. A run of forbidden characters becomes one underscore, and colons
// written by %T are replaced too. Only the last extension is dropped: 旅行.2023.jpg gives 旅行.2023.
// With limit 14, five characters and the five of [...] remain, 10 in all; with limit 9 there is
// room for the mark alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertTitle,
    testing::Values(TitleCase{"(%N) %F", "C:\\photos\\IMG_0001.JPG", 0, 0, "(1) IMG_0001"},
                    TitleCase{"画像 #%N", "C:\\photos\\IMG_0005.JPG", 4, 0, "画像 #5"},
                    TitleCase{"%F", "C:\\photos\\旅行.2023.jpg", 0, 0, "旅行.2023"},
                    TitleCase{"%Y年%m月%d日", "C:\\photos\\a.jpg", 3, 0, "2023年01月15日"},
                    TitleCase{"%Y年%m月%d日 %H時%M分", "C:\\photos\\a.jpg", 7, 0,
                              "2023年01月15日 10時30分"},
                    TitleCase{"%Y-%m-%d %H:%M", "C:\\photos\\a.jpg", 1, 0, "2023-01-15 10_30"},
                    TitleCase{"写真一覧(%N)", "", 0, 0, "写真一覧(1)"},
                    TitleCase{"写真一覧(%Y年%m月%d日)", "", 0, 0, "写真一覧(2023年01月15日)"},
                    TitleCase{"%F", "C:\\photos\\100%.jpg", 0, 0, "100%"},
                    TitleCase{"%F", "C:/photos/IMG_0001.JPG", 0, 0, "IMG_0001"},
                    TitleCase{"%F//%n", "C:\\photos\\IMG_0001.JPG", 2, 0, "IMG_0001_2"},
                    TitleCase{"%F", "C:\\photos\\README", 0, 0, "README"},
                    TitleCase{"(%N) %F", "C:\\photos\\IMG_0001.JPG", 0, 9, "[...]"},
                    TitleCase{"(%N) %F", "C:\\photos\\IMG_0001.JPG", 0, 14, "(1) I[...]"},
                    // A file name is never formatted, however much it looks like a pattern.
                    TitleCase{"%F", "C:\\photos\\%Y%%.jpg", 0, 0, "%Y%%"},
                    TitleCase{"%n-%N", "", 41, 0, "41-42"},
                    TitleCase{"a\\/:*?\"<>|b|c %T", "", 0, 0, "a_b_c 10_30_45"},
                    TitleCase{"%F", "", 0, 0, ""}));

TEST(ConvertTitleFailure, passesOnTheFormattersRejection)
{
    EXPECT_THROW(convert_title(QStringLiteral("%F %Q"), QStringLiteral("C:\\a.jpg"), 0, THE_TIME),
                 TimeFormatError);
    // The percent sign is refused here because it stands in the pattern; the same text as a file
    // name comes through unchanged in the table above.
    EXPECT_THROW(convert_title(QStringLiteral("100%"), QString(), 0, THE_TIME), TimeFormatError);
}

// The fields of a photo: its trade, and a value that looks like a pattern.
QString fieldOf(const QString& name)
{
    if (name == QStringLiteral("工種"))
        return QStringLiteral("基礎工");
    if (name == QStringLiteral("測点"))
        return QStringLiteral("No.3+%Y");
    // An unknown name, the empty one included, gives an empty text, so the title simply lacks that
    // part.
    return {};
}

struct FieldTitleCase {
    const char* pattern;
    const char* expected;
};

class FieldTitle : public testing::TestWithParam<FieldTitleCase> {};

TEST_P(FieldTitle, givesEachFieldsValueAsItIs)
{
    const FieldTitleCase& c = GetParam();
    // The path holds a field's placeholder in its file name, to show that names put in by %F are
    // not searched for fields.
    EXPECT_EQ(convert_title(QString::fromUtf8(c.pattern),
                            QStringLiteral("C:\\photos\\a%{工種}.jpg"), 0, THE_TIME, 0, fieldOf),
              QString::fromUtf8(c.expected));
}

// The %Y inside the value of 測点 stays as it is while the pattern's own %Y becomes 2023. In %%{工種}
// the two percent signs are taken together first, so no field is looked up. The unknown 種別 and the
// empty name both leave nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldTitle,
    testing::Values(FieldTitleCase{"(%N) %{工種}", "(1) 基礎工"},
                    FieldTitleCase{"%{工種}_%{測点}_%Y", "基礎工_No.3+%Y_2023"},
                    FieldTitleCase{"[%{種別}]%{}", "[]"}, FieldTitleCase{"%%{工種}", "%{工種}"},
                    FieldTitleCase{"%F", "a%{工種}"}));

TEST(FieldTitle, isEmptyWithoutFieldsAndRefusedWhenNotClosed)
{
    // No lookup function is passed here, and the field then counts as empty rather than as an
    // error.
    EXPECT_EQ(convert_title(QStringLiteral("%{工種}"), QString(), 0, THE_TIME), QString());
    EXPECT_THROW(convert_title(QStringLiteral("(%N) %{工種"), QString(), 0, THE_TIME, 0, fieldOf),
                 TimeFormatError);
}

struct TruncateCase {
    QString text;
    qint64 length;
    QString ellipsis;
    QString expected;
};

class Truncate : public testing::TestWithParam<TruncateCase> {};

// A character is kept while the width before it is below the length less the ellipsis. For length
// 8 and [...] that is 3, so abcd becomes abc[...] although its own width of 4 is below 8.
TEST_P(Truncate, testsTheWidthBeforeEachCharacter)
{
    const TruncateCase& c = GetParam();
    EXPECT_EQ(truncate(c.text, c.length, c.ellipsis), c.expected);
}

const QString ELLIPSIS = QStringLiteral("[...]");
// Length 41 less the 5 of [...] leaves 36, which 36 narrow or 18 wide characters fill exactly; one
// character more brings the cut.
const QString ASCII_36 = QString(36, QLatin1Char('a'));
const QString ASCII_37 = ASCII_36 + QLatin1Char('b');
const QString JAPANESE_18 = QString(18, QChar(u'写'));
const QString JAPANESE_19 = JAPANESE_18 + QChar(u'真');
// Characters outside the Basic Multilingual Plane: one code point and width 2 each.
const QString EMOJI_4 = QString::fromUtf8("😀😀😀😀");

// The last kept character may overshoot: with length 8 and three dots the room is 5, the third
// emoji starts at 4 and stays, and the result is 9 wide. é counts as 2. The ellipsis is measured
// in code points, not width: the emoji takes 1 from 3, so ab is kept. A room of zero or less gives
// the ellipsis alone, but an empty text stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, Truncate,
    testing::Values(
        TruncateCase{QStringLiteral("abcdef"), 8, ELLIPSIS, QStringLiteral("abc[...]")},
        TruncateCase{QStringLiteral("abcd"), 8, ELLIPSIS, QStringLiteral("abc[...]")},
        TruncateCase{QStringLiteral("abc"), 8, ELLIPSIS, QStringLiteral("abc")},
        TruncateCase{QString(), 1, ELLIPSIS, QString()},
        TruncateCase{QStringLiteral("ab"), 5, ELLIPSIS, ELLIPSIS},
        TruncateCase{QStringLiteral("ab"), -3, ELLIPSIS, ELLIPSIS},
        TruncateCase{QStringLiteral("abcdef"), 5, QStringLiteral("..."), QStringLiteral("ab...")},
        TruncateCase{ASCII_36, 41, ELLIPSIS, ASCII_36},
        TruncateCase{ASCII_37, 41, ELLIPSIS, ASCII_36 + ELLIPSIS},
        TruncateCase{JAPANESE_18, 41, ELLIPSIS, JAPANESE_18},
        TruncateCase{JAPANESE_19, 41, ELLIPSIS, JAPANESE_18 + ELLIPSIS},
        TruncateCase{QStringLiteral("éab"), 6, QStringLiteral("..."), QStringLiteral("éa...")},
        TruncateCase{EMOJI_4, 8, QStringLiteral("..."), QString::fromUtf8("😀😀😀...")},
        TruncateCase{EMOJI_4 + QLatin1Char('x'), 14, ELLIPSIS, EMOJI_4 + QLatin1Char('x')},
        TruncateCase{QStringLiteral("abc"), 3, QString::fromUtf8("😀"), QString::fromUtf8("ab😀")}));

TEST(TruncateDefault, endsWithThreeDots)
{
    EXPECT_EQ(truncate(QStringLiteral("abcdef"), 5), QStringLiteral("ab..."));
}

} // namespace
