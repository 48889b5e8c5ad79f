// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/timeformatter.h"

#include <ctime>
#include <gtest/gtest.h>

namespace {

// A Sunday, in the second ISO week of 2023.
const QDateTime THE_TIME(QDate(2023, 1, 15), QTime(10, 30, 45));

// Both texts are UTF-8 bytes that the test decodes, so a row can hold Japanese or an emoji;
// expected is the pattern's result at THE_TIME.
struct ConversionCase {
    const char* pattern;
    const char* expected;
};

class FormatTime : public testing::TestWithParam<ConversionCase> {};

TEST_P(FormatTime, writesEachConversionAsTheCLocaleDoes)
{
    const ConversionCase& c = GetParam();
    EXPECT_EQ(formatTime(QString::fromUtf8(c.pattern), THE_TIME), QString::fromUtf8(c.expected));
}

// 1 January 2023 is itself a Sunday, so %U starts week 1 there and reaches 03 on the 15th, while
// %W and %V start week 1 on Monday the 2nd and are still at 02. The same Sunday is 7 for %u and 0
// for %w. %z and %Z give nothing, and %%Y ends as %Y because a written percent is not read again.
INSTANTIATE_TEST_SUITE_P(
    Conversions, FormatTime,
    testing::Values(
        ConversionCase{"%a", "Sun"}, ConversionCase{"%A", "Sunday"}, ConversionCase{"%b", "Jan"},
        ConversionCase{"%B", "January"}, ConversionCase{"%c", "Sun Jan 15 10:30:45 2023"},
        ConversionCase{"%C", "20"}, ConversionCase{"%d", "15"}, ConversionCase{"%D", "01/15/23"},
        ConversionCase{"%e", "15"}, ConversionCase{"%F", "2023-01-15"}, ConversionCase{"%g", "23"},
        ConversionCase{"%G", "2023"}, ConversionCase{"%h", "Jan"}, ConversionCase{"%H", "10"},
        ConversionCase{"%I", "10"}, ConversionCase{"%j", "015"}, ConversionCase{"%m", "01"},
        ConversionCase{"%M", "30"}, ConversionCase{"%n", "\n"}, ConversionCase{"%p", "AM"},
        ConversionCase{"%r", "10:30:45 AM"}, ConversionCase{"%R", "10:30"},
        ConversionCase{"%S", "45"}, ConversionCase{"%t", "\t"}, ConversionCase{"%T", "10:30:45"},
        ConversionCase{"%u", "7"}, ConversionCase{"%U", "03"}, ConversionCase{"%V", "02"},
        ConversionCase{"%w", "0"}, ConversionCase{"%W", "02"}, ConversionCase{"%x", "01/15/23"},
        ConversionCase{"%X", "10:30:45"}, ConversionCase{"%y", "23"}, ConversionCase{"%Y", "2023"},
        ConversionCase{"%z", ""}, ConversionCase{"%Z", ""}, ConversionCase{"%%", "%"},
        ConversionCase{"", ""}, ConversionCase{"撮影 %Y年 😀 %%Y", "撮影 2023年 😀 %Y"}));

// Hours 0 and 12 both show as 12 and differ by AM and PM alone; a bare remainder by 12 would show
// 0.
TEST(FormatTimeHours, writesTwelveHourClockAroundMidnightAndNoon)
{
    const QDate day(2023, 1, 15);
    const QString pattern = QStringLiteral("%I %p");
    EXPECT_EQ(formatTime(pattern, QDateTime(day, QTime(0, 5))), QStringLiteral("12 AM"));
    EXPECT_EQ(formatTime(pattern, QDateTime(day, QTime(12, 5))), QStringLiteral("12 PM"));
    EXPECT_EQ(formatTime(pattern, QDateTime(day, QTime(23, 5))), QStringLiteral("11 PM"));
    // A one-digit day is padded with a space by %e and with a zero by %d, which the 15th cannot
    // show.
    EXPECT_EQ(formatTime(QStringLiteral("%e|%d"), QDateTime(QDate(2023, 1, 5), QTime(1, 0))),
              QStringLiteral(" 5|05"));
}

// The week and day numbers are the error-prone ones; across the turns of several years they must
// agree with the C library's own strftime in the "C" locale, which the tests alone consult.
TEST(FormatTimeWeeks, agreeWithTheCLibraryAcrossYearBoundaries)
{
    const char* conversions[] = {"%a", "%b", "%C", "%g", "%G", "%j", "%u",
                                 "%U", "%V", "%w", "%W", "%y", "%Y"};
    for (int year = 2019; year <= 2028; ++year) {
        // These 24 days hold the dates whose ISO year differs from the calendar year: 1 January
        // 2021 is a Friday in week 53 of 2020, so %G gives 2020 and %Y 2021.
        for (QDate day = QDate(year, 12, 20); day <= QDate(year + 1, 1, 12); day = day.addDays(1)) {
            std::tm tm{};
            tm.tm_year = day.year() - 1900;
            tm.tm_mon = day.month() - 1;
            tm.tm_mday = day.day();
            // strftime takes the weekday and day of the year from the structure, not from the
            // date, so both are filled in. Qt counts Monday 1 to Sunday 7 and C counts Sunday 0 to
            // Saturday 6, hence 7 % 7 = 0.
            tm.tm_wday = day.dayOfWeek() % 7;
            tm.tm_yday = day.dayOfYear() - 1;
            for (const char* conversion : conversions) {
                char expected[32];
                // After a result of 0 the buffer's content is undefined, so the comparison must
                // not be reached.
                ASSERT_GT(std::strftime(expected, sizeof expected, conversion, &tm), 0u);
                EXPECT_EQ(formatTime(QString::fromLatin1(conversion), QDateTime(day, QTime(12, 0))),
                          QString::fromLatin1(expected))
                    << conversion << " on " << day.toString(Qt::ISODate).toStdString();
            }
        }
    }
}

class FormatTimeRejects : public testing::TestWithParam<const char*> {};

TEST_P(FormatTimeRejects, everySequenceThatBeginsNoConversion)
{
    EXPECT_THROW(formatTime(QString::fromUtf8(GetParam()), THE_TIME), TimeFormatError);
}

// One bad sequence refuses the whole pattern: in %%% the first two signs make a percent and the
// third stands alone.
INSTANTIATE_TEST_SUITE_P(Sequences, FormatTimeRejects,
                         testing::Values("%", "abc%", "%%%", "%Q", "%1", "%E", "%Ec", "%OH", "%Oy",
                                         "% ", "%あ", "%😀", "%N", "%f", "%s", "%k", "%P", "%+Y",
                                         "%-d", "%04Y", "%Y年%"));

TEST(FormatTimeInvalid, refusesAnInvalidTime)
{
    EXPECT_THROW(formatTime(QStringLiteral("%Y"), QDateTime()), std::invalid_argument);
}

} // namespace
