// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/ledgerlayout.h"

#include "page/ledgerplan.h"

namespace {

// One row of the fields' table: its two cells ruled, its label's and value's lines one under the
// other in their cells' text room.
void layOutFieldRow(const LedgerGeometry& ledger, double left, double top, double lineHeight,
                    const LedgerField& field, LaidOutPage& out)
{
    const double labelWidth = double(ledger.label_width);
    const double valueWidth = ledger.value_width;
    const double height = double(field.height);
    // The two boxes share the edge at left + labelWidth and have the full row height, however few
    // lines either text has.
    out.rules.emplace_back(left, top, labelWidth, height);
    out.rules.emplace_back(left + labelWidth, top, valueWidth, height);
    const auto addLines = [&](const QStringList& lines, double cellLeft, double cellWidth) {
        // Label and value each start again at the row's top, so their first lines stand level.
        // Nothing here checks the lines against the height: ledgerFields has already limited both
        // to what the row holds.
        double lineTop = top;
        for (const QString& line : lines) {
            out.fields.push_back({QRectF(cellLeft + CELL_MARGIN_MM, lineTop,
                                         cellWidth - 2 * CELL_MARGIN_MM, lineHeight),
                                  line, TextAlignment::Left});
            lineTop += lineHeight;
        }
    };
    addLines(field.labelLines, left, labelWidth);
    addLines(field.lines, left + labelWidth, valueWidth);
}

} // namespace

void layOutLedgerPage(const PagePlan& plan, const PlannedPage& page, double top, double lineHeight,
                      const PictureSizes& pixels, LaidOutPage& out)
{
    // The plan must carry a ledger's geometry; the optional is read without a check.
    const LedgerGeometry& ledger = *plan.geometry.ledger;
    const PageFrame& frame = plan.frame;
    const double textWidth = frame.width - frame.margins.left - frame.margins.right;
    const double pictureWidth = double(ledger.picture_width);
    // With 170 mm between the margins, a picture column of 100 mm and fields of 68 mm, the table
    // starts 1 mm right of the left margin.
    const double left = frame.margins.left + (textWidth - pictureWidth - ledger.fields_width) / 2;
    const double rowHeight = mmFromEmu(plan.rowHeight);
    for (const PlannedRow& row : page.rows) {
        // Ruled once per row and before its cells are read, in the plan's height, which does not
        // grow with the content as a grid's row does.
        out.rules.emplace_back(left, top, pictureWidth, rowHeight);
        out.rules.emplace_back(left + pictureWidth, top, ledger.fields_width, rowHeight);
        for (const PlannedCell& cell : row.cells) {
            const PictureExtent picture = pictureExtent(cell, pixels);
            const QSizeF& size = picture.size;
            out.pictures.push_back(
                {cell.image,
                 QRectF(left + (pictureWidth - size.width()) / 2,
                        top + (rowHeight - size.height()) / 2, size.width(), size.height()),
                 picture.sized});

            // Rows stack by their own planned heights: from a top of 50, heights of 6, 12 and 30
            // start at 50, 56 and 68.
            double fieldTop = top;
            for (const LedgerField& field : cell.fields) {
                layOutFieldRow(ledger, left + pictureWidth, fieldTop, lineHeight, field, out);
                fieldTop += double(field.height);
            }
        }
        // Moves by the row's height, not by where the fields ended, so the next row meets the
        // ruled boxes.
        top += rowHeight;
    }
}
