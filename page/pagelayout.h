// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/laidoutpage.h"

#include <QString>

#include <cstddef>

// Where each thing of a planned page lies on the paper (laidoutpage.h), as a word processor lays
// the Word document out: the title's line at the top margin, the page's number on the footer's
// line when pages are numbered, and between them the table, as the grid's layout
// (gridlayout.h) or the ledger's (ledgerlayout.h) places it, following the plan's kind. The PDF
// and the page preview both draw from this, so they show what the document shows.

// What the footer of page `page` (from 0) of `pages` shows: "1 / 3".
QString pageNumberText(std::size_t page, std::size_t pages);

// Lays out page `page` of `plan`; each line of text is `lineHeight` millimetres high, the line
// spacing of the font the text is drawn in.
LaidOutPage layOutPage(const PagePlan& plan, std::size_t page, double lineHeight,
                       const PictureSizes& pixels);
