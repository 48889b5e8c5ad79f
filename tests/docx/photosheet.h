// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/document.h"

#include <filesystem>
#include <vector>

// Lays pictures out on the template the way the program's photo sheets are built, with the
// numbers of an A4 page with margins of 25 mm, 2 x 2 pictures and captions: per page a centred
// title in the style's font, a table of two columns whose rows are 119 mm high, and in each
// filled cell a centred picture of 78 x 58 mm (or 78 x 104 mm for every second picture) above a
// centred caption that ends with a line break. Pages after the first start with a page break.
void buildPhotoSheet(docx::Document& document, const std::vector<std::filesystem::path>& pictures);
