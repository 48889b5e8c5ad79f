// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/measures.h"

#include "core/mosaroerror.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

// The printed widths of the ASCII characters from the space to "~", measured on DejaVu Sans and
// Serif and on Noto Serif and Sans CJK JP, never below half the font size.
constexpr std::array<qint64, 95> ASCII_WIDTHS = {
    500, 500, 500, 838, 637, 951, 891, 500,  500,  500,  500, 838, //
    500, 500, 500, 500, 637, 637, 637, 637,  637,  637,  637, 637, //
    637, 637, 500, 500, 838, 838, 838, 537,  1000, 723,  735, 766, //
    802, 730, 694, 799, 873, 500, 535, 748,  665,  1024, 875, 820, //
    673, 820, 753, 686, 667, 843, 723, 1053, 712,  687,  695, 500, //
    500, 500, 838, 563, 606, 613, 641, 561,  641,  616,  500, 641, //
    663, 500, 500, 607, 500, 975, 661, 612,  641,  641,  500, 521, //
    500, 653, 592, 856, 592, 592, 527, 637,  500,  637,  838};

} // namespace

Emu emuFromWholeMm(std::int64_t mm)
{
    Emu emu = 0;
    // On overflow `emu` holds the wrapped product, so it is not returned; EMU_PER_MM is positive,
    // so the sign of `mm` alone tells which limit the true product lies beyond.
    if (__builtin_mul_overflow(mm, EMU_PER_MM, &emu))
        return mm < 0 ? std::numeric_limits<Emu>::min() : std::numeric_limits<Emu>::max();
    return emu;
}

std::int64_t cellMarginsWholeMm()
{
    // 108 twentieths of a point are 1.905 mm, so both margins make 3.81 mm, which rounds up to 4;
    // truncating to 3 would promise the text more room than it has.
    return wholePart(std::ceil(2 * CELL_MARGIN_MM));
}

qint64 displayWidth(std::u32string_view text)
{
    qint64 width = 0;
    for (const char32_t c : text)
        width += displayWidth(c);
    return width;
}

qint64 printedWidth(char32_t c)
{
    // The table starts at the space, hence the offset: "A" (0x41) reads entry 33, which is 723.
    if (c >= 0x20 && c <= 0x7E)
        return ASCII_WIDTHS[c - 0x20];
    // Control characters take no room; from 0x7F on, every code point counts as a full font size.
    return c < 0x20 ? 0 : 1000;
}

qint64 printedWidth(std::u32string_view text)
{
    qint64 width = 0;
    for (const char32_t c : text)
        width += printedWidth(c);
    return width;
}

std::int64_t wholePart(double value)
{
    // The limit lies just under 2^63 (about 9.22e18), because casting a double that int64 cannot
    // hold is undefined behaviour; NaN and the infinities fail the first test.
    if (!std::isfinite(value) || std::abs(value) >= 9.2e18)
        throw MosaroError::technical(QStringLiteral("a page measure is out of range"));
    return static_cast<std::int64_t>(std::trunc(value));
}

double divide(double numerator, double denominator)
{
    if (denominator == 0)
        throw MosaroError::technical(QStringLiteral("division by zero in the page geometry"));
    return numerator / denominator;
}

std::int64_t wholeNumber(const std::optional<std::int64_t>& value)
{
    if (!value)
        throw MosaroError::technical(QStringLiteral("rows and columns must be whole numbers"));
    return *value;
}
