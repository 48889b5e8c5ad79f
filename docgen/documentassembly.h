#pragma once

#include "core/generationoptions.h"
#include "docgen/pageplan.h"
#include "settings/settings.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <cstdint>

class Dialogs;

// Everything one generation reads, taken on the GUI thread before it starts, so that the
// generation itself touches no control and no setting.
struct GenerationRequest {
    Settings settings;     // the current values
    QString datetime_type; // the text of the time-type control
    QString auto_rotation; // the text of the auto-rotation check box
    QStringList paths;     // the image list, in order
    QString programFolder; // where the template is looked for, and above it
    QString outputFolder;  // where the document is saved; empty for the desktop folder
};

struct GenerationOutcome {
    enum class Status { Saved, TemplateNotFound, Cancelled };
    Status status;
    QString path;   // the document written, when saved
    QString reason; // why the template could not be opened, when it was not found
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
    // Asked once the document is written, just before it takes its name; answering false stops
    // the generation there, and nothing is left behind.
    virtual bool saving() { return true; }
};

// The template: "template.docx" in `programFolder`, its parent or its grandparent; the last of
// them when none exists.
QString templatePath(const QString& programFolder);

// Builds the document from the template and saves it in the output folder, asking through
// `dialogs` when the name is taken and telling of success or a missing template there.
// Throws MosaroError for an empty list and a failed save; every other failure propagates, the
// first failing image in list order being the one reported. `current_filename` names the image
// that was being placed: the failing image when its preparation failed, the one before it when
// its time could not be read. The pictures are prepared on `threads` worker threads while this
// thread assembles the document; one thread prepares each picture in turn, without workers, and
// gives the very same document. `progress` is told on this thread.
GenerationOutcome generateDocument(const GenerationRequest& request, Dialogs& dialogs,
                                   QString& current_filename,
                                   GenerationProgress* progress = nullptr,
                                   int threads = QThread::idealThreadCount());
