// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/generationoptions.h"
#include "core/listentry.h"
#include "page/pageplan.h"

#include <QFlags>
#include <QString>
#include <QStringList>
#include <QThread>

#include <optional>
#include <utility>
#include <vector>

class Dialogs;

// The road from the listed images to the files made of them, in one pass for every output:
//
//   1. open the template and set its page up (templatepage.h), which gives the page frame;
//   2. lay the pages out (pageplan.h): the geometry, then, with the images' times read once, the
//      plan, and from the last image's time the files' name;
//   3. prepare each picture once, ahead on worker threads (preparationpipeline.h), in list order,
//      while this thread
//   4. hands each prepared picture to every writer asked for: the Word document (wordwriter.h),
//      the PDF (pdfoutput.h) and the Excel workbook (xlsxoutput.h);
//   5. name each file, asking about a clash, and save it (documentsaving.h): the Word document
//      first, then the PDF, then the workbook.

// A file a generation makes, and the set of them it is asked for.
enum class Output { Word = 0x1, Pdf = 0x2, Excel = 0x4 };
Q_DECLARE_FLAGS(Outputs, Output)
Q_DECLARE_OPERATORS_FOR_FLAGS(Outputs)

// The pages a generation writes, planned before anything is written, and the name they give the
// files.
struct GenerationPlan {
    PagePlan pages;
    // What the file-name pattern makes of the last image's time: each file's name without its
    // extension.
    QString baseName;
};

// What a front end asks a generation for.
struct GenerationRequest {
    GenerationRequest(GenerationOptions options, ListEntries entries,
                      Outputs outputs = Output::Word)
        : options(std::move(options))
        , entries(std::move(entries))
        , outputs(outputs)
    {
    }

    GenerationOptions options;
    // The listed images, in list order, each with what the user gave it. An empty remark prints
    // nothing; a turn is a count of quarter turns clockwise, on top of the image's own
    // orientation and before the turn that fits it to its cell.
    ListEntries entries;
    Outputs outputs = Output::Word;
    // Pages planned before (those the page preview shows): written as they are, without reading
    // the times again, nor the template without a Word document. Empty to plan them now.
    std::optional<GenerationPlan> plan;
    // The PDF's path when the user chose it in a save dialog: saved there, replacing a file of that
    // name, and titled by its name. Empty to name the PDF as the Word document is, with ".pdf".
    QString pdfPath;
    // The same for the Excel workbook, with ".xlsx".
    QString xlsxPath;
};

struct GenerationOutcome {
    enum class Status { Saved, TemplateNotFound, Cancelled };
    Status status = Status::Saved;
    // The Word document, once saved; it stays when its PDF is then cancelled.
    QString path;
    QString pdfPath;  // the PDF, once saved
    QString xlsxPath; // the workbook, once saved
    QString reason;   // why the template could not be opened, when it was not found
    // When the saved document is too large for older Word versions: what the user is told about
    // it, shown in a box after the success box.
    QString sizeWarning;
};

// Told of each image before it is placed; answering false stops the generation, which then
// writes nothing, like a cancelled name clash.
class GenerationProgress {
public:
    virtual ~GenerationProgress() = default;
    virtual bool placing(qsizetype index, qsizetype total, const QString& path) = 0;
    // Asked once a file is written, just before it takes its name; answering false stops the
    // generation there, and nothing of that file is left behind.
    virtual bool saving() { return true; }
    // Told of each file as soon as it has its name, the Word document first, with its
    // `sizeWarning` (see GenerationOutcome).
    virtual void saved(const QString& path, const QString& sizeWarning);
};

// The plan of the files that runGeneration would write for `entries` (as a GenerationRequest has
// them): the template opened and its page set up, each image's time read; nothing is written.
// Empty, after the box a template that cannot be opened gets, when there is none. Throws as the
// generation does for an empty list, rows or columns it cannot lay out, and ImageFailure for an
// image whose time or caption cannot be made.
std::optional<GenerationPlan> planGeneration(const GenerationOptions& options,
                                             const ListEntries& entries, Dialogs& dialogs);

// Makes the files `request` asks for, in the one pass above, asking through `dialogs` when a name
// is taken (as the clash policy says) and telling there of each file saved and of a template that
// cannot be opened.
//
// Throws MosaroError for an empty list and a failed save, and ImageFailure naming the image for a
// failure of one image (the first in list order): of its picture or caption, or of its time,
// which is read before the image is placed and so names the image placed before it. Every other
// failure propagates as it is. The first file asked for (in the order Word document, PDF,
// workbook) leads: a failure of another file's own stops that file alone and is thrown once the
// others are saved, which stay. One thread prepares each
// picture in turn, without workers, and gives the very same files. `progress` is told on this
// thread.
GenerationOutcome runGeneration(const GenerationRequest& request, Dialogs& dialogs,
                                GenerationProgress* progress = nullptr,
                                int threads = QThread::idealThreadCount());
