// SPDX-License-Identifier: GPL-3.0-or-later
#include "docx/document.h"

#include "docx/documentparts.h"

namespace docx {

Document::Document(std::unique_ptr<detail::DocumentParts> parts)
    : parts_(std::move(parts))
{
}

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
    parts.package.startWriting(folder,
                               {std::string(contentTypesPartName),
                                relationshipsPartName(parts.mainPartName), parts.mainPartName});
}

void Document::save(const std::filesystem::path& path)
{
    detail::DocumentParts& parts = *parts_;
    const std::string relationshipsName = relationshipsPartName(parts.mainPartName);
    parts.contentTypes.assign(relationshipsName,
                              "application/vnd.openxmlformats-package.relationships+xml");
    parts.package.put(contentTypesPartName, parts.contentTypes.xml().serialize(),
                      Compression::Deflate);
    parts.package.put(relationshipsName, parts.mainRelationships.xml().serialize(),
                      Compression::Deflate);
    parts.package.put(parts.mainPartName, parts.main.serialize(), Compression::Deflate);
    parts.package.write(path);
}

} // namespace docx
