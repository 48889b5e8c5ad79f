// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/planparts.h"

#include <algorithm>
#include <cmath>

void measureTable(PageGeometry& geometry, const PageFrame& frame, const GenerationOptions& options)
{
    const double fontSize = frame.font.size;
    geometry.table_width = frame.width - (frame.margins.left + frame.margins.right);
    // One and a half font sizes stay free below the table, and a title takes one more, so the rows
    // are divided from what is left.
    geometry.table_height =
        frame.height - (frame.margins.top + frame.margins.bottom) - 1.5 * fontSize;
    if (options.pageTitle)
        geometry.table_height -= fontSize;
    // Truncated so that the rows together never exceed the table: 250.7 mm in 3 lines gives rows
    // of 83.
    geometry.cell_max_height = wholePart(divide(geometry.table_height, double(geometry.lines)));
}

std::int64_t charLimitFor(double width, double fontSize)
{
    // Two units of display width make one font size, so a factor of 2 would fill the width; 1.7
    // uses 85 percent of it. A width of 100 mm at a font size of 3 gives 56.
    return wholePart(divide(width * 1.7, fontSize));
}

qint64 remarkLineWidth(const PageGeometry& geometry)
{
    // In a narrow cell this can reach zero or less; wrapRemark then still puts one character on
    // each line.
    return geometry.char_limit - 4;
}

EmuSize pictureRoom(const PageGeometry& geometry)
{
    return {emuFromWholeMm(geometry.contents_width), emuFromWholeMm(geometry.contents_height)};
}

EmuSize pictureBox(const EmuSize& room, QSize pixels)
{
    // In whole millimetres, as the room always is, so the box is what millimetres give.
    const double roomWidth = double(room.width / EMU_PER_MM);
    const double roomHeight = double(room.height / EMU_PER_MM);
    const double aspect0 = divide(roomHeight, roomWidth);
    const double aspect1 = divide(pixels.height(), pixels.width());
    double width = 0;
    double height = 0;
    // Both ratios are height over width, so a picture relatively taller than the room is bound by
    // its height, any other by its width. A room of 80 by 60 mm and a picture of 4000 by 3000
    // pixels give 80 by 60, and after the 2 percent and truncation 78 by 58.
    if (aspect0 < aspect1) {
        height = roomHeight;
        width = height / aspect1;
    } else {
        width = roomWidth;
        height = width * aspect1;
    }
    // A room without area gives an empty picture, never one of negative size.
    const auto emu = [](double mm) {
        return Emu(std::llround(std::max(0.0, std::trunc(mm * 0.98)) * double(EMU_PER_MM)));
    };
    return {emu(width), emu(height)};
}
