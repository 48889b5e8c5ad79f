// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/pagelayout.h"

#include "page/ledgerlayout.h"

#include <algorithm>

namespace {

double mmOf(Emu emu)
{
    return double(emu) / double(EMU_PER_MM);
}

} // namespace

QString pageNumberText(std::size_t page, std::size_t pages)
{
    return QStringLiteral("%1 / %2").arg(page + 1).arg(pages);
}

LaidOutPage layOutPage(const PagePlan& plan, std::size_t page, double lineHeight,
                       const PictureSizes& pixels)
{
    const PageFrame& frame = plan.frame;
    const PlannedPage& planned = plan.pages.at(page);
    LaidOutPage out;
    out.size = QSizeF(frame.width, frame.height);

    const double textWidth = frame.width - frame.margins.left - frame.margins.right;
    double top = frame.margins.top;
    if (planned.title) {
        out.title = LaidOutText{QRectF(frame.margins.left, top, textWidth, lineHeight),
                                *planned.title, plan.titleAlignment.value_or(TextAlignment::Left)};
        top += lineHeight;
    }

    if (plan.pageNumbers)
        out.pageNumber =
            LaidOutText{QRectF(frame.margins.left, frame.height - frame.footerDistance - lineHeight,
                               textWidth, lineHeight),
                        pageNumberText(page, plan.pages.size()), TextAlignment::Center};

    if (plan.geometry.ledger) {
        layOutLedgerPage(plan, planned, top, lineHeight, pixels, out);
        return out;
    }

    const double columnWidth = mmOf(plan.columnWidth);
    const double tableLeft =
        frame.margins.left + (textWidth - columnWidth * double(plan.columns)) / 2;
    // Under the picture, the caption is its text's line and the empty line its line break ends
    // in; with remarks, the remark's lines come between the two, as many in every cell.
    const qsizetype remarkLines = plan.geometry.remark_lines;
    const auto textHeight = [&](const PlannedCell& cell) {
        const qsizetype captionLines = cell.caption ? (remarkLines > 0 ? 1 : 2) : 0;
        const qsizetype lines = captionLines + (remarkLines > 0 ? remarkLines + 1 : 0);
        return double(lines) * lineHeight;
    };
    for (const PlannedRow& row : planned.rows) {
        struct Cell {
            const PlannedCell* planned;
            QSizeF picture;
            bool sized;
        };
        std::vector<Cell> cells;
        double rowHeight = mmOf(plan.rowHeight);
        for (const PlannedCell& cell : row.cells) {
            const std::optional<QSize> size = pixels ? pixels(cell.image) : std::nullopt;
            const EmuSize box = size && !size->isEmpty() ? pictureBox(cell.room, *size) : cell.room;
            const QSizeF picture(mmOf(box.width), mmOf(box.height));
            cells.push_back({&cell, picture, size && !size->isEmpty()});
            rowHeight = std::max(rowHeight, picture.height() + textHeight(cell));
        }
        for (std::int64_t column = 0; column < plan.columns; ++column)
            out.cells.emplace_back(tableLeft + double(column) * columnWidth, top, columnWidth,
                                   rowHeight);
        for (std::size_t column = 0; column < cells.size(); ++column) {
            const Cell& cell = cells[column];
            const double left = tableLeft + double(column) * columnWidth;
            const double content = cell.picture.height() + textHeight(*cell.planned);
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
            for (const QString& line : cell.planned->remark) {
                out.remarks.push_back(
                    {QRectF(left, lineTop, columnWidth, lineHeight), line, TextAlignment::Left});
                lineTop += lineHeight;
            }
        }
        top += rowHeight;
    }
    return out;
}
