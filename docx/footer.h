// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace docx {

// The font of a footer's text: its name (Latin and East Asian alike) and its size in
// millimetres, stored in whole half-points.
struct FooterFont {
    std::string name;
    double size = 0;
};

} // namespace docx
