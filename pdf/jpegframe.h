// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <optional>

namespace pdf {

// What a PDF reader's DCT decoder needs to know of a JPEG stream, from its frame header.
struct JpegFrame {
    int width = 0;
    int height = 0;
    int components = 0; // 1 grey, 3 YCbCr or RGB, 4 CMYK
    int precision = 0;  // bits per sample
};

// The frame header of the JPEG stream in `data`, or nothing when `data` is no JPEG stream or
// its markers end before the frame header.
std::optional<JpegFrame> readJpegFrame(const QByteArray& data);

} // namespace pdf
