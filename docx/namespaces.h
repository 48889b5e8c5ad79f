// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/xmldocument.h"

#include <string_view>

// The XML namespaces, relationship types and content types of the parts this layer reads and
// writes (transitional WordprocessingML, as Word writes it).
namespace docx::ns {

// Holds the constants by which elements, attributes and relationships are looked up and created.
// Each namespace pairs a prefix with its URI, and `none` stands for attributes without a
// namespace, such as the id of a drawing's docPr.
inline constexpr Namespace none{};
inline constexpr Namespace w{"w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"};
// For attributes inside document parts, such as the r:id of a footer reference; the relationships
// parts themselves use the separate `relationships` namespace below.
inline constexpr Namespace r{"r",
                             "http://schemas.openxmlformats.org/officeDocument/2006/relationships"};
inline constexpr Namespace wp{
    "wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"};
inline constexpr Namespace a{"a", "http://schemas.openxmlformats.org/drawingml/2006/main"};
inline constexpr Namespace pic{"pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"};
// The XML standard binds this prefix to this URI; it is used for xml:space.
inline constexpr Namespace xml{"xml", "http://www.w3.org/XML/1998/namespace"};
inline constexpr Namespace contentTypes{
    "", "http://schemas.openxmlformats.org/package/2006/content-types"};
inline constexpr Namespace relationships{
    "", "http://schemas.openxmlformats.org/package/2006/relationships"};

} // namespace docx::ns

namespace docx::relationshipType {

// Looked up among the package's relationships to find the main part; styles, headers and footers
// are looked up among the main part's.
inline constexpr std::string_view officeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr std::string_view styles =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr std::string_view image =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr std::string_view header =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
inline constexpr std::string_view footer =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";

} // namespace docx::relationshipType
