// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/planparts.h"

#include <QFont>

// The font that the PDF and the page preview draw titles and captions in: the template's when
// it is installed here, else a Japanese one of fonts-noto-cjk (Mincho-like first, as the
// template's usual font is), at the template's size.
QFont pageTextFont(const TextFont& font);

// The height of one line of `font` in millimetres: what a word processor gives each line of
// single spacing.
double lineHeightMm(const QFont& font);
