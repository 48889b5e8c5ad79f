// SPDX-License-Identifier: GPL-3.0-or-later
#include "docx/picture.h"

#include "docx/documentparts.h"
#include "docx/error.h"
#include "docx/imageformat.h"
#include "docx/namespaces.h"
#include "docx/units.h"
#include "docx/wordml.h"

#include <fstream>
#include <system_error>

namespace docx {

namespace {

// Puts an image file into the package and a drawing that shows it into a run. The sizes are
// checked, the file is read and its format detected before anything is changed, so a failure in
// those steps leaves the document as it was. Then the bytes become a numbered media part with a
// content type and a relationship, and the relationship's id links the drawing to that part. The
// counters for part names and drawing ids live in DocumentParts, shared by all pictures of the
// document.
constexpr std::string_view pictureUri = "http://schemas.openxmlformats.org/drawingml/2006/picture";

std::string readImage(const std::filesystem::path& image)
{
    // The error_code overload does not throw a filesystem_error, so a missing file is reported as
    // an Error that carries the path.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(image, error);
    if (error) {
        throw Error(utf8Path(image) + ": " + error.message(), image);
    }
    std::ifstream stream(image, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // Fails when the file could not be opened as well as when it yields fewer bytes than its size
    // promised.
    if (!stream.read(bytes.data(), static_cast<std::streamsize>(size))) {
        throw Error(utf8Path(image) + ": cannot read the file", image);
    }
    return bytes;
}

std::string folderOf(const std::string& partName)
{
    // "word/document.xml" gives "word/" with the slash kept, so a target can be appended directly;
    // a name without a slash gives an empty folder.
    const std::size_t slash = partName.rfind('/');
    return slash == std::string::npos ? std::string() : partName.substr(0, slash + 1);
}

void setSize(XmlElement element, long long cx, long long cy)
{
    element.setAttribute(ns::none, "cx", std::to_string(cx));
    element.setAttribute(ns::none, "cy", std::to_string(cy));
}

// The embedded picture (pic:pic) as Word writes it; Word gives every pic:cNvPr the id 0.
void appendPicture(XmlElement graphicData, const std::string& name, const std::string& embedId,
                   long long cx, long long cy)
{
    XmlElement picture = graphicData.appendChild(ns::pic, "pic");
    XmlElement nonVisual = picture.appendChild(ns::pic, "nvPicPr");
    XmlElement properties = nonVisual.appendChild(ns::pic, "cNvPr");
    properties.setAttribute(ns::none, "id", "0");
    properties.setAttribute(ns::none, "name", name);
    nonVisual.appendChild(ns::pic, "cNvPicPr");

    XmlElement fill = picture.appendChild(ns::pic, "blipFill");
    // The blip names the relationship id, not the part's path.
    fill.appendChild(ns::a, "blip").setAttribute(ns::r, "embed", embedId);
    // An empty a:fillRect stretches the image over the whole shape, so it is distorted when width
    // and height do not keep its proportions.
    fill.appendChild(ns::a, "stretch").appendChild(ns::a, "fillRect");

    XmlElement shape = picture.appendChild(ns::pic, "spPr");
    XmlElement transform = shape.appendChild(ns::a, "xfrm");
    XmlElement offset = transform.appendChild(ns::a, "off");
    offset.setAttribute(ns::none, "x", "0");
    offset.setAttribute(ns::none, "y", "0");
    setSize(transform.appendChild(ns::a, "ext"), cx, cy);
    XmlElement geometry = shape.appendChild(ns::a, "prstGeom");
    geometry.setAttribute(ns::none, "prst", "rect");
    geometry.appendChild(ns::a, "avLst");
}

} // namespace

void appendInlinePicture(detail::DocumentParts& parts, XmlElement run,
                         const std::filesystem::path& image, double widthMm, double heightMm)
{
    // DrawingML lengths are in EMU, 36000 to the millimetre: 50 mm gives 1800000.
    const long long cx = units::emuFromMm(wordml::checkedLength(widthMm, false, "picture width"));
    const long long cy = units::emuFromMm(wordml::checkedLength(heightMm, false, "picture height"));
    std::string bytes = readImage(image);
    const std::optional<ImageFormat> format = detectImageFormat(bytes);
    if (!format) {
        throw Error(utf8Path(image) + ": not a JPEG, PNG, GIF, TIFF or BMP image", image);
    }

    // Media parts are named by number, never after the file: part names must be ASCII.
    std::string target;
    std::string partName;
    do {
        // The number goes up on every try, so names already in the package are passed over: with
        // image1.png and image2.png present and the counter at 1, a new PNG becomes image3.png.
        target = "media/image" + std::to_string(parts.nextImageNumber++) + "." +
                 std::string(format->extension);
        // The relationship takes the target relative to the main part, the package the full name:
        // "media/image1.png" and "word/media/image1.png" for a main part in "word/".
        partName = folderOf(parts.mainPartName) + target;
    } while (parts.package.contains(partName));
    // The bytes are moved away here, so the format has to be detected earlier. JPEG and PNG data
    // is compressed already and would gain little from deflating.
    parts.package.put(partName, std::move(bytes), Compression::Store);
    parts.contentTypes.assign(partName, format->contentType);
    const std::string embedId = parts.mainRelationships.add(relationshipType::image, target);

    // wp:docPr ids should be unique within the document, hence the shared counter.
    const long long id = parts.nextDrawingId++;
    const std::string name = "Picture " + std::to_string(id);

    XmlElement inline_ = run.appendChild(ns::w, "drawing").appendChild(ns::wp, "inline");
    for (const std::string_view distance : {"distT", "distB", "distL", "distR"}) {
        inline_.setAttribute(ns::none, distance, "0");
    }
    // The schema fixes the order of the children of wp:inline, and each is appended at the end, so
    // these statements must keep their order. The size written here is repeated in the picture's
    // a:ext.
    setSize(inline_.appendChild(ns::wp, "extent"), cx, cy);
    XmlElement effectExtent = inline_.appendChild(ns::wp, "effectExtent");
    for (const std::string_view side : {"l", "t", "r", "b"}) {
        effectExtent.setAttribute(ns::none, side, "0");
    }
    XmlElement properties = inline_.appendChild(ns::wp, "docPr");
    properties.setAttribute(ns::none, "id", std::to_string(id));
    properties.setAttribute(ns::none, "name", name);
    // Locks the proportions when a user resizes the picture in Word; it does not alter the size
    // given here.
    inline_.appendChild(ns::wp, "cNvGraphicFramePr")
        .appendChild(ns::a, "graphicFrameLocks")
        .setAttribute(ns::none, "noChangeAspect", "1");
    XmlElement graphicData =
        inline_.appendChild(ns::a, "graphic").appendChild(ns::a, "graphicData");
    // Tells the reader what kind of content a:graphicData holds, so it has to agree with the
    // pic:pic appended next.
    graphicData.setAttribute(ns::none, "uri", pictureUri);
    appendPicture(graphicData, name, embedId, cx, cy);
}

} // namespace docx
