// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/pagelayout.h"

#include <QFont>
#include <QPen>
#include <QRectF>

// What the PDF and the page preview share when they draw a laid-out page, so that the two draw
// it alike: millimetres to a device's units, and how a text is aligned in its box.

// `box`, in millimetres, in the units of a device of `unitsPerMm`.
QRectF deviceBox(const QRectF& box, double unitsPerMm);

// The pen of a ruled box: a thin black line, half a point wide, for a device of `unitsPerMm`.
QPen rulePen(double unitsPerMm);

// The flags that QPainter::drawText takes for a laid-out text: one line, vertically in the
// middle of its line box, aligned as the text says.
int textFlags(const LaidOutText& text);
