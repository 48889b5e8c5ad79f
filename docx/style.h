// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/xmldocument.h"

#include <optional>
#include <string>
#include <string_view>

namespace docx {

namespace detail {
struct DocumentParts;
}

// A style of the document's styles part. Its font is what the style itself sets, not what it
// inherits from the style it is based on or from the document defaults.
class Style {
public:
    // The w:name, or the style id when the style has no name.
    std::string name() const;
    // The Latin font (w:rFonts w:ascii).
    std::optional<std::string> fontName() const;
    // The font size (w:sz) in millimetres.
    std::optional<double> fontSize() const;

private:
    friend class Document;
    friend class Paragraph;

    Style(const detail::DocumentParts* parts, XmlElement element);

    // The paragraph style with that id; the default paragraph style when there is no id or no
    // such style, as Word falls back to it.
    static Style paragraphStyle(const detail::DocumentParts& parts,
                                const std::optional<std::string>& styleId);
    static Style named(const detail::DocumentParts& parts, std::string_view name);

    std::optional<XmlElement> runProperty(std::string_view localName) const;

    const detail::DocumentParts* parts_;
    XmlElement element_;
};

} // namespace docx
