// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/wordwriter.h"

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

void setRowHeights(docx::Table& table, Emu height)
{
    for (docx::Row& row : table.rows())
        row.setHeight(millimetres(height));
}

void writeTitle(docx::Body& body, const QString& text, const PagePlan& plan)
{
    docx::Paragraph title = body.addParagraph();
    docx::Run run = title.addRun(text.toStdString());
    applyFont(plan.frame.font, run);
    if (plan.titleAlignment)
        title.setAlignment(alignment(*plan.titleAlignment));
}

// The cell's picture, centred both ways, and its caption under it.
void writeCell(docx::Cell& cell, const PlannedCell& planned, PreparedImage& picture,
               const PagePlan& plan)
{
    cell.setVerticalAlignment(docx::VerticalAlignment::Center);
    docx::Paragraph pictureParagraph = cell.firstParagraph();
    pictureParagraph.setAlignment(docx::Alignment::Center);
    docx::Run pictureRun = pictureParagraph.addRun("");
    const EmuSize box = pictureBox(planned.room, picture.pixelSize());
    pictureRun.addPicture(std::filesystem::path(picture.path().toStdU16String()),
                          millimetres(box.width), millimetres(box.height));
    picture.remove();

    if (planned.caption) {
        docx::Paragraph captionParagraph = cell.addParagraph();
        docx::Run run = captionParagraph.addRun((*planned.caption + u'\n').toStdString());
        applyFont(plan.frame.font, run);
        captionParagraph.setAlignment(docx::Alignment::Center);
    }
}

} // namespace

bool writeDocument(docx::Document& document, const PagePlan& plan, const PictureSource& pictures)
{
    docx::Body body = document.body();
    bool firstPage = true;
    for (const PlannedPage& page : plan.pages) {
        if (!firstPage)
            body.addPageBreak();
        firstPage = false;
        if (page.title)
            writeTitle(body, *page.title, plan);
        docx::Table table = body.addTable(int(plan.columns));
        for (const PlannedRow& row : page.rows) {
            std::vector<docx::Cell> cells = table.addRow().cells();
            for (std::size_t column = 0; column < row.cells.size(); ++column) {
                std::optional<PreparedImage> picture = pictures(row.cells[column]);
                if (!picture)
                    return false;
                writeCell(cells.at(column), row.cells[column], *picture, plan);
            }
        }
        setRowHeights(table, plan.rowHeight);
    }
    return true;
}
