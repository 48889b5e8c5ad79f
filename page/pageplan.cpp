// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/pageplan.h"

#include "core/imagefailure.h"
#include "core/mosaroerror.h"
#include "page/ledgerplan.h"
#include "page/measures.h"
#include "page/remarklines.h"
#include "page/titles.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Whole millimetres in EMU; saturates where no page could reach.
Emu emuFromWholeMm(std::int64_t mm)
{
    Emu emu = 0;
    if (__builtin_mul_overflow(mm, EMU_PER_MM, &emu))
        return mm < 0 ? std::numeric_limits<Emu>::min() : std::numeric_limits<Emu>::max();
    return emu;
}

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

PageGeometry computeGeometry(const PageFrame& frame, const GenerationOptions& options,
                             const QStringList& remarks)
{
    if (options.layout == PageLayoutKind::Ledger)
        return computeLedgerGeometry(frame, options);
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
    g.char_limit = wholePart(divide(double(g.contents_width) * 1.7, fontSize));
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

qint64 remarkLineWidth(const PageGeometry& geometry)
{
    return geometry.char_limit - 4;
}

EmuSize pictureRoom(const PageGeometry& geometry)
{
    return {emuFromWholeMm(geometry.contents_width), emuFromWholeMm(geometry.contents_height)};
}

void checkLayout(const PageGeometry& geometry, const QStringList& paths)
{
    if (paths.isEmpty())
        throw MosaroError(QStringLiteral("画像ファイルリストが空です。"));
    if (geometry.lines < 1 || geometry.columns < 1)
        throw MosaroError::technical(QStringLiteral("rows and columns must be at least 1"));
    if (geometry.contents_width < 1 || (geometry.ledger && geometry.ledger->value_width < 1)) {
        // No picture fits a cell this narrow; fail as its fit would, before building a table of
        // that many columns.
        try {
            throw MosaroError::technical(QStringLiteral("the cells have no width"));
        } catch (...) {
            throwImageFailure(paths.constFirst());
        }
    }
}

PagePlan planPages(const PageFrame& frame, const PageGeometry& geometry,
                   const GenerationOptions& options, const QStringList& paths,
                   const std::vector<QDateTime>& times, const QStringList& remarks)
{
    PagePlan plan;
    plan.frame = frame;
    plan.geometry = geometry;
    plan.titleAlignment = options.pageTitleAlignment;
    plan.pageNumbers = options.pageNumbers;
    plan.columns = geometry.columns;
    plan.columnWidth = Emu(
        std::llround(divide(geometry.table_width, double(geometry.columns)) * double(EMU_PER_MM)));
    plan.rowHeight = emuFromWholeMm(geometry.cell_max_height);
    const EmuSize room = pictureRoom(geometry);

    const qsizetype count = std::min(paths.size(), qsizetype(times.size()));
    for (qsizetype image = 0; image < count; ++image) {
        const QDateTime& time = times.at(std::size_t(image));
        if (image % geometry.page_cells == 0) {
            PlannedPage& page = plan.pages.emplace_back();
            if (options.pageTitle)
                page.title =
                    convert_title(*options.pageTitle, {}, qint64(plan.pages.size() - 1), time);
        }
        std::vector<PlannedRow>& rows = plan.pages.back().rows;
        if (image % geometry.columns == 0)
            rows.emplace_back();
        PlannedCell& cell = rows.back().cells.emplace_back();
        cell.image = image;
        cell.room = room;
        if (options.caption) {
            try {
                cell.caption = convert_title(*options.caption, paths.at(image), image, time,
                                             geometry.char_limit);
            } catch (...) {
                throwImageFailure(paths.at(image));
            }
        }
        if (geometry.ledger) {
            try {
                cell.fields = ledgerFields(options, image, time, cell.caption);
            } catch (...) {
                throwImageFailure(paths.at(image));
            }
        }
        if (geometry.remark_lines > 0)
            cell.remark =
                wrapRemark(remarks.value(image), remarkLineWidth(geometry), geometry.remark_lines)
                    .lines;
    }
    return plan;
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
