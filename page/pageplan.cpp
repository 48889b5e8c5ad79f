// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/pageplan.h"

#include "core/imagefailure.h"
#include "core/mosaroerror.h"
#include "page/gridplan.h"
#include "page/ledgerplan.h"
#include "page/remarklines.h"
#include "page/titles.h"

#include <algorithm>
#include <cmath>

PageGeometry computeGeometry(const PageFrame& frame, const GenerationOptions& options,
                             const QStringList& remarks)
{
    // The remarks go unused for a ledger, which prints a remark as one of the picture's fields
    // rather than in lines reserved under each caption.
    if (options.layout == PageLayoutKind::Ledger)
        return computeLedgerGeometry(frame, options);
    return computeGridGeometry(frame, options, remarks);
}

void checkLayout(const PageGeometry& geometry, const QStringList& paths)
{
    // This check must stay first: the failure further down names the first path, which an empty
    // list does not have.
    if (paths.isEmpty())
        throw MosaroError(QStringLiteral("画像ファイルリストが空です。"));
    if (geometry.lines < 1 || geometry.columns < 1)
        throw MosaroError::technical(QStringLiteral("rows and columns must be at least 1"));
    if (geometry.contents_width < 1 || (geometry.ledger && geometry.ledger->value_width < 1)) {
        // No picture fits a cell this narrow; fail as its fit would, before building a table of
        // that many columns.
        try {
            // Thrown only to be caught at once, so that throwImageFailure is called from within a
            // handler, as it is in planPages.
            throw MosaroError::technical(QStringLiteral("the cells have no width"));
        } catch (...) {
            throwImageFailure(paths.constFirst());
        }
    }
}

PagePlan planPages(const PageFrame& frame, const PageGeometry& geometry,
                   const GenerationOptions& options, const ListEntries& entries,
                   const std::vector<QDateTime>& times)
{
    PagePlan plan;
    plan.frame = frame;
    plan.geometry = geometry;
    plan.titleAlignment = options.pageTitleAlignment;
    plan.pageNumbers = options.pageNumbers;
    plan.columns = geometry.columns;
    // Rounded to the nearest EMU: 170 mm in 7 columns gives 874286. The columns together may
    // therefore miss the table's width by a few EMU. With zero columns divide throws before any
    // page is made.
    plan.columnWidth = Emu(
        std::llround(divide(geometry.table_width, double(geometry.columns)) * double(EMU_PER_MM)));
    plan.rowHeight = emuFromWholeMm(geometry.cell_max_height);
    const EmuSize room = pictureRoom(geometry);
    // A ledger's caption is broken into lines like its other values, never cut to one.
    const qint64 captionLimit = geometry.ledger ? 0 : geometry.char_limit;

    // The shorter of the two lists sets the end, so pictures past the last known time get no cell.
    const qsizetype count = std::min(entries.size(), qsizetype(times.size()));
    for (qsizetype image = 0; image < count; ++image) {
        const QDateTime& time = times.at(std::size_t(image));
        const ListEntry& entry = entries.at(image);
        // `page_cells` must not be zero and must be a multiple of `columns`, so that each new page
        // also opens a row and rows.back() below has one to return. With 2 columns and 6 cells to
        // a page, picture 6 opens the second page and picture 8 that page's second row.
        if (image % geometry.page_cells == 0) {
            PlannedPage& page = plan.pages.emplace_back();
            // Formed outside the try below, so a title's failure is not reported as the picture's.
            // The page was already added, hence size() - 1 for its number from 0.
            if (options.pageTitle)
                page.title = convert_title(*options.pageTitle, {}, qint64(plan.pages.size() - 1),
                                           time, 0, pictureFields(entry, image, time));
        }
        // Taken anew for each picture, since adding a page may move the earlier ones in memory and
        // leave an older reference dangling.
        std::vector<PlannedRow>& rows = plan.pages.back().rows;
        if (image % geometry.columns == 0)
            rows.emplace_back();
        PlannedCell& cell = rows.back().cells.emplace_back();
        cell.image = image;
        cell.room = room;
        try {
            if (options.caption)
                cell.caption = convert_title(*options.caption, entry.path, image, time,
                                             captionLimit, pictureFields(entry, image, time));
            // Must follow the caption, which is handed on to the fields.
            if (geometry.ledger)
                cell.fields = ledgerFields(geometry, options, entry, image, time, cell.caption);
        } catch (...) {
            throwImageFailure(entry.path);
        }
        if (geometry.ledger) {
            // The remark is copied from its field, already broken into lines; when the ledger does
            // not show that field, the cell's remark stays empty.
            for (const LedgerField& field : cell.fields) {
                if (field.name == FIELD_REMARK)
                    cell.remark = field.lines;
            }
        } else if (geometry.remark_lines > 0) {
            // Only the lines are kept: whether the remark was cut shows on the page by the mark
            // that ends its last line.
            cell.remark =
                wrapRemark(entry.remark, remarkLineWidth(geometry), geometry.remark_lines).lines;
        }
    }
    return plan;
}

bool picturesTurnToFit(const GenerationOptions& options)
{
    // The ledger overrides the option, so callers should ask here rather than read `quarterTurns`
    // themselves.
    return options.quarterTurns && options.layout != PageLayoutKind::Ledger;
}
