// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/document.h"
#include "page/planparts.h"
#include "writers/pagewriter.h"

#include <optional>
#include <vector>

// A ledger's plan written into the document's body, set up by setUpPage, as the pictures come:
// each page's title, then its ruled table of one row to a picture, rows of the plan's height that
// do not break across pages; in each row the picture centred in its cell and beside it a ruled
// table of its fields that fills its cell, each row a label and a value in the lines and of the
// height the plan gives it; a page break before every page but the first. Throws as WordPageWriter
// does.
class WordLedgerWriter : public PageWriter {
public:
    // `document` and `plan` (a ledger's) must outlive the writer.
    WordLedgerWriter(docx::Document& document, const PagePlan& plan);

    void startPage(std::size_t page) override;
    void place(const PlannedCell& cell, const PreparedImage& copy) override;
    void finishPage(std::size_t page) override;

private:
    void addFieldRow(docx::Table& fields, const LedgerField& field);

    docx::Document& document_;
    const PagePlan& plan_;
    const LedgerGeometry& ledger_;
    std::optional<docx::Table> table_; // the page's
    std::vector<docx::Row> rows_;      // the page's, one to a picture in list order
    std::size_t nextRow_ = 0;
};
