// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/gridlayout.h"

#include <algorithm>

// Turns the planned rows of a grid page into rectangles in millimetres, appended to the lists of
// `out`. Each row takes two passes: the first measures its pictures and settles the row's height,
// the second places pictures, captions and remark lines by that height. The passes cannot be
// merged, because centring any cell needs the height of the tallest one. `top` then moves down by
// the height used, so a row that grew pushes the later ones down.
void layOutGridPage(const PagePlan& plan, const PlannedPage& page, double top, double lineHeight,
                    const PictureSizes& pixels, LaidOutPage& out)
{
    const PageFrame& frame = plan.frame;
    const double textWidth = frame.width - frame.margins.left - frame.margins.right;
    const double columnWidth = mmFromEmu(plan.columnWidth);
    // With 170 mm between the margins and three columns of 50 mm, the table starts 10 mm right of
    // the left margin.
    const double tableLeft =
        frame.margins.left + (textWidth - columnWidth * double(plan.columns)) / 2;
    // Under the picture, the caption is its text's line and the empty line its line break ends
    // in; with remarks, the remark's lines come between the two, as many in every cell.
    const qsizetype remarkLines = plan.geometry.remark_lines;
    // A caption alone counts 2 lines; with 3 remark lines reserved it counts 1 + 3 + 1 = 5, and a
    // cell without a caption 4.
    const auto textHeight = [&](const PlannedCell& cell) {
        const qsizetype captionLines = cell.caption ? (remarkLines > 0 ? 1 : 2) : 0;
        const qsizetype lines = captionLines + (remarkLines > 0 ? remarkLines + 1 : 0);
        return double(lines) * lineHeight;
    };
    for (const PlannedRow& row : page.rows) {
        struct Cell {
            const PlannedCell* planned;
            QSizeF picture;
            bool sized;
        };
        std::vector<Cell> cells;
        double rowHeight = mmFromEmu(plan.rowHeight);
        for (const PlannedCell& cell : row.cells) {
            const PictureExtent picture = pictureExtent(cell, pixels);
            cells.push_back({&cell, picture.size, picture.sized});
            rowHeight = std::max(rowHeight, picture.size.height() + textHeight(cell));
        }
        // Runs over the plan's columns, not the row's cells, so a row with fewer pictures still
        // gets its full grid.
        for (std::int64_t column = 0; column < plan.columns; ++column)
            out.cells.emplace_back(tableLeft + double(column) * columnWidth, top, columnWidth,
                                   rowHeight);
        for (std::size_t column = 0; column < cells.size(); ++column) {
            const Cell& cell = cells[column];
            const double left = tableLeft + double(column) * columnWidth;
            const double content = cell.picture.height() + textHeight(*cell.planned);
            // In a row 60 mm high, a 40 mm picture with 10 mm of text starts 5 mm below the row's
            // top.
            const double pictureTop = top + (rowHeight - content) / 2;
            out.pictures.push_back({cell.planned->image,
                                    QRectF(left + (columnWidth - cell.picture.width()) / 2,
                                           pictureTop, cell.picture.width(), cell.picture.height()),
                                    cell.sized});
            double lineTop = pictureTop + cell.picture.height();
            if (cell.planned->caption) {
                out.captions.push_back({QRectF(left, lineTop, columnWidth, lineHeight),
                                        *cell.planned->caption, TextAlignment::Center});
                lineTop += lineHeight;
            }
            // Remark lines fewer than the reserved ones leave blank space below, since the content
            // height counted the reserve.
            for (const QString& line : cell.planned->remark) {
                out.remarks.push_back(
                    {QRectF(left, lineTop, columnWidth, lineHeight), line, TextAlignment::Left});
                lineTop += lineHeight;
            }
        }
        top += rowHeight;
    }
}
