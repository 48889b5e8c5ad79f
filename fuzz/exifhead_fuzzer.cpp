// SPDX-License-Identifier: GPL-3.0-or-later
// A photo's EXIF data read from its file, which for a large JPEG comes from the file's first
// bytes alone when its segments up to the first scan lie within them: the input is those first
// bytes, followed by enough bytes of no meaning for the file to be large, and what is read from
// the file must be what the whole file's bytes give.
#include "fuzzsupport.h"

#include "photo/exif.h"

#include <QByteArray>

namespace {

// Past the first bytes that are read alone.
constexpr qsizetype padded_size = 160 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder scratch;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.size() < padded_size)
        bytes.append(QByteArray(padded_size - bytes.size(), '\0'));
    const QString photo = scratch.write(QStringLiteral("photo.jpg"),
                                        reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                        std::size_t(bytes.size()));

    const ExifData read = ExifData::read(photo);
    const ExifData whole = ExifData::fromBytes(bytes);
    for (const std::uint16_t tag : {ExifData::DateTimeOriginal, ExifData::Orientation}) {
        require(read.text(tag) == whole.text(tag), "the file's text is the whole bytes' text");
        require(read.integer(tag) == whole.integer(tag),
                "the file's number is the whole bytes' number");
    }
    require(read.isEmpty() == whole.isEmpty(), "the file holds EXIF data as its bytes do");
    return 0;
}
