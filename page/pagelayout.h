// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/pageplan.h"

#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Where each thing of a planned page lies on the paper, in millimetres from the page's top left
// corner, as a word processor lays the Word document out: the title's line at the top margin,
// the table centred under it with rows of the plan's height (a row grows when what it holds
// needs more), each cell's picture, caption and remark centred in it, one under the other, the
// remark's lines left-aligned, and the page's number on the footer's line when pages are
// numbered. A ledger's page is laid out as layOutLedgerPage says. The PDF and the page preview
// both draw from this, so they show what the document shows.

struct LaidOutText {
    QRectF box;
    QString text;
    TextAlignment alignment = TextAlignment::Center;
};

struct LaidOutPicture {
    qsizetype image = 0;
    QRectF box; // the picture's box, when its pixel size is known; else its room in the cell
    bool sized = false; // whether `box` is the picture's own
};

struct LaidOutPage {
    QSizeF size;
    std::optional<LaidOutText> title;
    std::vector<QRectF> cells; // the table's grid, row by row, the empty cells included
    std::vector<LaidOutPicture> pictures;
    std::vector<LaidOutText> captions;
    std::vector<LaidOutText> remarks;      // one to a line, in list order
    std::vector<QRectF> rules;             // boxes ruled with thin lines: a ledger's cells
    std::vector<LaidOutText> fields;       // a ledger's labels and values, in list order
    std::optional<LaidOutText> pageNumber; // "n / m", centred on the footer's line
};

// The pixel size of a listed picture as the document shows it (upright, turned as its cell
// wants), or nothing while it is not known.
using PictureSizes = std::function<std::optional<QSize>(qsizetype image)>;

// What the footer of page `page` (from 0) of `pages` shows: "1 / 3".
QString pageNumberText(std::size_t page, std::size_t pages);

// Lays out page `page` of `plan`; each line of text is `lineHeight` millimetres high, the line
// spacing of the font the text is drawn in.
LaidOutPage layOutPage(const PagePlan& plan, std::size_t page, double lineHeight,
                       const PictureSizes& pixels);
