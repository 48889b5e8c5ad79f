// SPDX-License-Identifier: GPL-3.0-or-later
#include "docx/wordml.h"

#include "docx/error.h"
#include "docx/namespaces.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace docx::wordml {

// clang-format off
const ElementOrder paragraphProperties = {
    "pStyle", "keepNext", "keepLines", "pageBreakBefore", "framePr", "widowControl", "numPr",
    "suppressLineNumbers", "pBdr", "shd", "tabs", "suppressAutoHyphens", "kinsoku", "wordWrap",
    "overflowPunct", "topLinePunct", "autoSpaceDE", "autoSpaceDN", "bidi", "adjustRightInd",
    "snapToGrid", "spacing", "ind", "contextualSpacing", "mirrorIndents", "suppressOverlap", "jc",
    "textDirection", "textAlignment", "textboxTightWrap", "outlineLvl", "divId", "cnfStyle", "rPr",
    "sectPr", "pPrChange"};

// Only the position of a name in these lists counts: ensureChild compares positions to place a new
// child. At namespace scope the initializer_list keeps its array alive for the whole program.
const ElementOrder runProperties = {
    "rStyle", "rFonts", "b", "bCs", "i", "iCs", "caps", "smallCaps", "strike", "dstrike",
    "outline", "shadow", "emboss", "imprint", "noProof", "snapToGrid", "vanish", "webHidden",
    "color", "spacing", "w", "kern", "position", "sz", "szCs", "highlight", "u", "effect", "bdr",
    "shd", "fitText", "vertAlign", "rtl", "cs", "em", "lang", "eastAsianLayout", "specVanish",
    "oMath", "rPrChange"};

const ElementOrder cellProperties = {
    "cnfStyle", "tcW", "gridSpan", "hMerge", "vMerge", "tcBorders", "shd", "noWrap", "tcMar",
    "textDirection", "tcFitText", "vAlign", "hideMark", "headers", "cellIns", "cellDel",
    "cellMerge", "tcPrChange"};

// detail::buildRuledTable appends its properties by hand and must keep to this order;
// Table::setCellSideMargins relies on it to put tblCellMar after tblLayout.
const ElementOrder tableProperties = {
    "tblStyle", "tblpPr",    "tblOverlap", "bidiVisual", "tblStyleRowBandSize", "tblStyleColBandSize",
    "tblW",     "jc",        "tblCellSpacing", "tblInd", "tblBorders", "shd", "tblLayout",
    "tblCellMar", "tblLook", "tblCaption", "tblDescription", "tblPrChange"};

// Header and footer references may occur several times in a section, while ensureChild stops at
// the first child of the given name.
const ElementOrder sectionProperties = {
    "headerReference", "footerReference", "footnotePr", "endnotePr", "type", "pgSz", "pgMar",
    "paperSrc", "pgBorders", "lnNumType", "pgNumType", "cols", "formProt", "vAlign", "noEndnote",
    "titlePg", "textDirection", "bidi", "rtlGutter", "docGrid", "printerSettings", "sectPrChange"};
// clang-format on

namespace {

// The position of `name` in `order`, or -1 when it is not listed; signed so that -1 compares below
// every real position.
std::ptrdiff_t rank(ElementOrder order, std::string_view name)
{
    const auto found = std::find(order.begin(), order.end(), name);
    return found == order.end() ? -1 : found - order.begin();
}

} // namespace

// For example, tcMar has position 8 in cellProperties. In a w:tcPr holding tcW (1) and vAlign
// (11), tcW is the last child ranked below 8, so tcMar is inserted between the two.
XmlElement ensureChild(XmlElement parent, std::string_view localName, ElementOrder order)
{
    if (std::optional<XmlElement> existing = parent.firstChild(ns::w, localName)) {
        return *existing;
    }
    const std::ptrdiff_t own = rank(order, localName);
    std::optional<XmlElement> predecessor;
    for (const XmlElement& child : parent.children()) {
        // The order lists hold names of the w: namespace, so a foreign element with the same local
        // name must not count.
        if (!child.inNamespace(ns::w)) {
            continue;
        }
        const std::ptrdiff_t childRank = rank(order, child.localName());
        // Children that are not listed are passed over. If `localName` itself is not listed, `own`
        // is -1, no child qualifies and the new element goes first.
        if (childRank >= 0 && childRank < own) {
            predecessor = child;
        }
    }
    return predecessor ? predecessor->insertSiblingAfter(ns::w, localName)
                       : parent.prependChild(ns::w, localName);
}

std::optional<std::string> value(const XmlElement& element)
{
    return element.attribute(ns::w, "val");
}

void setValue(XmlElement element, std::string_view value)
{
    element.setAttribute(ns::w, "val", value);
}

// A bare number is returned as it stands, and one with a unit goes through points: "1in" with 20
// units per point gives 1 * 72 * 20 = 1440.
std::optional<double> parseMeasure(std::string_view text, double unitsPerPoint)
{
    double number = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // std::from_chars does not accept a leading plus sign, so it is skipped here.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    const auto [rest, error] = std::from_chars(begin, end, number);
    // std::from_chars also reads "inf" and "nan", which are no measures.
    if (error != std::errc() || !std::isfinite(number)) {
        return std::nullopt;
    }
    // Whatever follows the number must match a unit name exactly; a trailing space or capital
    // letters make the text no measure.
    const std::string_view unit(rest, static_cast<std::size_t>(end - rest));
    if (unit.empty()) {
        return number;
    }
    struct Unit {
        std::string_view name;
        double points;
    };
    static constexpr Unit units[] = {{"mm", 72 / 25.4}, {"cm", 72 / 2.54}, {"in", 72},
                                     {"pt", 1},         {"pc", 12},        {"pi", 12}};
    for (const Unit& known : units) {
        if (unit == known.name) {
            return number * known.points * unitsPerPoint;
        }
    }
    return std::nullopt;
}

double checkedLength(double mm, bool allowNegative, std::string_view what)
{
    // NaN compares false with everything, so `mm < 0` alone would let it through.
    if (!std::isfinite(mm) || (!allowNegative && mm < 0)) {
        throw Error("invalid " + std::string(what) + ": " + std::to_string(mm) + " mm");
    }
    return mm;
}

} // namespace docx::wordml
