// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/generationoptions.h"
#include "core/mosaroerror.h"
#include "docx/document.h"
#include "page/planparts.h"

#include <QString>

#include <optional>

// The first step of a generation: the template, opened, with its page set up as asked.

struct TemplateOpening {
    std::optional<docx::Document> document; // empty when it cannot be opened
    std::optional<MosaroError> failure;     // why not, when it cannot be opened
};

// The template document at `path`. When it cannot be opened, the failure tells the user that
// "template.docx" is missing, whatever the cause; its reason says which it was (missing, no
// package, no main part) and its file is `path`. The caller reports it: a generation that finds
// no template stops without a failure of its own.
TemplateOpening openTemplate(const QString& path);

// Reads the template's font (its first paragraph's, else the style "Normal"'s, in whole
// millimetres), empties the body and sets the page to the chosen paper and orientation, and
// returns the page as the document now states it. Throws when the template states no font size
// or a page measure it cannot hold.
PageFrame setUpPage(docx::Document& document, const GenerationOptions& options);
