// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/laidoutpage.h"

// Takes the cell's whole room, marked as not sized, when there is no lookup or it gives no usable
// pixel size.
PictureExtent pictureExtent(const PlannedCell& cell, const PictureSizes& pixels)
{
    const std::optional<QSize> size = pixels ? pixels(cell.image) : std::nullopt;
    const bool sized = size && !size->isEmpty();
    const EmuSize box = sized ? pictureBox(cell.room, *size) : cell.room;
    return {QSizeF(mmFromEmu(box.width), mmFromEmu(box.height)), sized};
}
