// SPDX-License-Identifier: GPL-3.0-or-later
#include "docx/style.h"

#include "docx/documentparts.h"
#include "docx/error.h"
#include "docx/namespaces.h"
#include "docx/units.h"
#include "docx/wordml.h"

namespace docx {

namespace {

// Finds a style in the styles part and reads its name and font. Both lookups walk the w:style
// elements in document order after stylesOf() has made sure that the part exists. The Style they
// return points to the parts and to an element of that tree, so it must not outlive them. Its
// getters read the element afresh on each call.
const XmlDocument& stylesOf(const detail::DocumentParts& parts)
{
    if (!parts.styles) {
        throw Error(utf8Path(parts.package.path()) + ": the document has no styles part",
                    parts.package.path());
    }
    return *parts.styles;
}

bool isOn(const std::optional<std::string>& flag)
{
    // The spellings of "on" in WordprocessingML. An absent attribute equals none of them and so
    // counts as off.
    return flag == "1" || flag == "true" || flag == "on";
}

} // namespace

Style::Style(const detail::DocumentParts* parts, XmlElement element)
    : parts_(parts)
    , element_(element)
{
}

Style Style::paragraphStyle(const detail::DocumentParts& parts,
                            const std::optional<std::string>& styleId)
{
    const XmlDocument& styles = stylesOf(parts);
    std::optional<XmlElement> fallback;
    for (const XmlElement& style : styles.root().children(ns::w, "style")) {
        // Ids of character, table and numbering styles are ignored, even when they match.
        if (style.attribute(ns::w, "type") != "paragraph") {
            continue;
        }
        // The test for an id comes first because two empty optionals compare equal: without it, a
        // paragraph that names no style would match a style that has no id.
        if (styleId && style.attribute(ns::w, "styleId") == styleId) {
            return Style(&parts, style);
        }
        // The first default is remembered, but the search goes on, as a later style may still
        // carry the id.
        if (!fallback && isOn(style.attribute(ns::w, "default"))) {
            fallback = style;
        }
    }
    if (!fallback) {
        throw Error(parts.where(parts.stylesPartName) + ": no default paragraph style");
    }
    return Style(&parts, *fallback);
}

Style Style::named(const detail::DocumentParts& parts, std::string_view name)
{
    for (const XmlElement& style : stylesOf(parts).root().children(ns::w, "style")) {
        const std::optional<XmlElement> styleName = style.firstChild(ns::w, "name");
        // The name must match exactly, including case. Styles of every type are searched, and the
        // first match wins.
        if (styleName && wordml::value(*styleName) == name) {
            return Style(&parts, style);
        }
    }
    throw Error(parts.where(parts.stylesPartName) + ": no style named " + std::string(name));
}

std::string Style::name() const
{
    if (const std::optional<XmlElement> styleName = element_.firstChild(ns::w, "name")) {
        if (std::optional<std::string> text = wordml::value(*styleName)) {
            return *text;
        }
    }
    // Also reached when w:name is there but has no value; a style with neither name nor id gives
    // an empty string.
    return element_.attribute(ns::w, "styleId").value_or("");
}

std::optional<XmlElement> Style::runProperty(std::string_view localName) const
{
    const std::optional<XmlElement> properties = element_.firstChild(ns::w, "rPr");
    return properties ? properties->firstChild(ns::w, localName) : std::nullopt;
}

std::optional<std::string> Style::fontName() const
{
    const std::optional<XmlElement> fonts = runProperty("rFonts");
    // Only w:ascii is read, so a font set through a theme attribute alone gives no name.
    return fonts ? fonts->attribute(ns::w, "ascii") : std::nullopt;
}

std::optional<double> Style::fontSize() const
{
    const std::optional<XmlElement> size = runProperty("sz");
    const std::optional<std::string> text = size ? wordml::value(*size) : std::nullopt;
    if (!text) {
        return std::nullopt;
    }
    // w:sz counts half-points: "21" is 10.5 pt, about 3.70 mm. A style without a size gives an
    // empty result, while a size that cannot be parsed throws.
    const std::optional<double> halfPoints = wordml::parseMeasure(*text, 2);
    if (!halfPoints) {
        throw Error(parts_->where(parts_->stylesPartName) + ": style " + name() +
                    " has an invalid font size: " + *text);
    }
    return units::mmFromHalfPoints(*halfPoints);
}

} // namespace docx
