// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/laidoutpage.h"

// Where a grid page's rows lie, from `top` down, as a word processor lays the document out: the
// table centred between the margins with rows of the plan's height (a row grows when what it
// holds needs more), each cell's picture, caption and remark centred in it, one under the other,
// the remark's lines left-aligned. Adds them to `out`.
void layOutGridPage(const PagePlan& plan, const PlannedPage& page, double top, double lineHeight,
                    const PictureSizes& pixels, LaidOutPage& out);
