// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/document.h"
#include "page/planparts.h"
#include "writers/pagewriter.h"

#include <memory>

// The Word writer for the kind of page `plan` has: the ledger's (wordledgerwriter.h) or the
// grid's (wordwriter.h). `document` and `plan` must outlive it. Throws as they do.
std::unique_ptr<PageWriter> makeWordPageWriter(docx::Document& document, const PagePlan& plan);
