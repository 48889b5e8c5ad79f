// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/laidoutpage.h"

// Where a ledger page's rows lie, from `top` down, as a word processor lays the document out:
// each row of the plan's height ruled in its two cells, the picture centred in the first, and in
// the second, from its left edge and top, the ruled table of the fields that fills it, each row
// of the plan's height with its label's and value's lines from the top in their cells' text room.
// Adds them to `out`.
void layOutLedgerPage(const PagePlan& plan, const PlannedPage& page, double top, double lineHeight,
                      const PictureSizes& pixels, LaidOutPage& out);
