// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/generation/generationcommand.h"

#include "app/form/settingsadapter.h"
#include "app/generation/generationprogress.h"
#include "app/generation/generationstate.h"

#include "core/dialogs.h"
#include "core/failurereport.h"
#include "generation/generation.h"
#include "imagelist/imagelist.h"
#include "platform/platform.h"

#include <QWidget>

#include <utility>

// Runs one generation from the form: commandOK() applies the control texts, has generate_docx()
// build the request from the options and the list's entries, and then stores the settings. A
// failure in the generation is reported and leaves the settings unstored.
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
    // These locals are destroyed in reverse order, also when an exception passes: the progress box
    // goes first, then input returns, and the running mark is cleared last.
    const GenerationState::Running running(state_);
    const WindowInputBlock block(*frame_.window());
    WindowProgress progress(&frame_);
    BoxesOverProgress boxes(dialogs_, progress);
    const GenerationRequest request(options, list_.entries());
    return runGeneration(request, boxes, &progress).status == GenerationOutcome::Status::Saved;
}

void GenerationCommand::commandOK()
{
    // Stands outside the try: a rejected field throws to the caller, and nothing is generated or
    // stored.
    settings_.apply();
    try {
        generate_docx();
    } catch (...) {
        reportFailure("generation failed", std::current_exception(), dialogs_);
        return;
    }
    settings_.save_settings();
}
