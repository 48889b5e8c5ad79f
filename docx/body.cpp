// SPDX-License-Identifier: GPL-3.0-or-later
#include "docx/body.h"

#include "docx/documentparts.h"
#include "docx/error.h"
#include "docx/namespaces.h"
#include "docx/section.h"
#include "docx/units.h"
#include "docx/wordml.h"

namespace docx {

namespace {

std::optional<XmlElement> finalSectionProperties(const XmlElement& body)
{
    const std::vector<XmlElement> blocks = body.children();
    if (blocks.empty() || !blocks.back().is(ns::w, "sectPr")) {
        return std::nullopt;
    }
    return blocks.back();
}

void setWidth(XmlElement element, long long twips)
{
    element.setAttribute(ns::w, "w", std::to_string(twips));
    element.setAttribute(ns::w, "type", "dxa");
}

// A font size of one point (two half-points).
void setSmallestFont(XmlElement runProperties)
{
    wordml::setValue(runProperties.appendChild(ns::w, "sz"), "2");
    wordml::setValue(runProperties.appendChild(ns::w, "szCs"), "2");
}
} // namespace

Body::Body(detail::DocumentParts* parts)
    : parts_(parts)
{
}

Paragraph Body::firstParagraph() const
{
    const std::optional<XmlElement> paragraph = parts_->body().firstChild(ns::w, "p");
    if (!paragraph) {
        throw Error(parts_->where() + ": the body holds no paragraph");
    }
    return Paragraph(parts_, *paragraph);
}

void Body::clear()
{
    XmlElement body = parts_->body();
    body.removeChildrenExcept(finalSectionProperties(body));
}

XmlElement Body::addBlock(std::string_view localName)
{
    XmlElement body = parts_->body();
    if (std::optional<XmlElement> section = finalSectionProperties(body)) {
        return section->insertSiblingBefore(ns::w, localName);
    }
    return body.appendChild(ns::w, localName);
}

Paragraph Body::addParagraph()
{
    return Paragraph(parts_, addBlock("p"));
}

Paragraph Body::addPageBreak()
{
    // What stands before the break is finished: in a document being written it goes out of
    // memory into the package's stream now.
    parts_->writeOutBefore(finalSectionProperties(parts_->body()));
    // What follows the break in its paragraph is an empty line at the top of the next page. At
    // one point high it leaves that page's room to what the page holds; at the body's font size
    // a table that fills the page would be pushed onto a page of its own.
    XmlElement paragraph = addBlock("p");
    setSmallestFont(paragraph.appendChild(ns::w, "pPr").appendChild(ns::w, "rPr"));
    XmlElement run = paragraph.appendChild(ns::w, "r");
    setSmallestFont(run.appendChild(ns::w, "rPr"));
    run.appendChild(ns::w, "br").setAttribute(ns::w, "type", "page");
    return Paragraph(parts_, paragraph);
}

Table Body::addTable(int columns)
{
    if (columns < 1) {
        throw Error(parts_->where() + ": a table needs at least one column, not " +
                    std::to_string(columns));
    }
    const double textWidth =
        wordml::checkedLength(Section(parts_).textWidth(), false, "text width of the page");
    const long long columnWidth = units::twipsFromMm(textWidth) / columns;

    XmlElement table = addBlock("tbl");
    XmlElement properties = table.appendChild(ns::w, "tblPr");
    setWidth(properties.appendChild(ns::w, "tblW"), columnWidth * columns);
    wordml::setValue(properties.appendChild(ns::w, "jc"), "center");
    properties.appendChild(ns::w, "tblLayout").setAttribute(ns::w, "type", "fixed");
    XmlElement grid = table.appendChild(ns::w, "tblGrid");
    for (int column = 0; column < columns; ++column) {
        grid.appendChild(ns::w, "gridCol").setAttribute(ns::w, "w", std::to_string(columnWidth));
    }
    return Table(parts_, table);
}

Table Body::addRuledTable(const std::vector<double>& columnWidthsMm)
{
    XmlElement table = addBlock("tbl");
    detail::buildRuledTable(table, columnWidthsMm, true, parts_->where());
    return Table(parts_, table);
}

} // namespace docx
