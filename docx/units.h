// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

// Conversions between the millimetres of the API and the units WordprocessingML stores. Writing
// rounds to the nearest whole unit, since every one of these attributes holds an integer.
namespace docx::units {

inline constexpr double twipsPerMm = 1440.0 / 25.4;
inline constexpr double halfPointsPerMm = 144.0 / 25.4;
inline constexpr double emuPerMm = 36000.0;

inline double mmFromTwips(double twips)
{
    return twips * 25.4 / 1440.0;
}
inline double mmFromHalfPoints(double halfPoints)
{
    return halfPoints * 25.4 / 144.0;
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
    return std::llround(mm * emuPerMm);
}

} // namespace docx::units
