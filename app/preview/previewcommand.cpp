// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/preview/previewcommand.h"

#include "app/form/settingsadapter.h"
#include "app/generation/generationprogress.h"
#include "app/generation/generationstate.h"
#include "app/preview/pagepreview.h"

#include "core/dialogs.h"
#include "core/failurereport.h"
#include "generation/generation.h"
#include "imagelist/imagelist.h"
#include "platform/platform.h"

#include <utility>

// Plans the document's pages from the fields and the list as they are now, then shows them or
// writes them to a file. Both commands start with planNow and stop if it returns nothing. The
// preview's save buttons come back through a callback to saveAs with the content on show, so the
// file follows the pages seen there even if the fields or the list have changed since. The objects
// passed in are held by reference and must outlive this one.
PreviewCommand::PreviewCommand(SettingsAdapter& settings, const ImageList& list, Dialogs& dialogs,
                               QString programFolder, QWidget& window, GenerationState& state)
    : settings_(settings)
    , list_(list)
    , dialogs_(dialogs)
    , programFolder_(std::move(programFolder))
    , window_(window)
    , state_(state)
{
}

std::optional<PreviewContent> PreviewCommand::planNow()
{
    // The fields are checked as ワード生成 checks them; nothing is stored.
    settings_.apply();
    // apply() stands before the try, so an exception from it goes to the caller and not to the box
    // below.
    try {
        GenerationOptions options = settings_.generationOptions();
        options.templatePath = platform::templatePath(programFolder_);
        const ListEntries& entries = list_.entries();
        std::optional<GenerationPlan> plan = planGeneration(options, entries, dialogs_);
        if (!plan)
            return std::nullopt;
        // The entries are copied while the rest is moved: the content must stay as planned when
        // the list changes later.
        return PreviewContent{std::move(plan->pages), std::move(options), entries,
                              std::move(plan->baseName)};
    } catch (...) {
        reportFailure("pages not planned", std::current_exception(), dialogs_);
        return std::nullopt;
    }
}

void PreviewCommand::commandPreview()
{
    std::optional<PreviewContent> content = planNow();
    if (!content)
        return;
    // The window is made once and reused, with `window_` as its parent and owner. The callback
    // reads preview_ at the click, when it has long been set.
    if (!preview_)
        preview_ = new PagePreview(&window_, [this](const PreviewContent& shown, Output output) {
            saveAs(shown, output, *preview_);
        });
    preview_->showContent(std::move(*content));
    preview_->show();
    // A preview already open may lie behind other windows; showing it again would not bring it
    // forward.
    preview_->raise();
    preview_->activateWindow();
}

void PreviewCommand::commandSaveExcel()
{
    if (const std::optional<PreviewContent> content = planNow())
        saveAs(*content, Output::Excel, window_);
}

void PreviewCommand::saveAs(const PreviewContent& content, Output output, QWidget& owner)
{
    const bool pdf = output == Output::Pdf;
    const QString suffix = pdf ? QStringLiteral(".pdf") : QStringLiteral(".xlsx");
    // Named as ワード生成 names the document.
    const QString path = dialogs_.saveFileName(
        pdf ? QStringLiteral("PDFとして保存") : QStringLiteral("Excelとして保存"),
        platform::joinPath(platform::desktopFolder(), content.baseName + suffix),
        {pdf ? Dialogs::FileType{QStringLiteral("PDFファイル"), QStringLiteral("*.pdf")}
             : Dialogs::FileType{QStringLiteral("Excelブック"), QStringLiteral("*.xlsx")}},
        suffix);
    // No path chosen: nothing is written and no box appears.
    if (path.isEmpty())
        return;
    try {
        // These locals end with the try block, in reverse order and on an exception too, so they
        // are gone before the catch opens its box.
        const GenerationState::Running running(state_);
        const WindowInputBlock blockWindow(window_);
        // Saving from the list can happen before any preview window exists, hence the optional.
        std::optional<WindowInputBlock> blockPreview;
        if (preview_)
            blockPreview.emplace(*preview_);
        WindowProgress progress(&owner);
        BoxesOverProgress boxes(dialogs_, progress);
        GenerationRequest request(content.options, content.entries, output);
        // The plan already made goes with the request, together with the options and entries it
        // came from.
        request.plan = GenerationPlan{content.plan, content.baseName};
        (pdf ? request.pdfPath : request.xlsxPath) = path;
        runGeneration(request, boxes, &progress);
    } catch (...) {
        reportFailure(pdf ? "PDF not written" : "workbook not written", std::current_exception(),
                      dialogs_);
    }
}
