// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/gridplan.h"

#include "page/remarklines.h"

#include <cmath>
#include <limits>

namespace {

// The lines of remark that rows of `geometry` reserve: as many as `remarks` need, at most those
// that leave a line's height for the picture; one at least, where any remark prints.
qsizetype reservedRemarkLines(const PageGeometry& geometry, const GenerationOptions& options,
                              double fontSize, const QStringList& remarks)
{
    const qsizetype needed = remarkRoom(remarks, remarkLineWidth(geometry));
    if (needed == 0)
        return 0;
    // Besides the remark, a cell holds its caption's line and the empty line that ends the text.
    const qsizetype otherLines = (options.caption ? 1 : 0) + 1;
    const double rowLines = std::floor(
        divide(divide(geometry.table_height, double(geometry.lines)), LINE_ALLOWANCE * fontSize));
    const double fitting = rowLines - double(otherLines) - 1;
    if (!(fitting >= 1))
        return 1;
    return fitting < double(needed) ? qsizetype(fitting) : needed;
}

} // namespace

PageGeometry computeGridGeometry(const PageFrame& frame, const GenerationOptions& options,
                                 const QStringList& remarks)
{
    PageGeometry g;
    g.lines = wholeNumber(options.rows);
    g.columns = wholeNumber(options.columns);
    const double fontSize = frame.font.size;
    measureTable(g, frame, options);
    g.contents_width = wholePart(divide(g.table_width, double(g.columns)));
    g.contents_height =
        options.caption
            ? wholePart(divide(g.table_height - 2 * fontSize * double(g.lines), double(g.lines)))
            : wholePart(divide(g.table_height, double(g.lines)));
    g.char_limit = charLimitFor(double(g.contents_width), fontSize);
    if (__builtin_mul_overflow(g.lines, g.columns, &g.page_cells))
        g.page_cells = std::numeric_limits<std::int64_t>::max();
    g.remark_lines = reservedRemarkLines(g, options, fontSize, remarks);
    if (g.remark_lines > 0) {
        // Caption, remark and the empty line after them, each line at its full height.
        const double textLines = double((options.caption ? 1 : 0) + g.remark_lines + 1);
        g.contents_height = wholePart(
            divide(g.table_height - LINE_ALLOWANCE * fontSize * textLines * double(g.lines),
                   double(g.lines)));
    }
    return g;
}
