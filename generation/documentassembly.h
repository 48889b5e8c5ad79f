// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/generationoptions.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <utility>

class Dialogs;

struct GenerationOutcome {
    enum class Status { Saved, TemplateNotFound, Cancelled };
    Status status;
    QString path;   // the document written, when saved
    QString reason; // why the template could not be opened, when it was not found
    // When the saved document is too large for older Word versions: what the user is told about
    // it, shown in a box after the success box.
    QString sizeWarning;

    static GenerationOutcome saved(QString path, QString sizeWarning = {})
    {
        return {Status::Saved, std::move(path), {}, std::move(sizeWarning)};
    }
    static GenerationOutcome templateNotFound(QString reason)
    {
        return {Status::TemplateNotFound, {}, std::move(reason), {}};
    }
    static GenerationOutcome cancelled() { return {Status::Cancelled, {}, {}, {}}; }
};

// Told of each image before it is placed; answering false stops the generation, which then
// writes nothing, like a cancelled name clash.
class GenerationProgress {
public:
    virtual ~GenerationProgress() = default;
    virtual bool placing(qsizetype index, qsizetype total, const QString& path) = 0;
    // Asked once the document is written, just before it takes its name; answering false stops
    // the generation there, and nothing is left behind.
    virtual bool saving() { return true; }
};

// Builds the document of the listed images from the options' template and saves it, asking
// through `dialogs` when the name is taken (as the clash policy says) and telling of success or
// of a template that cannot be opened there. The steps, each in a file of its own:
//
//   1. open the template and set its page up (templatepage.h), which gives the page frame;
//   2. lay the pages out (pageplan.h): the geometry, then, with the images' times, the plan;
//   3. prepare the pictures ahead on `threads` worker threads (preparationpipeline.h), in list
//      order, while this thread
//   4. writes the plan into the document, one picture at a time as it is ready (wordwriter.h);
//   5. choose the name, asking about a clash, and save (documentsaving.h).
//
// Throws MosaroError for an empty list and a failed save, and ImageFailure naming the image for
// a failure of one image (the first in list order): of its picture or caption, or of its time,
// which is read before the image is placed and so names the image placed before it. Every
// other failure propagates as it is. One thread prepares each picture in turn, without workers,
// and gives the very same document. `progress` is told on this thread.
GenerationOutcome generateDocument(const GenerationOptions& options, const QStringList& paths,
                                   Dialogs& dialogs, GenerationProgress* progress = nullptr,
                                   int threads = QThread::idealThreadCount());
