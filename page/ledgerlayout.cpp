// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/ledgerlayout.h"

#include "page/ledgerplan.h"

namespace {

// What a word processor keeps between a cell's left or right edge and its text.
constexpr double CELL_MARGIN = 1.9;

double mmOf(Emu emu)
{
    return double(emu) / double(EMU_PER_MM);
}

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
    out.fields.push_back({QRectF(left + CELL_MARGIN, top, labelWidth - 2 * CELL_MARGIN, lineHeight),
                          label, TextAlignment::Left});
    double lineTop = top;
    for (const QString& line : value) {
        out.fields.push_back({QRectF(left + labelWidth + CELL_MARGIN, lineTop,
                                     valueWidth - 2 * CELL_MARGIN, lineHeight),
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
    const double rowHeight = mmOf(plan.rowHeight);
    for (const PlannedRow& row : page.rows) {
        out.rules.emplace_back(left, top, pictureWidth, rowHeight);
        out.rules.emplace_back(left + pictureWidth, top, ledger.fields_width, rowHeight);
        for (const PlannedCell& cell : row.cells) {
            const std::optional<QSize> size = pixels ? pixels(cell.image) : std::nullopt;
            const bool sized = size && !size->isEmpty();
            const EmuSize box = sized ? pictureBox(cell.room, *size) : cell.room;
            const QSizeF picture(mmOf(box.width), mmOf(box.height));
            out.pictures.push_back({cell.image,
                                    QRectF(left + (pictureWidth - picture.width()) / 2,
                                           top + (rowHeight - picture.height()) / 2,
                                           picture.width(), picture.height()),
                                    sized});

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
