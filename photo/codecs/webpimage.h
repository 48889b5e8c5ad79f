// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// WebP pictures decoded at a reduced size through libwebp, which scales the rows as it decodes
// them, so that the full-size picture is never made. Full-size decodes stay with Qt's
// image-format plugin. The only place that talks to libwebp: its types stay inside webpimage.cpp.

// The still picture of the WebP file in `bytes`, stretched to exactly `scaledSize` as it is
// decoded, 32-bit (with alpha when the file has it), unturned: the EXIF orientation is the
// caller's. It has the colour space of the file's ICC profile when there is one. A null picture
// when `bytes` are no still WebP that libwebp's demuxer accepts (another format, an animation, a
// damaged container), which are for another decoder. Throws MosaroError with the reason alone when
// the picture would take more than `maxBytes` at four bytes a pixel (checked before anything is
// decoded) or cannot be decoded.
QImage decodeScaledWebp(const QByteArray& bytes, QSize scaledSize, qint64 maxBytes);
