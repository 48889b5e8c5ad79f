// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/document.h"
#include "page/pageplan.h"

#include <QString>

// What the Word writers of the grid and of the ledger write alike: text in the template's font,
// the page's title and the page numbers' footer.

// Throws when the template names no font.
void applyPageFont(const TextFont& font, docx::Run& run);

// A paragraph of `text` at the end of `body`, in the plan's font and title alignment.
void writePageTitle(docx::Body& body, const QString& text, const PagePlan& plan);

// The footer of "n / m" when the plan's pages are numbered. Throws when the template names no
// font.
void addPageNumbersOf(docx::Document& document, const PagePlan& plan);

// Whole millimetres, as the plan's lengths are, exactly.
double millimetres(Emu emu);
