// SPDX-License-Identifier: GPL-3.0-or-later
#include "docx/footer.h"

#include "docx/document.h"
#include "docx/documentparts.h"
#include "docx/namespaces.h"
#include "docx/units.h"
#include "docx/wordml.h"

namespace docx {

namespace {

// Builds a footer part with one centred line of page number and page count, and makes it the
// footer of the last section. The helpers append runs to a single paragraph, and each run carries
// its own copy of the font. The finished XML goes into the package under a free name and gets a
// content type and a relationship from the main part. The id of that relationship is what finally
// ties the section to the footer.
constexpr std::string_view footerContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";

// Works on a run and on paragraph properties alike, as both take an rPr. In a run it has to be
// called before any content is appended, because rPr must be the first child. The size ends up in
// half-points: 3.175 mm is 9 pt, stored as 18.
void setRunFont(XmlElement run, const FooterFont& font)
{
    XmlElement properties = run.appendChild(ns::w, "rPr");
    XmlElement fonts = properties.appendChild(ns::w, "rFonts");
    for (const std::string_view attribute : {"ascii", "hAnsi", "eastAsia"})
        fonts.setAttribute(ns::w, attribute, font.name);
    wordml::setValue(properties.appendChild(ns::w, "sz"),
                     std::to_string(units::halfPointsFromMm(
                         wordml::checkedLength(font.size, false, "font size"))));
}

void appendText(XmlElement paragraph, const FooterFont& font, std::string_view text)
{
    XmlElement run = paragraph.appendChild(ns::w, "r");
    setRunFont(run, font);
    XmlElement t = run.appendChild(ns::w, "t");
    // Without this a reader may drop the outer spaces, and " / " would lose its gaps.
    t.setAttribute(ns::xml, "space", "preserve");
    t.appendText(text);
}

// A field as Word writes it, in runs: its start, its instruction, and "1" as the result a reader
// shows until it updates the field.
void appendField(XmlElement paragraph, const FooterFont& font, std::string_view instruction)
{
    // Each field mark sits in a run of its own, with the font set on it like on the text.
    const auto fieldCharacter = [&](std::string_view type) {
        XmlElement run = paragraph.appendChild(ns::w, "r");
        setRunFont(run, font);
        run.appendChild(ns::w, "fldChar").setAttribute(ns::w, "fldCharType", type);
    };
    fieldCharacter("begin");
    XmlElement run = paragraph.appendChild(ns::w, "r");
    setRunFont(run, font);
    XmlElement code = run.appendChild(ns::w, "instrText");
    code.setAttribute(ns::xml, "space", "preserve");
    code.appendText(instruction);
    fieldCharacter("separate");
    appendText(paragraph, font, "1");
    fieldCharacter("end");
}

} // namespace

void Document::addPageNumberFooter(const FooterFont& font)
{
    detail::DocumentParts& parts = *parts_;
    XmlDocument footer = XmlDocument::create(ns::w, "ftr");
    XmlElement paragraph = footer.root().appendChild(ns::w, "p");
    XmlElement paragraphProperties = paragraph.appendChild(ns::w, "pPr");
    wordml::setValue(paragraphProperties.appendChild(ns::w, "jc"), "center");
    // Formats the paragraph mark itself; the schema wants this rPr after jc.
    setRunFont(paragraphProperties, font);
    appendField(paragraph, font, " PAGE ");
    appendText(paragraph, font, " / ");
    appendField(paragraph, font, " NUMPAGES ");

    // Keeps the slash: "word/document.xml" gives "word/". Without a slash, npos + 1 wraps to 0 and
    // the folder is empty.
    const std::string folder = parts.mainPartName.substr(0, parts.mainPartName.rfind('/') + 1);
    std::string target;
    int number = 1;
    // Takes the first free number: with footer1.xml and footer2.xml present the new part is
    // footer3.xml. contains() also knows parts that have already been written out.
    do
        target = "footer" + std::to_string(number++) + ".xml";
    while (parts.package.contains(folder + target));
    // The footer has to be complete by now, since a package being written sends it to the file at
    // once and refuses a replacement.
    parts.package.put(folder + target, footer.serialize(), Compression::Deflate);
    parts.contentTypes.assign(folder + target, footerContentType);
    // The target is relative to the main part's folder, so it goes in without that folder.
    const std::string id = parts.mainRelationships.add(relationshipType::footer, target);

    // The template's own footers give way, a first page's of its own too: every page shows the
    // number.
    XmlElement section = lastSection().ensureProperties();
    for (const std::string_view name : {"footerReference", "titlePg"})
        for (XmlElement element : section.children(ns::w, name))
            element.remove();
    XmlElement reference =
        wordml::ensureChild(section, "footerReference", wordml::sectionProperties);
    reference.setAttribute(ns::w, "type", "default");
    // The section finds its footer part through this relationship id, not through a part name.
    reference.setAttribute(ns::r, "id", id);
}

} // namespace docx
