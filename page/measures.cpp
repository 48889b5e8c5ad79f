// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/measures.h"

#include "core/mosaroerror.h"

#include <cmath>
#include <limits>

Emu emuFromWholeMm(std::int64_t mm)
{
    Emu emu = 0;
    if (__builtin_mul_overflow(mm, EMU_PER_MM, &emu))
        return mm < 0 ? std::numeric_limits<Emu>::min() : std::numeric_limits<Emu>::max();
    return emu;
}

std::int64_t cellMarginsWholeMm()
{
    return wholePart(std::ceil(2 * CELL_MARGIN_MM));
}

qint64 displayWidth(std::u32string_view text)
{
    qint64 width = 0;
    for (const char32_t c : text)
        width += displayWidth(c);
    return width;
}

std::int64_t wholePart(double value)
{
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
