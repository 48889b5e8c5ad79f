// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/remarks/remarkroom.h"

#include "core/failurereport.h"
#include "page/ledgerplan.h"
#include "page/remarklines.h"
#include "page/templatepage.h"

#include <exception>
#include <utility>

RemarkRoom::RemarkRoom(QString templatePath)
    : templatePath_(std::move(templatePath))
{
}

QStringList RemarkRoom::cutFields(const ListEntry& entry, const GenerationOptions& options)
{
    const std::optional<PageFrame>& page = frame(options);
    if (!page)
        return {};
    try {
        if (options.layout == PageLayoutKind::Ledger)
            return cutLedgerFields(*page, options, entry, 0, QDateTime::currentDateTime());
        // Laid out for this remark alone, a row of the grid reserves the lines the remark
        // itself needs as far as the page allows; longer remarks of other entries cannot give it
        // more.
        const QString& remark = entry.remark;
        const PageGeometry geometry = computeGeometry(*page, options, {remark});
        const qint64 width = remarkLineWidth(geometry);
        if (remarkRoom({remark}, width) > geometry.remark_lines ||
            wrapRemark(remark, width, MAX_REMARK_LINES).cut)
            return {FIELD_REMARK};
        return {};
    } catch (const std::exception&) {
        // Pages that cannot be laid out cut nothing: the generation says why.
        logFailure("remark's room not worked out");
        return {};
    }
}

const std::optional<PageFrame>& RemarkRoom::frame(const GenerationOptions& options)
{
    FrameKey key{platform::fileStamp(templatePath_),
                 options.paper ? QString::fromLatin1(options.paper->name) : QString(),
                 options.orientation};
    if (key == frameKey_)
        return frame_;
    frameKey_ = std::move(key);
    frame_.reset();
    try {
        TemplateOpening opening = openTemplate(templatePath_);
        if (opening.document)
            frame_ = setUpPage(*opening.document, options);
    } catch (const std::exception&) {
        // A template that cannot be set up leaves no note; the generation says why.
        logFailure("template not set up for the remark's room");
    }
    return frame_;
}
