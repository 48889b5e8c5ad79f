// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/laidoutpage.h"

// Where a ledger page's rows lie, from `top` down, as a word processor lays the document out:
// each row of the plan's height ruled in its two cells, the picture centred in the first, and in
// the second, from its left edge and top, the ruled table of the fields, each a line high with
// its label and value in their cells' text room, then the remark's row with its label and its
// lines from the top. Adds them to `out`.
void layOutLedgerPage(const PagePlan& plan, const PlannedPage& page, double top, double lineHeight,
                      const PictureSizes& pixels, LaidOutPage& out);
