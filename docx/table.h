// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/paragraph.h"
#include "docx/xmldocument.h"

#include <string>
#include <vector>

namespace docx {

class Table;

namespace detail {
struct DocumentParts;

// Makes `table` (an empty w:tbl) a table of `columnWidthsMm` with thin rules; what
// Body::addRuledTable and Cell::addRuledTable share.
void buildRuledTable(XmlElement table, const std::vector<double>& columnWidthsMm, bool centred,
                     const std::string& where);
} // namespace detail

enum class VerticalAlignment { Top, Center, Bottom };

class Cell {
public:
    // The first paragraph directly in the cell; every cell has one.
    Paragraph firstParagraph() const;
    // A new empty paragraph at the end of the cell.
    Paragraph addParagraph();
    void setVerticalAlignment(VerticalAlignment alignment);
    // The room between the cell's left and right edges and its content, in millimetres, whatever
    // the table's style keeps.
    void setSideMargins(double mm);
    // A table without rows at the start of the cell, before its paragraphs: the cell keeps a
    // paragraph after the table, which word processors want at a cell's end. Its columns have
    // `columnWidthsMm` and thin single rules around and between its cells, as for
    // Body::addRuledTable, and it starts where the cell's text starts.
    Table addRuledTable(const std::vector<double>& columnWidthsMm);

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
    // Keeps the row whole on one page: a row that does not fit goes to the next page.
    void setCantSplit();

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
    // The room between each cell's left and right edges and its text, in millimetres, whatever
    // the document's default table style keeps.
    void setCellSideMargins(double mm);

private:
    friend class Body;
    friend class Cell;

    Table(detail::DocumentParts* parts, XmlElement element);

    detail::DocumentParts* parts_;
    XmlElement element_;
};

} // namespace docx
