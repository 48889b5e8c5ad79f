// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/wordwriter.h"

#include <cstddef>
#include <filesystem>
#include <stdexcept>

namespace {

// A title's or caption's run in the template's font.
void applyFont(const TextFont& font, docx::Run& run)
{
    if (!font.name)
        throw std::runtime_error("the template's first paragraph names no font");
    run.setFontName(*font.name);
    run.setEastAsiaFontName(*font.name);
    run.setFontSize(font.size);
}

docx::Alignment alignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Left:
        return docx::Alignment::Left;
    case TextAlignment::Center:
        return docx::Alignment::Center;
    case TextAlignment::Right:
        return docx::Alignment::Right;
    }
    throw std::invalid_argument("unknown alignment");
}

// Whole millimetres, as the plan's lengths are, exactly.
double millimetres(Emu emu)
{
    return double(emu) / double(EMU_PER_MM);
}

void writeTitle(docx::Body& body, const QString& text, const PagePlan& plan)
{
    docx::Paragraph title = body.addParagraph();
    docx::Run run = title.addRun(text.toStdString());
    applyFont(plan.frame.font, run);
    if (plan.titleAlignment)
        title.setAlignment(alignment(*plan.titleAlignment));
}

} // namespace

WordPageWriter::WordPageWriter(docx::Document& document, const PagePlan& plan)
    : document_(document)
    , plan_(plan)
{
    if (plan.pageNumbers) {
        if (!plan.frame.font.name)
            throw std::runtime_error("the template's first paragraph names no font");
        document.addPageNumberFooter({*plan.frame.font.name, plan.frame.font.size});
    }
}

void WordPageWriter::startPage(std::size_t page)
{
    const PlannedPage& planned = plan_.pages.at(page);
    docx::Body body = document_.body();
    if (page > 0)
        body.addPageBreak();
    if (planned.title)
        writeTitle(body, *planned.title, plan_);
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
    target.setVerticalAlignment(docx::VerticalAlignment::Center);
    docx::Paragraph pictureParagraph = target.firstParagraph();
    pictureParagraph.setAlignment(docx::Alignment::Center);
    docx::Run pictureRun = pictureParagraph.addRun("");
    const EmuSize box = pictureBox(cell.room, copy.pixelSize());
    pictureRun.addPicture(std::filesystem::path(copy.path().toStdU16String()),
                          millimetres(box.width), millimetres(box.height));

    // The text ends in an empty line, made by a line break at its end: after the caption, or
    // after the remark where rows have room for one.
    const qsizetype remarkLines = plan_.geometry.remark_lines;
    if (cell.caption) {
        docx::Paragraph captionParagraph = target.addParagraph();
        const QString text = remarkLines > 0 ? *cell.caption : *cell.caption + u'\n';
        docx::Run run = captionParagraph.addRun(text.toStdString());
        applyFont(plan_.frame.font, run);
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
        applyFont(plan_.frame.font, run);
        remarkParagraph.setAlignment(docx::Alignment::Left);
    }
}

void WordPageWriter::finishPage(std::size_t)
{
    for (docx::Row& row : table_->rows())
        row.setHeight(millimetres(plan_.rowHeight));
}
