#pragma once

#include "docx/body.h"
#include "docx/error.h"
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

    // Writes the whole package. XML parts are deflated, pictures stored as they are, entry
    // dates fixed, so the same document gives the same bytes. The file appears complete or not
    // at all: it is written beside `path` and renamed into place.
    void save(const std::filesystem::path& path);

private:
    explicit Document(std::unique_ptr<detail::DocumentParts> parts);

    std::unique_ptr<detail::DocumentParts> parts_;
};

} // namespace docx
