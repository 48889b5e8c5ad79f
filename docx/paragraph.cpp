// SPDX-License-Identifier: GPL-3.0-or-later
#include "docx/paragraph.h"

#include "docx/documentparts.h"
#include "docx/namespaces.h"
#include "docx/picture.h"
#include "docx/units.h"
#include "docx/wordml.h"

namespace docx {

namespace {

// Builds paragraphs, runs and their formatting straight in the document's XML tree. A Run or
// Paragraph is a light handle, a pointer to the shared parts and one element, so each setter
// changes the document at once. Setters fetch their property element through wordml::ensureChild
// and then overwrite its value, so a second call replaces the first. Text given to addRun is cut
// at line breaks and reaches appendText in non-empty pieces, which front() and back() here depend
// on.
void appendText(XmlElement run, std::string_view text)
{
    XmlElement element = run.appendChild(ns::w, "t");
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    // Without xml:space="preserve" Word drops blanks at the ends of a w:t. " a" gets the
    // attribute, "a b" does not need it.
    if (isSpace(text.front()) || isSpace(text.back())) {
        element.setAttribute(ns::xml, "space", "preserve");
    }
    element.appendText(text);
}

} // namespace

Run::Run(detail::DocumentParts* parts, XmlElement element)
    : parts_(parts)
    , element_(element)
{
}

XmlElement Run::fonts()
{
    XmlElement properties = wordml::ensureChild(element_, "rPr", {"rPr"});
    return wordml::ensureChild(properties, "rFonts", wordml::runProperties);
}

void Run::setFontName(std::string_view name)
{
    // The East Asian font sits on the same w:rFonts as a separate attribute, so setting one font
    // leaves the other alone.
    XmlElement element = fonts();
    element.setAttribute(ns::w, "ascii", name);
    element.setAttribute(ns::w, "hAnsi", name);
}

void Run::setEastAsiaFontName(std::string_view name)
{
    fonts().setAttribute(ns::w, "eastAsia", name);
}

void Run::setFontSize(double mm)
{
    // Checked before the tree is touched: if this throws, the run gains no empty w:rPr.
    const double checked = wordml::checkedLength(mm, false, "font size");
    XmlElement properties = wordml::ensureChild(element_, "rPr", {"rPr"});
    wordml::setValue(wordml::ensureChild(properties, "sz", wordml::runProperties),
                     std::to_string(units::halfPointsFromMm(checked)));
}

void Run::addPicture(const std::filesystem::path& image, double widthMm, double heightMm)
{
    appendInlinePicture(*parts_, element_, image, widthMm, heightMm);
}

Paragraph::Paragraph(detail::DocumentParts* parts, XmlElement element)
    : parts_(parts)
    , element_(element)
{
}

Run Paragraph::addRun(std::string_view text)
{
    XmlElement run = element_.appendChild(ns::w, "r");
    std::size_t start = 0;
    // "a\nb" gives a text, a break and a text; "a\n" ends with the break. Empty text passes once
    // with start and end both 0, adds nothing, and leaves an empty run that can still take a
    // picture.
    while (start <= text.size()) {
        // find() gives npos after the last newline; the minimum turns that into the text's end, so
        // end + 1 below ends the loop instead of wrapping round.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start) {
            appendText(run, text.substr(start, end - start));
        }
        if (end < text.size()) {
            run.appendChild(ns::w, "br");
        }
        start = end + 1;
    }
    return Run(parts_, run);
}

void Paragraph::setAlignment(Alignment alignment)
{
    XmlElement properties = wordml::ensureChild(element_, "pPr", {"pPr"});
    XmlElement justification = wordml::ensureChild(properties, "jc", wordml::paragraphProperties);
    switch (alignment) {
    case Alignment::Left:
        wordml::setValue(justification, "left");
        break;
    case Alignment::Center:
        wordml::setValue(justification, "center");
        break;
    case Alignment::Right:
        wordml::setValue(justification, "right");
        break;
    }
}

void Paragraph::setMarkFontSize(double mm)
{
    const double checked = wordml::checkedLength(mm, false, "font size");
    XmlElement properties = wordml::ensureChild(element_, "pPr", {"pPr"});
    // The w:rPr inside w:pPr formats the paragraph mark alone; the runs keep their own size.
    XmlElement mark = wordml::ensureChild(properties, "rPr", wordml::paragraphProperties);
    // A half-point is 1/144 inch: 5 mm is about 28.35 of them and is stored as 28.
    const std::string halfPoints = std::to_string(units::halfPointsFromMm(checked));
    wordml::setValue(wordml::ensureChild(mark, "sz", wordml::runProperties), halfPoints);
    wordml::setValue(wordml::ensureChild(mark, "szCs", wordml::runProperties), halfPoints);
}

void Paragraph::setLinesAsWritten()
{
    XmlElement properties = wordml::ensureChild(element_, "pPr", {"pPr"});
    // An explicit "0" is needed, since Word treats these properties as on when they are absent.
    for (const char* name : {"kinsoku", "autoSpaceDE", "autoSpaceDN"})
        wordml::setValue(wordml::ensureChild(properties, name, wordml::paragraphProperties), "0");
}

Style Paragraph::style() const
{
    // Stays empty when w:pPr or w:pStyle is missing. The lookup uses firstChild, not ensureChild,
    // so asking for the style adds nothing to the tree.
    std::optional<std::string> styleId;
    if (const std::optional<XmlElement> properties = element_.firstChild(ns::w, "pPr")) {
        if (const std::optional<XmlElement> id = properties->firstChild(ns::w, "pStyle")) {
            styleId = wordml::value(*id);
        }
    }
    return Style::paragraphStyle(*parts_, styleId);
}

} // namespace docx
