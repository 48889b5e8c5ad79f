// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/units.h"

#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <string_view>

// The measures that the grid and the ledger, and those who draw their pages, share, each stated
// here once, and the arithmetic of the page geometries: every failure of it is a technical
// MosaroError, never a value no page could have.

// English Metric Units, the unit of a picture's extent in the document: whole numbers, so that
// the boxes the plan gives are the extents the document states.
using Emu = std::int64_t;
inline constexpr Emu EMU_PER_MM = docx::units::emuPerMm;
using docx::units::mmFromEmu;

// Whole millimetres in EMU; saturates where no page could reach.
Emu emuFromWholeMm(std::int64_t mm);

// The height a line of text may take, in font sizes: the line spacing of the fonts that
// templates name runs to 1.45 font sizes (CJK fonts), more than the caption's room was made for.
inline constexpr double LINE_ALLOWANCE = 1.5;

// What a word processor keeps between a table cell's left or right edge and its text. The
// document states no cell margins, so the word processor's default holds: 108 twentieths of a
// point (0.19 cm), LibreOffice's and that of Word's own default table style. A template whose
// default table style keeps less (the bundled one keeps none) leaves the text more room than the
// plan counts on, never less.
inline constexpr double CELL_MARGIN_MM = docx::units::mmFromTwips(108);

// Both of a cell's margins, rounded up to the whole millimetres the plan's widths are in.
std::int64_t cellMarginsWholeMm();

// The width a character takes in a line of captions or remarks, in units of half the font size:
// code points up to 127 take 1, all others (a lone surrogate included) 2.
constexpr qint64 displayWidth(char32_t c)
{
    return c <= 127 ? 1 : 2;
}

// The display width of a text: its characters' added up.
qint64 displayWidth(std::u32string_view text);

// How far a character may advance in a printed line, in thousandths of the font size: the most
// that the fonts printing a template's text give it, so that a line broken by these widths fits
// its cell in each of them. A Mincho font of a template (half the size for ASCII, the whole for
// the rest) and the fonts that stand in for it where it is not installed (DejaVu for Latin
// letters in LibreOffice, Noto CJK in LibreOffice and our PDF) advance at most this much.
qint64 printedWidth(char32_t c);

// The printed width of a text: its characters' added up.
qint64 printedWidth(std::u32string_view text);

// `value` truncated to a whole number; throws when it is no finite number or beyond any page.
std::int64_t wholePart(double value);

// Throws when `denominator` is 0.
double divide(double numerator, double denominator);

// Throws when rows or columns were given as no whole number.
std::int64_t wholeNumber(const std::optional<std::int64_t>& value);
