// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/pagelayout.h"

#include "page/gridlayout.h"
#include "page/ledgerlayout.h"

QString pageNumberText(std::size_t page, std::size_t pages)
{
    return QStringLiteral("%1 / %2").arg(page + 1).arg(pages);
}

LaidOutPage layOutPage(const PagePlan& plan, std::size_t page, double lineHeight,
                       const PictureSizes& pixels)
{
    const PageFrame& frame = plan.frame;
    // The bounds-checked at() throws std::out_of_range for a page the plan does not have.
    const PlannedPage& planned = plan.pages.at(page);
    LaidOutPage out;
    out.size = QSizeF(frame.width, frame.height);

    const double textWidth = frame.width - frame.margins.left - frame.margins.right;
    double top = frame.margins.top;
    if (planned.title) {
        out.title = LaidOutText{QRectF(frame.margins.left, top, textWidth, lineHeight),
                                *planned.title, plan.titleAlignment.value_or(TextAlignment::Left)};
        // The table starts below whatever was placed above it: at the top margin itself on a page
        // without a title.
        top += lineHeight;
    }

    // The footer distance runs to the bottom of the line, so the line's own height comes off too:
    // on paper 297 mm high, with a distance of 15 and a line of 5, the number starts at 277.
    if (plan.pageNumbers)
        out.pageNumber =
            LaidOutText{QRectF(frame.margins.left, frame.height - frame.footerDistance - lineHeight,
                               textWidth, lineHeight),
                        pageNumberText(page, plan.pages.size()), TextAlignment::Center};

    if (plan.geometry.ledger)
        layOutLedgerPage(plan, planned, top, lineHeight, pixels, out);
    else
        layOutGridPage(plan, planned, top, lineHeight, pixels, out);
    return out;
}
