// SPDX-License-Identifier: GPL-3.0-or-later
// The whole-number parse of settings fields and stored counts, checked against a plain reading of
// its rule that counts in 128 bits, so that the overflow bound is tested too.
#include "fuzzsupport.h"

#include "core/text.h"

#include <QChar>
#include <QList>

#include <limits>
#include <optional>

namespace {

std::optional<std::int64_t> expected(const QString& s)
{
    // Code points rather than UTF-16 units, so that a digit outside the BMP counts as one
    // character.
    QList<uint> units = s.toUcs4();
    while (!units.isEmpty() && text::isWhitespace(units.front()))
        units.removeFirst();
    while (!units.isEmpty() && text::isWhitespace(units.back()))
        units.removeLast();

    qsizetype i = 0;
    const bool negative = !units.isEmpty() && units[0] == u'-';
    if (!units.isEmpty() && (units[0] == u'-' || units[0] == u'+'))
        ++i;
    __int128 magnitude = 0;
    qsizetype digits = 0;
    // `previous` starts at 0, which refuses a leading underscore: "1_000" gives 1000, while "_1",
    // "1__0", "+_1" and "1_" give nothing.
    for (uint previous = 0; i < units.size(); previous = units[i], ++i) {
        const uint c = units[i];
        if (c == u'_') {
            // Between two digits only.
            if (previous == 0 || previous == u'_' || previous == u'+' || previous == u'-' ||
                i + 1 == units.size())
                return std::nullopt;
            continue;
        }
        // Decimal digits of every script pass, not just ASCII ones.
        if (QChar::category(c) != QChar::Number_DecimalDigit)
            return std::nullopt;
        magnitude = magnitude * 10 + QChar::digitValue(c);
        // Checked after each digit, so the next step multiplies at most 2^64 by ten and cannot
        // overflow 128 bits. The exact bound has to wait for the sign.
        if (magnitude > (__int128(1) << 64))
            return std::nullopt;
        ++digits;
    }
    // Empty text, blanks alone or a lone sign end here.
    if (digits == 0)
        return std::nullopt;
    // Negated while still in 128 bits, since 9223372036854775808 fits std::int64_t only with a
    // minus.
    const __int128 value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int64_t>::min() ||
        value > std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    return std::int64_t(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte is taken as fuzzText's flag below, so there must be one.
    if (size == 0)
        return 0;
    const QString s =
        fuzzText(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), data[0] & 1);

    const std::optional<std::int64_t> parsed = text::parseWholeNumber(s);
    require(parsed == expected(s), "the parse agrees with the rule");
    if (parsed)
        require(text::parseWholeNumber(QString::number(*parsed)) == parsed,
                "a parsed number reads back from its decimal text");
    return 0;
}
