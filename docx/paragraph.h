// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/style.h"
#include "docx/xmldocument.h"

#include <filesystem>
#include <string_view>

namespace docx {

namespace detail {
struct DocumentParts;
}

enum class Alignment { Left, Center, Right };

// A run of a paragraph: text with one set of character properties, or an inline picture.
class Run {
public:
    // The Latin font (w:rFonts w:ascii and w:hAnsi).
    void setFontName(std::string_view name);
    // The East Asian font (w:rFonts w:eastAsia).
    void setEastAsiaFontName(std::string_view name);
    // The size in millimetres, stored in whole half-points (3 mm gives 17).
    void setFontSize(double mm);

    // Embeds the image at exactly this size. The bytes are read at once, so the file may be
    // deleted as soon as this returns. The format (JPEG, PNG, GIF, TIFF, BMP) is taken from the
    // file's content, whatever its name.
    void addPicture(const std::filesystem::path& image, double widthMm, double heightMm);

private:
    friend class Paragraph;

    Run(detail::DocumentParts* parts, XmlElement element);
    XmlElement fonts();

    detail::DocumentParts* parts_;
    XmlElement element_;
};

class Paragraph {
public:
    // A new run at the end of the paragraph; each "\n" in the text becomes a line break.
    Run addRun(std::string_view text = {});
    void setAlignment(Alignment alignment);
    // The size of the paragraph's mark, in millimetres as Run::setFontSize: what an empty
    // paragraph's line is as high as.
    void setMarkFontSize(double mm);
    // Leaves the characters of each line where they are: no room added between Asian and Latin
    // text (w:autoSpaceDE, w:autoSpaceDN) and no character moved across a line's end by the
    // Japanese line-breaking rules (w:kinsoku), so that lines broken beforehand stay as broken.
    void setLinesAsWritten();
    // The paragraph's style; the document's default paragraph style when it names none.
    Style style() const;

private:
    friend class Body;
    friend class Cell;

    Paragraph(detail::DocumentParts* parts, XmlElement element);

    detail::DocumentParts* parts_;
    XmlElement element_;
};

} // namespace docx
