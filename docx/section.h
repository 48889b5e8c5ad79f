// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/xmldocument.h"

#include <optional>
#include <string_view>

namespace docx {

namespace detail {
struct DocumentParts;
}

enum class Orientation { Unset, Portrait, Landscape };

// The document's last section: the section properties at the end of the body. Lengths are in
// millimetres, stored as whole twentieths of a point. Reading a value the section does not
// state throws; writing creates what is missing.
class Section {
public:
    double pageWidth() const;
    double pageHeight() const;
    void setPageWidth(double mm);
    void setPageHeight(double mm);

    // Unset when the section states none (Word then lays the page out as portrait).
    Orientation orientation() const;
    void setOrientation(Orientation orientation);

    double topMargin() const;
    double bottomMargin() const;
    double leftMargin() const;
    double rightMargin() const;
    void setTopMargin(double mm);
    void setBottomMargin(double mm);
    void setLeftMargin(double mm);
    void setRightMargin(double mm);

    // From the page's bottom edge to the bottom of the footer.
    double footerDistance() const;

    // The page width less the left and right margins.
    double textWidth() const;

private:
    friend class Document;
    friend class Body;

    explicit Section(detail::DocumentParts* parts);

    std::optional<XmlElement> properties() const;
    XmlElement ensureProperties();
    XmlElement pageSize();
    XmlElement pageMargins();
    double read(std::string_view element, std::string_view attribute) const;

    detail::DocumentParts* parts_;
};

} // namespace docx
