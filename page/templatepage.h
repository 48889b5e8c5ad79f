// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/generationoptions.h"
#include "page/pageplan.h"
#include "docx/document.h"

#include <QString>

#include <optional>

class Dialogs;

// The first step of a generation: the template, opened, with its page set up as asked.

struct TemplateOpening {
    std::optional<docx::Document> document; // empty when it cannot be opened
    QString reason;                         // why not: missing, no package, no main part
};

// The template document at `path`. When it cannot be opened, the user is told that
// "template.docx" is missing, whatever the cause, and the log says which it was.
TemplateOpening openTemplate(const QString& path, Dialogs& dialogs);

// Reads the template's font (its first paragraph's, else the style "Normal"'s, in whole
// millimetres), empties the body and sets the page to the chosen paper and orientation, and
// returns the page as the document now states it. Throws when the template states no font size
// or a page measure it cannot hold.
PageFrame setUpPage(docx::Document& document, const GenerationOptions& options);
