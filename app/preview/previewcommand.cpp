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
        const QStringList paths = list_.get_file_list();
        const QStringList remarks = list_.remarks();
        std::optional<GenerationPlan> plan = planGeneration(options, paths, remarks, dialogs_);
        if (!plan)
            return;
        content = PreviewContent{std::move(plan->pages),
                                 std::move(options),
                                 paths,
                                 std::move(plan->baseName),
                                 remarks,
                                 {}};
        // The pictures shown as the user turned them; a list without turns asks for none.
        if (list_.hasTurns())
            content->clockwiseTurns.assign(list_.turns().cbegin(), list_.turns().cend());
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
        GenerationRequest request(content.options, content.paths, Outputs::Pdf);
        request.remarks = content.remarks;
        request.clockwiseTurns = content.clockwiseTurns;
        request.plan = GenerationPlan{content.plan, content.baseName};
        request.pdfPath = path;
        runGeneration(request, boxes, &progress);
    } catch (...) {
        reportFailure("PDF not written", std::current_exception(), dialogs_);
    }
}
