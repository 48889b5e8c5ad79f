// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

struct GenerationOptions;
struct PageFrame;
struct PageGeometry;

// The arithmetic of the page geometries: every failure of it is a technical MosaroError, never a
// value no page could have.

// The height a line of text may take, in font sizes: the line spacing of the fonts that
// templates name runs to 1.45 font sizes (CJK fonts), more than the caption's room was made for.
inline constexpr double LINE_ALLOWANCE = 1.5;

// `value` truncated to a whole number; throws when it is no finite number or beyond any page.
std::int64_t wholePart(double value);

// Throws when `denominator` is 0.
double divide(double numerator, double denominator);

// Throws when rows or columns were given as no whole number.
std::int64_t wholeNumber(const std::optional<std::int64_t>& value);

// The table under the page's title on `frame`: its width and height, and the height of each of
// `geometry`'s lines, which must be set.
void measureTable(PageGeometry& geometry, const PageFrame& frame, const GenerationOptions& options);
