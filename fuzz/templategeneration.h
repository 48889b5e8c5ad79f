// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fuzzsupport.h"

#include <QString>

// One whole generation over a template that a fuzz target wrote: two small pictures with page
// titles and captions, saved into a folder of the target's own. Every failure that the generation
// raises is absorbed, as the window's handler does; what must hold afterwards is that no prepared
// copy is left and the output folder holds at most the one document.
class TemplateGeneration {
public:
    explicit TemplateGeneration(const ScratchFolder& scratch);

    // Where the target writes the template before each run.
    const QString& templatePath() const { return templatePath_; }

    void run() const;

private:
    QString templatePath_;
    QString picturePath_;
    QString outputFolder_;
    QString temporaryFolder_;
};
