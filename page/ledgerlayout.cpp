// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/ledgerlayout.h"

#include "page/ledgerplan.h"

namespace {

// One row of the fields' table: its two cells ruled, its label and value in their text room, the
// value's lines one under the other.
void layOutFieldRow(const LedgerGeometry& ledger, double left, double top, double height,
                    double lineHeight, const QString& label, const QStringList& value,
                    LaidOutPage& out)
{
    const double labelWidth = double(ledger.label_width);
    const double valueWidth = double(ledger.value_width);
    out.rules.emplace_back(left, top, labelWidth, height);
    out.rules.emplace_back(left + labelWidth, top, valueWidth, height);
    out.fields.push_back(
        {QRectF(left + CELL_MARGIN_MM, top, labelWidth - 2 * CELL_MARGIN_MM, lineHeight), label,
         TextAlignment::Left});
    double lineTop = top;
    for (const QString& line : value) {
        out.fields.push_back({QRectF(left + labelWidth + CELL_MARGIN_MM, lineTop,
                                     valueWidth - 2 * CELL_MARGIN_MM, lineHeight),
                              line, TextAlignment::Left});
        lineTop += lineHeight;
    }
}

} // namespace

void layOutLedgerPage(const PagePlan& plan, const PlannedPage& page, double top, double lineHeight,
                      const PictureSizes& pixels, LaidOutPage& out)
{
    const LedgerGeometry& ledger = *plan.geometry.ledger;
    const PageFrame& frame = plan.frame;
    const double textWidth = frame.width - frame.margins.left - frame.margins.right;
    const double pictureWidth = double(ledger.picture_width);
    const double left = frame.margins.left + (textWidth - pictureWidth - ledger.fields_width) / 2;
    const double rowHeight = mmFromEmu(plan.rowHeight);
    for (const PlannedRow& row : page.rows) {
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

            const double fieldsLeft = left + pictureWidth;
            double fieldTop = top;
            for (const LedgerField& field : cell.fields) {
                layOutFieldRow(ledger, fieldsLeft, fieldTop, double(ledger.field_height),
                               lineHeight, field.label, {field.value}, out);
                fieldTop += double(ledger.field_height);
            }
            layOutFieldRow(ledger, fieldsLeft, fieldTop, double(ledger.remark_height), lineHeight,
                           LEDGER_REMARK_LABEL, cell.remark, out);
        }
        top += rowHeight;
    }
}
