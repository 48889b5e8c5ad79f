// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/document.h"
#include "page/planparts.h"
#include "photo/imagepreparation.h"

#include <cstddef>

// What the Word writers of the grid and of the ledger write alike: text in the template's font,
// the page's title, a cell's picture and the page numbers' footer.

// Throws MosaroError when the template names no font.
void applyPageFont(const TextFont& font, docx::Run& run);

// The body with the plan's page `page` begun: a page break before any page but the first, then
// the page's title, when it has one, in the plan's font and title alignment.
docx::Body beginPage(docx::Document& document, const PagePlan& plan, std::size_t page);

// The planned cell's picture, from its prepared copy, in the box the plan gives it, centred both
// ways in `target`'s first paragraph.
void placePicture(docx::Cell& target, const PlannedCell& cell, const PreparedImage& copy);

// The footer of "n / m" when the plan's pages are numbered. Throws MosaroError when the
// template names no font.
void addPageNumbersOf(docx::Document& document, const PagePlan& plan);
