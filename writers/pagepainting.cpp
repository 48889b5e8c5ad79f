// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/pagepainting.h"

#include "docx/units.h"

// Turns the layout's millimetres and alignments into what QPainter takes, keeping no state of its
// own: each length is multiplied by the device's units per millimetre, so at 10 units a box 20 mm
// wide becomes 200 wide.
QRectF deviceBox(const QRectF& box, double unitsPerMm)
{
    return {box.x() * unitsPerMm, box.y() * unitsPerMm, box.width() * unitsPerMm,
            box.height() * unitsPerMm};
}

QPen rulePen(double unitsPerMm)
{
    constexpr double HALF_POINT_MM = docx::units::mmPerPoint / 2;
    return QPen(Qt::black, HALF_POINT_MM * unitsPerMm, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

int textFlags(const LaidOutText& text)
{
    // With TextDontClip a text larger than its box runs over the edge instead of being cut off.
    int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    switch (text.alignment) {
    case TextAlignment::Left:
        return flags | Qt::AlignLeft;
    case TextAlignment::Center:
        return flags | Qt::AlignHCenter;
    case TextAlignment::Right:
        return flags | Qt::AlignRight;
    }
    return flags;
}
