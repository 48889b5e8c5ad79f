// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/wordtext.h"

#include <stdexcept>

namespace {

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

} // namespace

void applyPageFont(const TextFont& font, docx::Run& run)
{
    if (!font.name)
        throw std::runtime_error("the template's first paragraph names no font");
    run.setFontName(*font.name);
    run.setEastAsiaFontName(*font.name);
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
        if (plan.titleAlignment)
            title.setAlignment(alignment(*plan.titleAlignment));
    }
    return body;
}

void addPageNumbersOf(docx::Document& document, const PagePlan& plan)
{
    if (!plan.pageNumbers)
        return;
    if (!plan.frame.font.name)
        throw std::runtime_error("the template's first paragraph names no font");
    document.addPageNumberFooter({*plan.frame.font.name, plan.frame.font.size});
}

double millimetres(Emu emu)
{
    return double(emu) / double(EMU_PER_MM);
}
