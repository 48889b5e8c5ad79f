// SPDX-License-Identifier: GPL-3.0-or-later
// Image files of any content under every accepted extension, read for the description stored in
// them: exiv2's readers of EXIF, IPTC and XMP, and libheif's of HEIF metadata, behind our wrapper,
// then the decoding of each stored text. The input's layout is the image preparation target's
// (imageinput.h), so that their seeds serve both; the byte of flags plays no part here.
#include "fuzzsupport.h"
#include "imageinput.h"

#include "core/text.h"
#include "photo/photodescription.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder scratch;
    using namespace imageinput;
    if (size < HEADER_SIZE)
        return 0;
    const QString& extension = EXTENSIONS[data[0] % EXTENSIONS.size()];
    const QString photo =
        scratch.write(QStringLiteral("photo") + extension, data + HEADER_SIZE, size - HEADER_SIZE);

    const std::optional<QString> description = photoDescription(photo);
    if (!description)
        return 0;
    require(!description->isEmpty(), "a description holds text");
    require(text::trim(*description) == *description,
            "a description begins and ends with no whitespace");
    require(!description->contains(u'\r'), "a description's line breaks are line feeds");
    return 0;
}
