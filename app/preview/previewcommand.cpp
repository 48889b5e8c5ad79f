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

void PreviewCommand::commandPreview()
{
    // The fields are checked as ワード生成 checks them; nothing is stored.
    settings_.apply();
    std::optional<PreviewContent> content;
    try {
        GenerationOptions options = settings_.generationOptions();
        options.templatePath = platform::templatePath(programFolder_);
        const ListEntries& entries = list_.entries();
        std::optional<GenerationPlan> plan = planGeneration(options, entries, dialogs_);
        if (!plan)
            return;
        content = PreviewContent{std::move(plan->pages), std::move(options), entries,
                                 std::move(plan->baseName)};
    } catch (...) {
        reportFailure("preview not planned", std::current_exception(), dialogs_);
        return;
    }
    if (!preview_)
        preview_ = new PagePreview(&window_,
                                   [this](const PreviewContent& shown) { savePreviewPdf(shown); });
    preview_->showContent(std::move(*content));
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
}

void PreviewCommand::savePreviewPdf(const PreviewContent& content)
{
    // Named as ワード生成 names the document.
    const QString path = dialogs_.saveFileName(
        QStringLiteral("PDFとして保存"),
        platform::joinPath(platform::desktopFolder(), content.baseName + QStringLiteral(".pdf")),
        {{QStringLiteral("PDFファイル"), QStringLiteral("*.pdf")}}, QStringLiteral(".pdf"));
    if (path.isEmpty())
        return;
    try {
        const GenerationState::Running running(state_);
        const WindowInputBlock blockWindow(window_);
        const WindowInputBlock blockPreview(*preview_);
        WindowProgress progress(preview_);
        BoxesOverProgress boxes(dialogs_, progress);
        GenerationRequest request(content.options, content.entries, Outputs::Pdf);
        request.plan = GenerationPlan{content.plan, content.baseName};
        request.pdfPath = path;
        runGeneration(request, boxes, &progress);
    } catch (...) {
        reportFailure("PDF not written", std::current_exception(), dialogs_);
    }
}
