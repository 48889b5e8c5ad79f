// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/document.h"
#include "page/planparts.h"
#include "writers/pagewriter.h"

#include <optional>
#include <vector>

// The plan written into the document's body, set up by setUpPage, as the pictures come: each
// page's title in the template's font, then its table of equal columns whose rows take the plan's
// height, each cell its picture in the box the plan gives it, its caption and its remark's lines;
// a page break before every page but the first. The pictures go into the package as they are
// placed, so a document stopped halfway is left half written. Throws when the template names no
// font for a title or caption, and what the document throws when a picture cannot go into it.
class WordPageWriter : public PageWriter {
public:
    // `document` and `plan` must outlive the writer.
    WordPageWriter(docx::Document& document, const PagePlan& plan);

    void startPage(std::size_t page) override;
    void place(const PlannedCell& cell, const PreparedImage& copy) override;
    void finishPage(std::size_t page) override;

private:
    docx::Document& document_;
    const PagePlan& plan_;
    std::optional<docx::Table> table_; // the page's
    std::vector<docx::Cell> cells_;    // the page's cells that take a picture, in list order
    std::size_t nextCell_ = 0;
};
