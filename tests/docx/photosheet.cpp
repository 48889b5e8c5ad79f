// SPDX-License-Identifier: GPL-3.0-or-later
#include "photosheet.h"

#include <optional>
#include <string>

// Replaces the body of the document with pages of up to four pictures, each page having a title
// and a two-column table. One loop runs over the pictures and starts pages and rows when the index
// reaches their boundaries. The current table and row are kept across iterations, and a finished
// table gets its row heights before anything is added after it.
void buildPhotoSheet(docx::Document& document, const std::vector<std::filesystem::path>& pictures)
{
    constexpr int columns = 2;
    constexpr int pageCells = 4;
    // The font is read before body.clear(), since it comes from the paragraph that the template
    // starts with.
    const std::string font = document.body().firstParagraph().style().fontName().value();
    docx::Body body = document.body();
    body.clear();
    document.lastSection().setPageWidth(210);
    document.lastSection().setPageHeight(297);
    document.lastSection().setOrientation(docx::Orientation::Portrait);

    const auto setFont = [&](docx::Run run) {
        run.setFontName(font);
        run.setEastAsiaFontName(font);
        run.setFontSize(3);
    };
    // A page is finished, its rows given their height, before the next page begins: the break
    // writes it out of a document being written.
    std::optional<docx::Table> table;
    // The table is dereferenced without a check, so this may be called only once a page has been
    // started.
    const auto finishPage = [&] {
        for (docx::Row& tableRow : table->rows()) {
            tableRow.setHeight(119);
        }
    };
    std::vector<docx::Cell> row;
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        // With five pictures, index 4 finishes the first page, adds the break and writes the title
        // number 4 / 4 + 1 = 2.
        if (index % pageCells == 0) {
            if (index > 0) {
                finishPage();
                body.addPageBreak();
            }
            docx::Paragraph title = body.addParagraph();
            setFont(title.addRun("写真一覧(" + std::to_string(index / pageCells + 1) + ")"));
            title.setAlignment(docx::Alignment::Center);
            table = body.addTable(columns);
        }
        // Even indices start a row and odd ones use its second cell, so an odd number of pictures
        // leaves the last cell unfilled.
        if (index % columns == 0) {
            row = table->addRow().cells();
        }
        docx::Cell cell = row[index % columns];
        cell.setVerticalAlignment(docx::VerticalAlignment::Center);
        docx::Paragraph paragraph = cell.firstParagraph();
        paragraph.setAlignment(docx::Alignment::Center);
        paragraph.addRun().addPicture(pictures[index], 78, index % 2 == 0 ? 58 : 104);
        docx::Paragraph caption = cell.addParagraph();
        setFont(caption.addRun("IMG_" + std::to_string(1000 + index) + "\n"));
        caption.setAlignment(docx::Alignment::Center);
    }
    // The last page has no successor that would finish it. Without pictures there is no table, and
    // the body stays cleared.
    if (table) {
        finishPage();
    }
}
