// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

// The thumbnail of a listed photo for its row of the list: upright as the page shows it (by its
// EXIF orientation, then by `clockwise_turns` quarter turns clockwise), fitted within `side` x
// `side` pixels keeping its shape. A JPEG whose EXIF data holds a thumbnail of the photo's shape
// at least `side` pixels long is made from that alone, without decoding the photo; any other
// photo is decoded at reduced scale as the preview decodes it. Throws for the images that
// process_image cannot read. Safe to call from several threads at once.
QImage rowThumbnail(const QString& filename, int clockwise_turns, int side);
