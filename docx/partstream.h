// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/xmldocument.h"
#include "docx/zippackage.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace docx {

// An XML part written out as it is made, so that what is finished leaves memory: the child
// nodes of one container element (the body, the relationships) go piece by piece into a
// DeflatedStream, each piece taken out of the tree once written, and the rest of the part when
// it is finished. The bytes are those that serializing the whole part at once gives. What comes
// before the container's content must not change once a piece has been written.
class PartStream {
public:
    // The stream's file is made in `folder` when the first piece is written.
    explicit PartStream(std::filesystem::path folder);

    // Writes the child nodes of `container` that stand before `stop`, every one when there is
    // none, and takes them out of the tree: handles to them are spent. Throws Error when the
    // file cannot be made or written, or when what comes before the content has changed.
    void writeChildren(const XmlDocument& part, XmlElement container,
                       std::optional<XmlElement> stop);

    // Writes the rest of the part and hands the finished stream over; null when nothing has
    // been written, which leaves the part to be serialized as a whole. Once a call has failed,
    // every later one throws Error.
    std::unique_ptr<DeflatedStream> finish(const XmlDocument& part, XmlElement container);

private:
    void checkUnbroken() const;
    // What comes before the marker at `begin` of the serialized part, checked against what was
    // written before it.
    std::string startOfContent(const std::string& whole, std::size_t begin) const;

    std::filesystem::path folder_;
    std::unique_ptr<DeflatedStream> stream_;
    std::string head_; // what comes before the container's content, as written
    // Set while a piece is being written: a stream that failed halfway takes nothing more.
    bool broken_ = false;
};

} // namespace docx
