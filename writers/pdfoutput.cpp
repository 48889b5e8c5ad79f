// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/pdfoutput.h"

#include "page/pagefont.h"
#include "pdf/error.h"
#include "writers/pagepainting.h"

// Collects one page's pictures and draws the page in finishPage, when the pixel sizes that decide
// its layout are known. place() hands each copy to the PDF writer and keeps the number it gets
// back, with the size, under the image's index; finishPage lays out and draws from that store,
// then empties it. save() comes last, after as many finished pages as the plan has.
PdfPageWriter::PdfPageWriter(const PagePlan& plan, const QString& title)
    : plan_(plan)
    , font_(pageTextFont(plan.frame.font))
    , lineHeight_(lineHeightMm(font_))
    , writer_(QSizeF(plan.frame.width, plan.frame.height), title)
{
    writer_.painter().setFont(font_);
}

void PdfPageWriter::startPage(std::size_t) {}

void PdfPageWriter::place(const PlannedCell& cell, const PreparedImage& copy)
{
    waiting_.insert_or_assign(cell.image, Kept{writer_.keepPicture(copy.path()), copy.pixelSize()});
}

void PdfPageWriter::finishPage(std::size_t page)
{
    // Page 0 goes on the page the writer starts with.
    if (page > 0)
        writer_.newPage();
    // The layout asks for pixels by image index and gets nullopt for a picture that was not
    // placed.
    const LaidOutPage laidOut = layOutPage(plan_, page, lineHeight_, [&](qsizetype image) {
        const auto copy = waiting_.find(image);
        return copy == waiting_.end() ? std::nullopt : std::optional(copy->second.pixels);
    });
    // Dots per inch over 25.4 mm: 254 dpi would be 10 units to a millimetre.
    const double unitsPerMm = writer_.resolution() / 25.4;
    if (laidOut.title)
        writer_.drawText(deviceBox(laidOut.title->box, unitsPerMm), textFlags(*laidOut.title),
                         laidOut.title->text);
    for (const LaidOutPicture& picture : laidOut.pictures)
        writer_.drawKept(waiting_.at(picture.image).number, deviceBox(picture.box, unitsPerMm));
    if (!laidOut.rules.empty()) {
        QPainter& painter = writer_.painter();
        // The rules' pen and brush end with restore(), so the texts drawn after them keep the
        // painter's earlier state.
        painter.save();
        painter.setPen(rulePen(unitsPerMm));
        painter.setBrush(Qt::NoBrush);
        for (const QRectF& box : laidOut.rules)
            painter.drawRect(deviceBox(box, unitsPerMm));
        painter.restore();
    }
    for (const std::vector<LaidOutText>* texts :
         {&laidOut.captions, &laidOut.remarks, &laidOut.fields})
        for (const LaidOutText& text : *texts)
            writer_.drawText(deviceBox(text.box, unitsPerMm), textFlags(text), text.text);
    if (laidOut.pageNumber)
        writer_.drawText(deviceBox(laidOut.pageNumber->box, unitsPerMm),
                         textFlags(*laidOut.pageNumber), laidOut.pageNumber->text);
    waiting_.clear();
    ++finishedPages_;
}

void PdfPageWriter::save(const QString& path)
{
    if (finishedPages_ != plan_.pages.size())
        throw pdf::Error("the PDF is saved before every planned page was finished");
    writer_.save(path);
}
