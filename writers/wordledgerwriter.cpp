// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/wordledgerwriter.h"

#include "docx/units.h"
#include "page/measures.h"
#include "writers/wordtext.h"

WordLedgerWriter::WordLedgerWriter(docx::Document& document, const PagePlan& plan)
    : document_(document)
    , plan_(plan)
    , ledger_(plan.geometry.ledger.value())
{
    addPageNumbersOf(document, plan);
}

void WordLedgerWriter::startPage(std::size_t page)
{
    const PlannedPage& planned = plan_.pages.at(page);
    docx::Body body = beginPage(document_, plan_, page);
    table_ = body.addRuledTable({double(ledger_.picture_width), ledger_.fields_width});
    rows_.clear();
    nextRow_ = 0;
    for (const PlannedRow& planRow : planned.rows) {
        for (std::size_t picture = 0; picture < planRow.cells.size(); ++picture) {
            docx::Row row = table_->addRow();
            row.setHeight(mmFromEmu(plan_.rowHeight));
            row.setCantSplit();
            rows_.push_back(row);
        }
    }
}

void WordLedgerWriter::place(const PlannedCell& cell, const PreparedImage& copy)
{
    std::vector<docx::Cell> cells = rows_.at(nextRow_++).cells();

    placePicture(cells.at(0), cell, copy);

    // The fields' table fills its cell, its rules on the cell's, and keeps the margins the plan
    // counts on for its texts, whatever the template's table style keeps.
    docx::Cell& fieldsCell = cells.at(1);
    fieldsCell.setSideMargins(0);
    docx::Table fields =
        fieldsCell.addRuledTable({double(ledger_.label_width), ledger_.value_width});
    fields.setCellSideMargins(CELL_MARGIN_MM);
    for (const LedgerField& field : cell.fields)
        addFieldRow(fields, field);
    // The empty paragraph that ends the fields' cell, at the least size, so that it takes as
    // little of the row as a paragraph can.
    fieldsCell.firstParagraph().setMarkFontSize(docx::units::mmPerPoint);
}

void WordLedgerWriter::finishPage(std::size_t) {}

void WordLedgerWriter::addFieldRow(docx::Table& fields, const LedgerField& field)
{
    docx::Row row = fields.addRow();
    row.setHeight(double(field.height));
    const std::vector<docx::Cell> cells = row.cells();
    for (std::size_t column = 0; column < 2; ++column) {
        // The breaks are explicit, the lines those the plan broke.
        const QString text = (column == 0 ? field.labelLines : field.lines).join(u'\n');
        if (text.isEmpty())
            continue;
        docx::Paragraph paragraph = cells.at(column).firstParagraph();
        paragraph.setLinesAsWritten();
        docx::Run run = paragraph.addRun(text.toStdString());
        applyPageFont(plan_.frame.font, run);
    }
}
