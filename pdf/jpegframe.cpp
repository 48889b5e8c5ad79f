// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/jpegframe.h"

namespace pdf {

namespace {

int byteAt(const QByteArray& data, qsizetype at)
{
    return static_cast<unsigned char>(data.at(at));
}

int wordAt(const QByteArray& data, qsizetype at)
{
    return byteAt(data, at) << 8 | byteAt(data, at + 1);
}

// A start-of-frame marker: C0 to CF, less DHT (C4), JPG (C8) and DAC (CC).
bool isFrameHeader(int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The differential (hierarchical) processes, which a PDF reader need not decode.
bool isDifferential(int marker)
{
    return (marker >= 0xC5 && marker <= 0xC7) || marker >= 0xCD;
}

} // namespace

std::optional<JpegFrame> readJpegFrame(const QByteArray& data)
{
    if (data.size() < 4 || byteAt(data, 0) != 0xFF || byteAt(data, 1) != 0xD8)
        return std::nullopt;
    qsizetype at = 2;
    while (at + 4 <= data.size()) {
        if (byteAt(data, at) != 0xFF)
            return std::nullopt;
        const int marker = byteAt(data, at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2; // markers without a segment
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) // the image ends or its data begins first
            return std::nullopt;
        const int length = wordAt(data, at + 2);
        if (length < 2)
            return std::nullopt;
        if (isFrameHeader(marker)) {
            if (isDifferential(marker) || length < 8 || at + 2 + length > data.size())
                return std::nullopt;
            JpegFrame frame;
            frame.precision = byteAt(data, at + 4);
            frame.height = wordAt(data, at + 5);
            frame.width = wordAt(data, at + 7);
            frame.components = byteAt(data, at + 9);
            return frame;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

} // namespace pdf
