// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/paragraph.h"
#include "docx/table.h"
#include "docx/xmldocument.h"

#include <string_view>
#include <vector>

namespace docx {

namespace detail {
struct DocumentParts;
}

// The main document's body. What is added goes to its end, before the final section
// properties, in the order it was added.
class Body {
public:
    // The first paragraph that stands directly in the body; throws when there is none.
    Paragraph firstParagraph() const;
    // Removes everything but the final section properties; handles to what was removed must
    // not be used any more.
    void clear();

    Paragraph addParagraph();
    // A paragraph that holds nothing but a page break. In a document being written (see
    // Document::startWriting), what the body held before it is finished: it is written out, and
    // handles to it must not be used any more.
    Paragraph addPageBreak();
    // A table without rows whose `columns` equal grid columns span the text width of the last
    // section as it is now; fixed layout (no automatic fitting), centred.
    Table addTable(int columns);
    // A table without rows whose grid columns have `columnWidthsMm`, ruled with thin single
    // lines around and between its cells; fixed layout, centred.
    Table addRuledTable(const std::vector<double>& columnWidthsMm);

private:
    friend class Document;

    explicit Body(detail::DocumentParts* parts);

    XmlElement addBlock(std::string_view localName);

    detail::DocumentParts* parts_;
};

} // namespace docx
