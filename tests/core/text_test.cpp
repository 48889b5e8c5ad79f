// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Walks through all code points, so that a character too many is found as well as one missing.
TEST(Whitespace, isExactlyTheTwentyNineCharacters)
{
    int count = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        count += text::isWhitespace(c) ? 1 : 0;
    EXPECT_EQ(count, 29);
    // The ends of the ranges and the single characters: 0x09-0x0D (5), 0x1C-0x1F (4), 0x20, 0x85,
    // 0xA0 and 0x1680 (4), 0x2000-0x200A (11) and the last five make 29.
    for (char32_t c : {0x09, 0x0D, 0x1C, 0x1F, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028,
                       0x2029, 0x202F, 0x205F, 0x3000})
        EXPECT_TRUE(text::isWhitespace(c)) << std::hex << unsigned(c);
    // Neighbours of those ranges, and invisible characters that do not count as whitespace.
    for (char32_t c : {0x08, 0x0E, 0x1B, 0x21, 0x180E, 0x200B, 0xFEFF})
        EXPECT_FALSE(text::isWhitespace(c)) << std::hex << unsigned(c);
}

TEST(Trimming, removesWhitespaceAtTheEndsOnly)
{
    EXPECT_EQ(text::trim(QStringLiteral("\u3000 a b\t\u00A0")), QStringLiteral("a b"));
    // The zero width space is no whitespace, so it stays and nothing behind it is reached.
    EXPECT_EQ(text::trim(QStringLiteral("\u200Ba ")), QStringLiteral("\u200Ba"));
    EXPECT_EQ(text::trim(QStringLiteral("\uFEFF")), QStringLiteral("\uFEFF"));
    EXPECT_EQ(text::trim(QStringLiteral(" \r\n")), QString());
    EXPECT_EQ(text::trimEnd(QStringLiteral("  a.jpg \t")), QStringLiteral("  a.jpg"));
}

struct NumberCase {
    const char* text;
    // Empty when the text is no whole number or does not fit into 64 bits.
    std::optional<std::int64_t> value;
};

class WholeNumberParse : public testing::TestWithParam<NumberCase> {};

TEST_P(WholeNumberParse, acceptsOnlyWholeNumbers)
{
    EXPECT_EQ(text::parseWholeNumber(QString::fromUtf8(GetParam().text)), GetParam().value)
        << GetParam().text;
}

// Decimal digits of any script count, and one underscore may stand between two digits: "1_0" is
// 10, but "_1", "1_" and "1__0" are refused. The sign has to be ASCII and touch the digits. The
// limits of 64 bits are accepted, and one more than the maximum is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, WholeNumberParse,
    testing::Values(NumberCase{"2", 2}, NumberCase{" 3\t", 3}, NumberCase{"+4", 4},
                    NumberCase{"-5", -5}, NumberCase{"007", 7}, NumberCase{"0", 0},
                    NumberCase{"1_0", 10}, NumberCase{"１_０", 10}, NumberCase{"３", 3},
                    NumberCase{"\u3000２\u3000", 2}, NumberCase{"٣", 3}, NumberCase{"१२", 12},
                    NumberCase{"\U0001D7D9", 1}, // MATHEMATICAL DOUBLE-STRUCK DIGIT ONE
                    NumberCase{"9223372036854775807", INT64_MAX},
                    NumberCase{"-9223372036854775808", INT64_MIN},
                    NumberCase{"9223372036854775808", std::nullopt}, NumberCase{"", std::nullopt},
                    NumberCase{"  ", std::nullopt}, NumberCase{"+", std::nullopt},
                    NumberCase{"1 2", std::nullopt}, NumberCase{"1.5", std::nullopt},
                    NumberCase{"1e3", std::nullopt}, NumberCase{"_1", std::nullopt},
                    NumberCase{"1_", std::nullopt}, NumberCase{"1__0", std::nullopt},
                    NumberCase{"－1", std::nullopt}, NumberCase{"+-1", std::nullopt},
                    NumberCase{"- 1", std::nullopt}, NumberCase{"\u200B1", std::nullopt},
                    NumberCase{"Ⅻ", std::nullopt}, NumberCase{"(指定なし)", std::nullopt},
                    NumberCase{"\x7F", std::nullopt}));

} // namespace
