// SPDX-License-Identifier: GPL-3.0-or-later
#include "docx/document.h"

#include "docx/documentparts.h"

namespace docx {

// Keeps an open document behind one heap-allocated DocumentParts, which body(), lastSection() and
// styleByName() hand to the handles they build. A plain save() serializes the content types, the
// relationships and the main part back into the package and writes it. When startWriting() came
// first, the package already has its output file, and save() closes the relationships and body
// streams into it instead.
Document::Document(std::unique_ptr<detail::DocumentParts> parts)
    : parts_(std::move(parts))
{
}

// The special members are defined here because the header only forward-declares DocumentParts, and
// destroying the unique_ptr needs the complete type. A move passes on the pointer, so the parts
// keep their address.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

Document Document::open(const std::filesystem::path& path)
{
    return Document(std::make_unique<detail::DocumentParts>(detail::DocumentParts::read(path)));
}

Body Document::body()
{
    return Body(parts_.get());
}

Section Document::lastSection()
{
    return Section(parts_.get());
}

Style Document::styleByName(std::string_view name) const
{
    return Style::named(*parts_, name);
}

void Document::startWriting(const std::filesystem::path& folder)
{
    detail::DocumentParts& parts = *parts_;
    // The order of this list is the order in which the held parts reach the file at the end.
    parts.package.startWriting(folder,
                               {std::string(contentTypesPartName),
                                relationshipsPartName(parts.mainPartName), parts.mainPartName});
    parts.written = std::make_unique<detail::WrittenParts>(folder);
}

void Document::save(const std::filesystem::path& path)
{
    detail::DocumentParts& parts = *parts_;
    const std::string relationshipsName = relationshipsPartName(parts.mainPartName);
    // Must come before the content types are serialized, since the template may have had no
    // relationships part and so no type for it.
    parts.contentTypes.assign(relationshipsName,
                              "application/vnd.openxmlformats-package.relationships+xml");
    parts.package.put(contentTypesPartName, parts.contentTypes.xml().serialize(),
                      Compression::Deflate);
    // A part that was written out as it was made is finished once; one that was not is
    // serialized whole.
    const auto put = [&](const std::string& partName, const XmlDocument& part, PartStream* stream,
                         XmlElement container) {
        // Without a stream, or when finish() returns null, the part is serialized from its tree.
        if (std::unique_ptr<DeflatedStream> written =
                stream ? stream->finish(part, container) : nullptr) {
            parts.package.putDeflated(partName, std::move(written));
        } else {
            parts.package.put(partName, part.serialize(), Compression::Deflate);
        }
    };
    detail::WrittenParts* written = parts.written.get();
    // The streams can be finished just once, so a second save of a streamed document skips them;
    // an unstreamed one is serialized afresh on each save.
    if (!written || !written->finished) {
        put(relationshipsName, parts.mainRelationships.xml(),
            written ? &written->relationships : nullptr, parts.mainRelationships.xml().root());
        put(parts.mainPartName, parts.main, written ? &written->main : nullptr, parts.body());
        if (written) {
            written->finished = true;
        }
    }
    parts.package.write(path);
}

} // namespace docx
