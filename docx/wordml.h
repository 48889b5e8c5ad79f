// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/xmldocument.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// Small helpers shared by the WordprocessingML elements.
namespace docx::wordml {

using ElementOrder = std::initializer_list<std::string_view>;

// The order the schemas give the children of the property elements this layer writes into.
extern const ElementOrder paragraphProperties;
extern const ElementOrder runProperties;
extern const ElementOrder cellProperties;
extern const ElementOrder tableProperties;
extern const ElementOrder sectionProperties;

// The w: child of that name, created when missing after the last sibling that `order` puts
// before it (as the first child when there is none), so that existing content keeps its place.
XmlElement ensureChild(XmlElement parent, std::string_view localName, ElementOrder order);

// A w:val attribute.
std::optional<std::string> value(const XmlElement& element);
void setValue(XmlElement element, std::string_view value);

// A measure as WordprocessingML writes it: a decimal number of the attribute's own unit, or a
// universal measure ("210mm", "1in", "12pt", ...). `unitsPerPoint` is that unit's size (20 for
// twips, 2 for half-points). Empty when the text is neither.
std::optional<double> parseMeasure(std::string_view text, double unitsPerPoint);

// A length in millimetres on its way into an attribute: throws unless it is finite and, for
// attributes that cannot be negative, not below zero, since either would make the part invalid.
double checkedLength(double mm, bool allowNegative, std::string_view what);

} // namespace docx::wordml
