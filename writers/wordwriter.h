// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "photo/imagepreparation.h"
#include "page/pageplan.h"
#include "docx/document.h"

#include <functional>
#include <optional>

// The picture of a planned cell, asked for when the writer reaches the cell: the cells come in
// list order, one at a time, so that pictures can be prepared (and handed over) as they are
// needed. Empty to stop the writing.
using PictureSource = std::function<std::optional<PreparedImage>(const PlannedCell& cell)>;

// Writes the plan into the document's body, set up by setUpPage: each page's title in the
// template's font, then its table of equal columns whose rows take the plan's height, each cell
// its picture in the box the plan gives it (the copy is removed once it is in the document) and
// its caption; a page break before every page but the first. Returns false when `pictures`
// stopped it, leaving the document half written. Throws what `pictures` throws, and when the
// template names no font for a title or caption.
bool writeDocument(docx::Document& document, const PagePlan& plan, const PictureSource& pictures);
