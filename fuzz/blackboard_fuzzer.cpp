// SPDX-License-Identifier: GPL-3.0-or-later
// The electronic blackboard read from a photo's XMP packet: the input is the packet, which the
// target stores as the XMP segment of a JPEG that holds nothing else (exiv2's reading of the
// JPEG itself is the image targets' to fuzz). Read from the file and from its bytes, it must give
// the same values, of the blackboard's fields only, in their order, each once, none empty or
// with whitespace at its ends.
#include "fuzzsupport.h"

#include "core/text.h"
#include "photo/blackboard.h"

#include <QByteArray>
#include <QtEndian>

namespace {

// What one JPEG segment holds after its length: the XMP marker and at most this much packet.
constexpr qsizetype packet_limit = 0xFFFF - 2 - 29;

QByteArray jpegWithXmp(const std::uint8_t* data, std::size_t size)
{
    const QByteArray payload =
        QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) +
        QByteArray(reinterpret_cast<const char*>(data),
                   qsizetype(std::min<std::size_t>(size, std::size_t(packet_limit))));
    QByteArray length(2, '\0');
    qToBigEndian(static_cast<quint16>(payload.size() + 2), length.data());
    return QByteArray("\xFF\xD8\xFF\xE1", 4) + length + payload + QByteArray("\xFF\xD9", 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder scratch;
    static const QStringList fields = blackboardFields();
    const QByteArray jpeg = jpegWithXmp(data, size);
    const QString photo =
        scratch.write(QStringLiteral("photo.jpg"),
                      reinterpret_cast<const std::uint8_t*>(jpeg.data()), std::size_t(jpeg.size()));

    const BlackboardValues values = blackboardValues(photo);
    require(values == blackboardValuesFromBytes(jpeg), "the file gives what its bytes give");
    qsizetype next = 0; // the place in the fields' order after the last value's field
    for (const auto& [field, value] : values) {
        const qsizetype at = fields.indexOf(field, next);
        require(at >= 0, "values are of the blackboard's fields, in their order, each once");
        next = at + 1;
        require(!value.isEmpty(), "a value holds text");
        require(text::trim(value) == value, "a value begins and ends with no whitespace");
        require(!value.contains(u'\r'), "a value's line breaks are line feeds");
    }
    return 0;
}
