// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/generationoptions.h"
#include "generation/documentassembly.h"
#include "page/pageplan.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <optional>

class Dialogs;

// The PDF beside the Word document: the pages that ワード生成 writes, planned before anything is
// written, for the page preview and for the PDF writer (pdfoutput.h).

// The plan of the document that generateDocument would write: the template opened and its page
// set up, each picture's time read; nothing is written. Empty, after the box a template that
// cannot be opened gets, when there is none. Throws as the generation does for an empty list,
// rows or columns it cannot lay out, and ImageFailure for a picture whose time or caption cannot
// be made.
std::optional<PagePlan> planGeneration(const GenerationOptions& options, const QStringList& paths,
                                       Dialogs& dialogs);

// Writes the PDF of `plan` at `path`, the pictures of `paths` prepared on `threads` workers as for
// the Word document. Returns false when `progress` stopped it: nothing is written then. Throws
// ImageFailure naming a picture that cannot be prepared, and MosaroError when the file cannot be
// written.
bool writePlanPdf(const PagePlan& plan, const GenerationOptions& options, const QStringList& paths,
                  const QString& path, GenerationProgress* progress = nullptr,
                  int threads = QThread::idealThreadCount());

// The PDF of what generateDocument writes, saved as the document is: named by the name pattern
// with ".pdf", in the output folder or on the desktop, a name clash settled by the clash policy
// (asked through `dialogs`), and success told there.
GenerationOutcome generatePdf(const GenerationOptions& options, const QStringList& paths,
                              Dialogs& dialogs, GenerationProgress* progress = nullptr,
                              int threads = QThread::idealThreadCount());
