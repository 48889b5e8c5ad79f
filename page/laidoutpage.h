// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/planparts.h"

#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// A planned page laid out on the paper, in millimetres from the page's top left corner: what the
// grid's layout and the ledger's both make, and what the PDF and the page preview draw.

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

// What a cell's picture takes on the paper: its box for its pixel size when that is known, else
// its whole room.
struct PictureExtent {
    QSizeF size;        // millimetres
    bool sized = false; // whether the size is the picture's own box
};
PictureExtent pictureExtent(const PlannedCell& cell, const PictureSizes& pixels);
