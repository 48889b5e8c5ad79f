// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/wordwriter.h"

#include "writers/wordtext.h"

#include <cstddef>

WordPageWriter::WordPageWriter(docx::Document& document, const PagePlan& plan)
    : document_(document)
    , plan_(plan)
{
    addPageNumbersOf(document, plan);
}

void WordPageWriter::startPage(std::size_t page)
{
    const PlannedPage& planned = plan_.pages.at(page);
    docx::Body body = beginPage(document_, plan_, page);
    table_ = body.addTable(int(plan_.columns));
    cells_.clear();
    nextCell_ = 0;
    for (const PlannedRow& row : planned.rows) {
        const std::vector<docx::Cell> cells = table_->addRow().cells();
        for (std::size_t column = 0; column < row.cells.size(); ++column)
            cells_.push_back(cells.at(column));
    }
}

// The cell's picture, centred both ways, and its caption under it.
void WordPageWriter::place(const PlannedCell& cell, const PreparedImage& copy)
{
    docx::Cell& target = cells_.at(nextCell_++);
    placePicture(target, cell, copy);

    // The text ends in an empty line, made by a line break at its end: after the caption, or
    // after the remark where rows have room for one.
    const qsizetype remarkLines = plan_.geometry.remark_lines;
    if (cell.caption) {
        docx::Paragraph captionParagraph = target.addParagraph();
        const QString text = remarkLines > 0 ? *cell.caption : *cell.caption + u'\n';
        docx::Run run = captionParagraph.addRun(text.toStdString());
        applyPageFont(plan_.frame.font, run);
        captionParagraph.setAlignment(docx::Alignment::Center);
    }
    if (remarkLines > 0) {
        // Every cell's remark takes the row's remark lines, so that all pictures of a row stand
        // alike; the breaks are explicit, the lines those the plan broke.
        QStringList lines = cell.remark;
        while (lines.size() < remarkLines)
            lines.append(QString());
        docx::Paragraph remarkParagraph = target.addParagraph();
        docx::Run run = remarkParagraph.addRun((lines.join(u'\n') + u'\n').toStdString());
        applyPageFont(plan_.frame.font, run);
        remarkParagraph.setAlignment(docx::Alignment::Left);
    }
}

void WordPageWriter::finishPage(std::size_t)
{
    for (docx::Row& row : table_->rows())
        row.setHeight(mmFromEmu(plan_.rowHeight));
}
