// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/wordtext.h"

#include "core/mosaroerror.h"

#include <filesystem>

namespace {

// The switch has no default; a value outside its three cases falls through to the throw, so a new
// alignment needs its case here.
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
    throw MosaroError::technical(QStringLiteral("unknown alignment"));
}

// The template's font, which every text of the document is written in.
const std::string& fontName(const TextFont& font)
{
    if (!font.name)
        throw MosaroError::technical(
            QStringLiteral("the template's first paragraph names no font"));
    return *font.name;
}

} // namespace

void applyPageFont(const TextFont& font, docx::Run& run)
{
    run.setFontName(fontName(font));
    // Word keeps the font of East Asian characters apart from that of Latin ones, so the name is
    // set for both; with the first alone, Japanese text could show in another font.
    run.setEastAsiaFontName(fontName(font));
    run.setFontSize(font.size);
}

docx::Body beginPage(docx::Document& document, const PagePlan& plan, std::size_t page)
{
    docx::Body body = document.body();
    if (page > 0)
        body.addPageBreak();
    if (const std::optional<QString>& text = plan.pages.at(page).title) {
        docx::Paragraph title = body.addParagraph();
        docx::Run run = title.addRun(text->toStdString());
        applyPageFont(plan.frame.font, run);
        // Without an alignment in the plan, none is set on the title's paragraph.
        if (plan.titleAlignment)
            title.setAlignment(alignment(*plan.titleAlignment));
    }
    return body;
}

void placePicture(docx::Cell& target, const PlannedCell& cell, const PreparedImage& copy)
{
    target.setVerticalAlignment(docx::VerticalAlignment::Center);
    docx::Paragraph paragraph = target.firstParagraph();
    paragraph.setAlignment(docx::Alignment::Center);
    // The box follows from the prepared copy's pixels and the cell's room, in EMU; addPicture
    // takes it in millimetres.
    const EmuSize box = pictureBox(cell.room, copy.pixelSize());
    // The path goes over as UTF-16, so that names outside ASCII do not depend on the system's
    // narrow encoding.
    paragraph.addRun("").addPicture(std::filesystem::path(copy.path().toStdU16String()),
                                    mmFromEmu(box.width), mmFromEmu(box.height));
}

void addPageNumbersOf(docx::Document& document, const PagePlan& plan)
{
    // Returning before fontName() is called lets a template without a font pass here when its
    // pages are not numbered.
    if (!plan.pageNumbers)
        return;
    document.addPageNumberFooter({fontName(plan.frame.font), plan.frame.font.size});
}
