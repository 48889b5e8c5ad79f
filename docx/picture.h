// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/xmldocument.h"

#include <filesystem>

namespace docx {

namespace detail {
struct DocumentParts;
}

// Adds the image file as a new media part of the main document, with its relationship and
// content type, and appends to the run the inline drawing that shows it at exactly this size,
// written as Word writes its own pictures.
void appendInlinePicture(detail::DocumentParts& parts, XmlElement run,
                         const std::filesystem::path& image, double widthMm, double heightMm);

} // namespace docx
