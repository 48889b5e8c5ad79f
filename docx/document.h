// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/body.h"
#include "docx/error.h"
#include "docx/footer.h"
#include "docx/paragraph.h"
#include "docx/section.h"
#include "docx/style.h"
#include "docx/table.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace docx {

namespace detail {
struct DocumentParts;
}

// A Word document (.docx) held in memory: opened from a file, changed through the handles it
// hands out (valid while the document lives), and written to a file as a whole.
class Document {
public:
    // Throws Error when the file is missing, is no ZIP archive, or has no readable main
    // document part.
    static Document open(const std::filesystem::path& path);

    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    Body body();
    Section lastSection();
    // The style whose w:name is `name` ("Normal", ...); throws when there is none.
    Style styleByName(std::string_view name) const;

    // Gives every page of the last section a footer of one centred line "n / m": the PAGE and
    // NUMPAGES fields in `font`, in a footer part of its own that replaces the section's footers.
    void addPageNumberFooter(const FooterFont& font);

    // Starts writing the package into a new file in `folder`, where the document is to be
    // saved: the template's parts go there now and each picture as it is added, so that memory
    // does not grow with the pictures; the content types, the main part's relationships and the
    // main part itself, which change up to the end, follow when it is saved. A document that is
    // never saved leaves no file. Throws Error when the file cannot be made.
    void startWriting(const std::filesystem::path& folder);

    // Writes the whole package (the rest of it after startWriting). XML parts are deflated,
    // pictures stored as they are, entry dates fixed, so the same document gives the same
    // bytes; "[Content_Types].xml" is the first entry. The file appears complete or not at all:
    // it is written beside `path` and renamed into place.
    void save(const std::filesystem::path& path);

private:
    explicit Document(std::unique_ptr<detail::DocumentParts> parts);

    std::unique_ptr<detail::DocumentParts> parts_;
};

} // namespace docx
