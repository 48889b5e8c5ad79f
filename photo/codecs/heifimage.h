// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// HEIF pictures (HEIC, AVIF and the other brands of the format) through libheif. The only place
// that talks to libheif: its types and errors stay inside heifimage.cpp.

// Whether `bytes` begin as a HEIF file does, whatever the file is named.
bool isHeif(const QByteArray& bytes) noexcept;

// The size of the primary picture as decodeHeif gives it; an invalid size when the file cannot
// be read or has no primary picture. Reads the file's boxes only.
QSize heifSize(const QByteArray& bytes) noexcept;

// The primary picture of the HEIF file in `bytes`, cropped, turned and mirrored as its container
// says, in 24-bit RGB; the EXIF orientation inside plays no part. A valid `scaledSize` stretches
// the result to exactly that size. Throws MosaroError with the reason alone when the
// file has no primary picture, when the picture would take more than `maxBytes` at four bytes a
// pixel (checked before anything is decoded), or when it cannot be decoded. With a `scaledSize`,
// a thumbnail stored in the file that covers it is decoded instead of the picture, and a picture
// at least that large is brought down to it by the mean of each box of its YCbCr samples before
// it is converted to RGB; only a smaller one is converted whole and scaled up.
QImage decodeHeif(const QByteArray& bytes, QSize scaledSize, qint64 maxBytes);

// The EXIF block of the primary picture, from its TIFF header on; empty when there is none or the
// file cannot be read.
QByteArray heifExifBlock(const QByteArray& bytes) noexcept;

// The XMP packet of the primary picture, as stored; empty when there is none or the file cannot be
// read.
QByteArray heifXmpPacket(const QByteArray& bytes) noexcept;
