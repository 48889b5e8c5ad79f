// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/paragraph.h"
#include "docx/xmldocument.h"

#include <vector>

namespace docx {

namespace detail {
struct DocumentParts;
}

enum class VerticalAlignment { Top, Center, Bottom };

class Cell {
public:
    // The first paragraph directly in the cell; every cell has one.
    Paragraph firstParagraph() const;
    // A new empty paragraph at the end of the cell.
    Paragraph addParagraph();
    void setVerticalAlignment(VerticalAlignment alignment);

private:
    friend class Row;

    Cell(detail::DocumentParts* parts, XmlElement element);

    detail::DocumentParts* parts_;
    XmlElement element_;
};

class Row {
public:
    std::vector<Cell> cells() const;
    // The row's height in millimetres, stored in whole twentieths of a point without a height
    // rule, so Word treats it as the least height and lets taller content grow the row.
    void setHeight(double mm);

private:
    friend class Table;

    Row(detail::DocumentParts* parts, XmlElement element);

    detail::DocumentParts* parts_;
    XmlElement element_;
};

// A table of equal grid columns with a fixed layout, centred between the margins.
class Table {
public:
    // A new last row with one cell per grid column, each holding one empty paragraph.
    Row addRow();
    std::vector<Row> rows() const;

private:
    friend class Body;

    Table(detail::DocumentParts* parts, XmlElement element);

    detail::DocumentParts* parts_;
    XmlElement element_;
};

} // namespace docx
