// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

// The units of length of the Office Open XML formats, each stated here once, and the
// conversions between them and the millimetres of the API. Writing rounds to the nearest whole
// unit, since every one of these attributes holds an integer.
namespace docx::units {

inline constexpr double twipsPerMm = 1440.0 / 25.4;
inline constexpr double halfPointsPerMm = 144.0 / 25.4;
inline constexpr double mmPerPoint = 25.4 / 72;
// English Metric Units, DrawingML's unit of a picture's extent: exactly 36 000 to the
// millimetre.
inline constexpr long long emuPerMm = 36000;

constexpr double mmFromTwips(double twips)
{
    return twips * 25.4 / 1440.0;
}
constexpr double mmFromHalfPoints(double halfPoints)
{
    return halfPoints * 25.4 / 144.0;
}
constexpr double mmFromEmu(long long emu)
{
    return double(emu) / double(emuPerMm);
}

inline long long twipsFromMm(double mm)
{
    return std::llround(mm * twipsPerMm);
}
inline long long halfPointsFromMm(double mm)
{
    return std::llround(mm * halfPointsPerMm);
}
inline long long emuFromMm(double mm)
{
    return std::llround(mm * double(emuPerMm));
}

} // namespace docx::units
