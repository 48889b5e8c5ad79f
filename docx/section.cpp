// SPDX-License-Identifier: GPL-3.0-or-later
#include "docx/section.h"

#include "docx/documentparts.h"
#include "docx/error.h"
#include "docx/namespaces.h"
#include "docx/units.h"
#include "docx/wordml.h"

namespace docx {

namespace {

// Reads and writes the page size, orientation and margins in the w:sectPr that closes the body.
// Nothing is cached: every call looks the element up again through properties(), so a Section sees
// changes made elsewhere. The length getters go through read(), which turns twips into
// millimetres; the length setters let pageSize() or pageMargins() create what is missing and then
// store the value with writeTwips.
void writeTwips(XmlElement element, std::string_view attribute, double mm, bool allowNegative)
{
    const double checked = wordml::checkedLength(mm, allowNegative, attribute);
    // A twip is a twentieth of a point, 1440 to the inch, so 25.4 mm is stored as 1440.
    element.setAttribute(ns::w, attribute, std::to_string(units::twipsFromMm(checked)));
}

} // namespace

Section::Section(detail::DocumentParts* parts)
    : parts_(parts)
{
}

std::optional<XmlElement> Section::properties() const
{
    // Only the body's last child counts. Earlier sections keep their w:sectPr inside a paragraph's
    // properties, so they are not found here.
    const std::vector<XmlElement> blocks = parts_->body().children();
    if (blocks.empty() || !blocks.back().is(ns::w, "sectPr")) {
        return std::nullopt;
    }
    return blocks.back();
}

XmlElement Section::ensureProperties()
{
    if (std::optional<XmlElement> existing = properties()) {
        return *existing;
    }
    // It has to stay the last child: a block appended behind it would hide it from properties(),
    // so new content belongs in front of it.
    return parts_->body().appendChild(ns::w, "sectPr");
}

XmlElement Section::pageSize()
{
    return wordml::ensureChild(ensureProperties(), "pgSz", wordml::sectionProperties);
}

XmlElement Section::pageMargins()
{
    XmlElement margins =
        wordml::ensureChild(ensureProperties(), "pgMar", wordml::sectionProperties);
    // Every side, header, footer and gutter is required once the element exists.
    for (const std::string_view attribute :
         {"top", "right", "bottom", "left", "header", "footer", "gutter"}) {
        // Only missing attributes get 0; margins the document already states are kept.
        if (!margins.attribute(ns::w, attribute)) {
            margins.setAttribute(ns::w, attribute, "0");
        }
    }
    return margins;
}

// A missing section, element or attribute all end as an empty text and so in the same error, which
// names the value, for example "w:pgSz w:w".
double Section::read(std::string_view element, std::string_view attribute) const
{
    const std::optional<XmlElement> sectionProperties = properties();
    const std::optional<XmlElement> holder =
        sectionProperties ? sectionProperties->firstChild(ns::w, element) : std::nullopt;
    const std::optional<std::string> text =
        holder ? holder->attribute(ns::w, attribute) : std::nullopt;
    const std::string what = "w:" + std::string(element) + " w:" + std::string(attribute);
    if (!text) {
        throw Error(parts_->where() + ": the last section states no " + what);
    }
    // The 20 goes with twips, twenty to the point, as Style::fontSize passes 2 for half-points.
    const std::optional<double> twips = wordml::parseMeasure(*text, 20);
    if (!twips) {
        throw Error(parts_->where() + ": the last section has an invalid " + what + ": " + *text);
    }
    return units::mmFromTwips(*twips);
}

double Section::pageWidth() const
{
    return read("pgSz", "w");
}
double Section::pageHeight() const
{
    return read("pgSz", "h");
}
void Section::setPageWidth(double mm)
{
    writeTwips(pageSize(), "w", mm, false);
}
void Section::setPageHeight(double mm)
{
    writeTwips(pageSize(), "h", mm, false);
}

// Does not throw as read() does: a missing section, size or attribute, or any other word in it,
// counts as Unset.
Orientation Section::orientation() const
{
    const std::optional<XmlElement> sectionProperties = properties();
    const std::optional<XmlElement> size =
        sectionProperties ? sectionProperties->firstChild(ns::w, "pgSz") : std::nullopt;
    const std::optional<std::string> orient =
        size ? size->attribute(ns::w, "orient") : std::nullopt;
    if (orient == "landscape") {
        return Orientation::Landscape;
    }
    if (orient == "portrait") {
        return Orientation::Portrait;
    }
    return Orientation::Unset;
}

// Changes the attribute alone. Width and height are not swapped, so a landscape page also needs
// its wider size set through setPageWidth and setPageHeight.
void Section::setOrientation(Orientation orientation)
{
    XmlElement size = pageSize();
    switch (orientation) {
    case Orientation::Unset:
        size.removeAttribute(ns::w, "orient");
        break;
    case Orientation::Portrait:
        size.setAttribute(ns::w, "orient", "portrait");
        break;
    case Orientation::Landscape:
        size.setAttribute(ns::w, "orient", "landscape");
        break;
    }
}

double Section::topMargin() const
{
    return read("pgMar", "top");
}
double Section::bottomMargin() const
{
    return read("pgMar", "bottom");
}
double Section::footerDistance() const
{
    return read("pgMar", "footer");
}
double Section::leftMargin() const
{
    return read("pgMar", "left");
}
double Section::rightMargin() const
{
    return read("pgMar", "right");
}
// Top and bottom margins may be negative: Word then keeps the text at that distance even when the
// header or footer is taller. Left and right margins have no such meaning and must not be
// negative.
void Section::setTopMargin(double mm)
{
    writeTwips(pageMargins(), "top", mm, true);
}
void Section::setBottomMargin(double mm)
{
    writeTwips(pageMargins(), "bottom", mm, true);
}
void Section::setLeftMargin(double mm)
{
    writeTwips(pageMargins(), "left", mm, false);
}
void Section::setRightMargin(double mm)
{
    writeTwips(pageMargins(), "right", mm, false);
}

double Section::textWidth() const
{
    // A page 210 mm wide with margins of 25 mm each gives 160 mm. The gutter is not subtracted,
    // and a missing value throws from read().
    return pageWidth() - leftMargin() - rightMargin();
}

} // namespace docx
