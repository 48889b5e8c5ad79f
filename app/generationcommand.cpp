// SPDX-License-Identifier: GPL-3.0-or-later
#include "generationcommand.h"

#include "generationprogress.h"
#include "generationstate.h"
#include "settingsadapter.h"

#include "core/dialogs.h"
#include "core/log.h"
#include "generation/documentassembly.h"
#include "generation/frontend.h"
#include "imagelist/imagelist.h"
#include "platform/platform.h"

#include <QWidget>

#include <utility>

namespace {

// Carries out the generate command: the control texts are applied, the options completed with the
// template path, and the document generated from the file list behind a progress box. A generation
// that returns, saved or not, is followed by storing the settings; one that throws is logged and
// shown instead.
const QString TITLE = QStringLiteral("モサロ");

} // namespace

GenerationCommand::GenerationCommand(SettingsAdapter& settings, const ImageList& list,
                                     Dialogs& dialogs, QString programFolder, QWidget& frame,
                                     GenerationState& state)
    : settings_(settings)
    , list_(list)
    , dialogs_(dialogs)
    , programFolder_(std::move(programFolder))
    , frame_(frame)
    , state_(state)
{
}

bool GenerationCommand::generate_docx()
{
    GenerationOptions options = settings_.generationOptions();
    options.templatePath = platform::templatePath(programFolder_);
    // Declared before the box so that it is destroyed after it: the generation counts as running
    // until the box is gone and the window takes input again.
    const GenerationState::Running running(state_);
    const WindowInputBlock block(*frame_.window());
    WindowProgress progress(&frame_);
    BoxesOverProgress boxes(dialogs_, progress);
    return generateDocument(options, list_.get_file_list(), boxes, &progress).status ==
           GenerationOutcome::Status::Saved;
}

void GenerationCommand::commandOK()
{
    // A throw from here leaves commandOK() before anything is generated.
    settings_.apply();
    try {
        generate_docx();
    } catch (...) {
        // The locals of generate_docx() are already destroyed at this point, so the error box
        // opens with no progress box over it and the window's input restored.
        const std::exception_ptr failure = std::current_exception();
        qCWarning(lcMosaro, "generation failed: %s", qUtf8Printable(failureReason(failure)));
        dialogs_.error(TITLE, failureMessage(failure));
        return;
    }
    settings_.save_settings();
}
