// SPDX-License-Identifier: GPL-3.0-or-later
#include "docx/partstream.h"

#include "docx/error.h"

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace docx {

namespace {

// A comment that marks a place in the serialized part. Markup in text and attribute values is
// escaped, so only a comment of the same text could look alike.
constexpr std::string_view markerText = "docx part stream: written up to here";
// Searched for as plain bytes, so it must match exactly how the serializer writes a comment.
const std::string marker = "<!--" + std::string(markerText) + "-->";

// Removes the comments it is given when it goes, whatever happened meanwhile.
class Markers {
public:
    explicit Markers(std::initializer_list<XmlElement> markers)
        : markers_(markers)
    {
    }
    // A copy would remove the same comments a second time.
    Markers(const Markers&) = delete;
    Markers& operator=(const Markers&) = delete;
    ~Markers()
    {
        for (XmlElement& comment : markers_) {
            comment.remove();
        }
    }

private:
    std::vector<XmlElement> markers_;
};

} // namespace

PartStream::PartStream(std::filesystem::path folder)
    : folder_(std::move(folder))
{
}

void PartStream::checkUnbroken() const
{
    if (broken_) {
        throw Error("a part could not be written completely before");
    }
}

std::string PartStream::startOfContent(const std::string& whole, std::size_t begin) const
{
    // Tested before the callers add the marker's length to begin, so npos never enters that sum.
    if (begin == std::string::npos) {
        throw Error("the part's content cannot be found in its serialization");
    }
    std::string head = whole.substr(0, begin);
    // Before the first piece there is nothing to compare with. Afterwards the head is already in
    // the stream and cannot be corrected, so a changed attribute on the root, for example, has to
    // be an error.
    if (stream_ && head != head_) {
        throw Error("the start of a part changed after its content began to be written");
    }
    return head;
}

void PartStream::writeChildren(const XmlDocument& part, XmlElement container,
                               std::optional<XmlElement> stop)
{
    checkUnbroken();
    // Set before the first step that can throw and cleared only on the two normal ways out, so any
    // exception in between blocks later calls.
    broken_ = true;
    std::string whole;
    {
        // The braces are evaluated left to right, so the markers enclose exactly the nodes to
        // write; in an empty container they stand side by side. The block ends before
        // removeChildrenBefore runs, so the comments are gone by the time their neighbours are
        // taken out.
        const Markers markers{container.prependComment(markerText),
                              stop ? stop->insertCommentBefore(markerText)
                                   : container.appendComment(markerText)};
        whole = part.serialize();
    }
    const std::size_t begin = whole.find(marker);
    std::string head = startOfContent(whole, begin);
    const std::size_t contentBegin = begin + marker.size();
    const std::size_t end = whole.find(marker, contentBegin);
    if (end == std::string::npos) {
        throw Error("the part's content cannot be found in its serialization");
    }
    // Nothing stands between the markers. No stream is made for that, so finish can still return
    // null.
    if (end == contentBegin) {
        broken_ = false;
        return;
    }
    if (!stream_) {
        stream_ = std::make_unique<DeflatedStream>(folder_);
        // The head goes out once, before the first piece, and is kept for the later comparisons.
        stream_->write(head);
        head_ = std::move(head);
    }
    stream_->write(std::string_view(whole).substr(contentBegin, end - contentBegin));
    // Only after the write has returned: if it throws, the nodes are still in the tree.
    container.removeChildrenBefore(stop);
    broken_ = false;
}

std::unique_ptr<DeflatedStream> PartStream::finish(const XmlDocument& part, XmlElement container)
{
    checkUnbroken();
    if (!stream_) {
        return nullptr;
    }
    broken_ = true;
    std::string whole;
    {
        // One marker is enough, as everything after it is still unwritten: if x of <b>x y</b> has
        // gone out, y and </b> follow now. The comment also keeps an emptied container from being
        // serialized as <b/>, which would not match the stored head.
        const Markers markers{container.prependComment(markerText)};
        whole = part.serialize();
    }
    const std::size_t begin = whole.find(marker);
    // Called for its checks alone; the head itself was written with the first piece.
    startOfContent(whole, begin);
    stream_->write(std::string_view(whole).substr(begin + marker.size()));
    stream_->finish();
    // A stream handed over stays spent: nothing may be written after the part's end.
    return std::move(stream_);
}

} // namespace docx
