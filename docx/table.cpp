// SPDX-License-Identifier: GPL-3.0-or-later
#include "docx/table.h"

#include "docx/documentparts.h"
#include "docx/error.h"
#include "docx/namespaces.h"
#include "docx/units.h"
#include "docx/wordml.h"

namespace docx {

namespace detail {

namespace {

// Thin single rules, half a point wide (w:sz counts eighths of a point).
void addThinRules(XmlElement tableProperties)
{
    XmlElement borders = tableProperties.appendChild(ns::w, "tblBorders");
    // The edges go in in the order the schema gives the children of w:tblBorders, so the order of
    // this list matters; insideH and insideV are the rules between cells.
    for (const char* edge : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
        XmlElement rule = borders.appendChild(ns::w, edge);
        rule.setAttribute(ns::w, "val", "single");
        rule.setAttribute(ns::w, "sz", "4");
        rule.setAttribute(ns::w, "space", "0");
        rule.setAttribute(ns::w, "color", "000000");
    }
}

} // namespace

// Appends w:tblPr and then w:tblGrid without looking for existing ones, so `table` must still be
// empty. The properties go in in the order of wordml::tableProperties: tblW, jc, tblBorders,
// tblLayout.
void buildRuledTable(XmlElement table, const std::vector<double>& columnWidthsMm, bool centred,
                     const std::string& where)
{
    if (columnWidthsMm.empty())
        throw Error(where + ": a table needs at least one column");
    std::vector<long long> widths;
    long long total = 0;
    for (const double width : columnWidthsMm) {
        // Each width is rounded to whole twips before it is summed, so w:tblW equals the sum of
        // the grid columns exactly. Two columns of 5 mm give 283 + 283 = 566, where rounding their
        // 10 mm at once would give 567. Zero passes; a negative or non-finite width throws.
        widths.push_back(units::twipsFromMm(wordml::checkedLength(width, false, "column width")));
        total += widths.back();
    }
    XmlElement properties = table.appendChild(ns::w, "tblPr");
    XmlElement tableWidth = properties.appendChild(ns::w, "tblW");
    tableWidth.setAttribute(ns::w, "w", std::to_string(total));
    tableWidth.setAttribute(ns::w, "type", "dxa");
    if (centred)
        wordml::setValue(properties.appendChild(ns::w, "jc"), "center");
    addThinRules(properties);
    // A fixed layout keeps the grid's widths instead of fitting the columns to their content.
    properties.appendChild(ns::w, "tblLayout").setAttribute(ns::w, "type", "fixed");
    XmlElement grid = table.appendChild(ns::w, "tblGrid");
    // Table::addRow reads these columns back to decide how many cells a row gets and how wide they
    // are.
    for (const long long width : widths)
        grid.appendChild(ns::w, "gridCol").setAttribute(ns::w, "w", std::to_string(width));
}

} // namespace detail

namespace {

// The left and right margins of a w:tcMar or w:tblCellMar.
void setMargins(XmlElement margins, double mm, std::string_view what)
{
    // Both sides share one value, converted once: 2 mm is 113.39 twips, stored as 113.
    const std::string twips =
        std::to_string(units::twipsFromMm(wordml::checkedLength(mm, false, what)));
    for (const char* side : {"left", "right"}) {
        // An existing side is reused and its attributes overwritten, so setting the margins again
        // leaves no duplicates. A new "right" lands after "left", as the list demands.
        XmlElement margin = wordml::ensureChild(margins, side, {"top", "left", "bottom", "right"});
        margin.setAttribute(ns::w, "w", twips);
        margin.setAttribute(ns::w, "type", "dxa");
    }
}

} // namespace

// A cell is a handle: copies refer to the same w:tc, and `parts` is kept as a plain pointer that
// is not owned here.
Cell::Cell(detail::DocumentParts* parts, XmlElement element)
    : parts_(parts)
    , element_(element)
{
}

Paragraph Cell::firstParagraph() const
{
    const std::optional<XmlElement> paragraph = element_.firstChild(ns::w, "p");
    // Table::addRow gives each new cell a w:p; a cell without one is reported, not repaired.
    if (!paragraph) {
        throw Error(parts_->where() + ": a table cell holds no paragraph");
    }
    return Paragraph(parts_, *paragraph);
}

Paragraph Cell::addParagraph()
{
    return Paragraph(parts_, element_.appendChild(ns::w, "p"));
}

Table Cell::addRuledTable(const std::vector<double>& columnWidthsMm)
{
    std::optional<XmlElement> paragraph = element_.firstChild(ns::w, "p");
    // Going before the first paragraph also keeps the table behind w:tcPr and behind tables added
    // by earlier calls, so nested tables stand in the order of the calls.
    XmlElement table = paragraph ? paragraph->insertSiblingBefore(ns::w, "tbl")
                                 : element_.appendChild(ns::w, "tbl");
    if (!paragraph)
        element_.appendChild(ns::w, "p");
    detail::buildRuledTable(table, columnWidthsMm, false, parts_->where());
    return Table(parts_, table);
}

void Cell::setVerticalAlignment(VerticalAlignment alignment)
{
    // With only its own name in the order, nothing ranks before w:tcPr, so a new one becomes the
    // cell's first child, where the schema wants it.
    XmlElement properties = wordml::ensureChild(element_, "tcPr", {"tcPr"});
    XmlElement vertical = wordml::ensureChild(properties, "vAlign", wordml::cellProperties);
    switch (alignment) {
    case VerticalAlignment::Top:
        wordml::setValue(vertical, "top");
        break;
    case VerticalAlignment::Center:
        wordml::setValue(vertical, "center");
        break;
    case VerticalAlignment::Bottom:
        wordml::setValue(vertical, "bottom");
        break;
    }
}

void Cell::setSideMargins(double mm)
{
    XmlElement properties = wordml::ensureChild(element_, "tcPr", {"tcPr"});
    setMargins(wordml::ensureChild(properties, "tcMar", wordml::cellProperties), mm, "cell margin");
}

Row::Row(detail::DocumentParts* parts, XmlElement element)
    : parts_(parts)
    , element_(element)
{
}

// Looks at direct children only, so the cells of nested tables are not included. The vector is a
// snapshot: cells added later do not appear in it.
std::vector<Cell> Row::cells() const
{
    std::vector<Cell> cells;
    for (const XmlElement& cell : element_.children(ns::w, "tc")) {
        cells.push_back(Cell(parts_, cell));
    }
    return cells;
}

void Row::setHeight(double mm)
{
    // Checked before w:trPr is touched, so an invalid height leaves the row as it was.
    const double checked = wordml::checkedLength(mm, false, "row height");
    // A new w:trPr goes after w:tblPrEx when the row has one, and otherwise first, ahead of the
    // cells.
    XmlElement properties = wordml::ensureChild(element_, "trPr", {"tblPrEx", "trPr"});
    wordml::setValue(wordml::ensureChild(properties, "trHeight", {"trHeight"}),
                     std::to_string(units::twipsFromMm(checked)));
}

void Row::setCantSplit()
{
    XmlElement properties = wordml::ensureChild(element_, "trPr", {"tblPrEx", "trPr"});
    // The row's properties are a choice of any order; the one mark is enough.
    if (!properties.firstChild(ns::w, "cantSplit"))
        properties.appendChild(ns::w, "cantSplit");
}

Table::Table(detail::DocumentParts* parts, XmlElement element)
    : parts_(parts)
    , element_(element)
{
}

// The grid decides the cells: one w:tc per w:gridCol, with that column's width copied as text.
// Without a w:tblGrid the row gets no cells.
Row Table::addRow()
{
    XmlElement row = element_.appendChild(ns::w, "tr");
    const std::optional<XmlElement> grid = element_.firstChild(ns::w, "tblGrid");
    for (const XmlElement& column :
         grid ? grid->children(ns::w, "gridCol") : std::vector<XmlElement>{}) {
        XmlElement cell = row.appendChild(ns::w, "tc");
        XmlElement width = cell.appendChild(ns::w, "tcPr").appendChild(ns::w, "tcW");
        width.setAttribute(ns::w, "w", column.attribute(ns::w, "w").value_or("0"));
        width.setAttribute(ns::w, "type", "dxa");
        // Cell::firstParagraph relies on this paragraph, and Cell::addRuledTable inserts its table
        // before it.
        cell.appendChild(ns::w, "p");
    }
    return Row(parts_, row);
}

void Table::setCellSideMargins(double mm)
{
    XmlElement properties = wordml::ensureChild(element_, "tblPr", {"tblPr"});
    setMargins(wordml::ensureChild(properties, "tblCellMar", wordml::tableProperties), mm,
               "cell margin");
}

std::vector<Row> Table::rows() const
{
    std::vector<Row> rows;
    for (const XmlElement& row : element_.children(ns::w, "tr")) {
        rows.push_back(Row(parts_, row));
    }
    return rows;
}

} // namespace docx
