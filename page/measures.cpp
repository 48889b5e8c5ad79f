// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/measures.h"

#include "core/mosaroerror.h"
#include "page/pageplan.h"

#include <cmath>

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

void measureTable(PageGeometry& geometry, const PageFrame& frame, const GenerationOptions& options)
{
    const double fontSize = frame.font.size;
    geometry.table_width = frame.width - (frame.margins.left + frame.margins.right);
    geometry.table_height =
        frame.height - (frame.margins.top + frame.margins.bottom) - 1.5 * fontSize;
    if (options.pageTitle)
        geometry.table_height -= fontSize;
    geometry.cell_max_height = wholePart(divide(geometry.table_height, double(geometry.lines)));
}
