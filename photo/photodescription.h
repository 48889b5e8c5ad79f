// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// The description that a person gave a photo in a photo manager, a phone or a camera, stored in
// the file itself, for use as the photo's remark.
//
// The first of these that holds a description gives it:
//  1. XMP dc:description: the "x-default" language, else the first other language that holds one;
//  2. IPTC Caption-Abstract: UTF-8 when the coded character set says so, else UTF-8 when the
//     bytes are valid UTF-8, else Shift_JIS (code page 932);
//  3. EXIF XPComment (Windows' 「コメント」), UTF-16LE;
//  4. EXIF ImageDescription: UTF-8 when valid, else Shift_JIS;
//  5. EXIF UserComment by its 8-byte charset prefix: "ASCII" as ImageDescription is read,
//     "UNICODE" as UTF-16 in the order of its byte order mark, else in the EXIF block's byte order,
//     "JIS" as JIS X 0208 (with or without ISO-2022-JP's escapes), eight NULs (undefined) as UTF-8
//     when valid; a value that begins with no known prefix is read whole as UTF-8 when valid.
// EXIF and IPTC texts end at their first NUL. A text holds no description when, its leading and
// trailing whitespace removed, it is empty or what cameras write by themselves ("OLYMPUS DIGITAL
// CAMERA", "SONY DSC", "<Digimarc Protected>" and the like, in any letter case and spacing). A
// text that does not decode as its source says holds none either. Line breaks (CR LF, CR) become
// "\n"; nothing else inside the text is altered.
//
// HEIC, HEIF and AVIF photos are read from their EXIF block and XMP packet, WebP from its EXIF
// and XMP chunks; JPEG, TIFF and PNG from all three kinds.
//
// Never throws: a file that cannot be read, or whose metadata is damaged, holds no description,
// with the reason in the log (category "mosaro"). The caller need not tell these apart: taking
// descriptions over is asked for photo by photo, and a photo that cannot be read is reported by
// the generation with its own message.
std::optional<QString> photoDescription(const QString& path) noexcept;
