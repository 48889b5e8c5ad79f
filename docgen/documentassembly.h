#pragma once

#include "settings/settings.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <cstdint>

class Dialogs;

struct PaperSize {
    const char* name;
    double width; // millimetres, portrait
    double height;
};

// Paper sizes: the A series of ISO 216 and the Japanese JIS B series.
inline constexpr PaperSize PAGE_SIZE_INFO[] = {
    {"A2", 420, 594}, {"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210},
    {"B2", 515, 728}, {"B3", 364, 515}, {"B4", 257, 364}, {"B5", 182, 257},
};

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
};

// Told of each image before it is placed; answering false stops the generation, which then
// writes nothing, like a cancelled name clash.
class GenerationProgress {
public:
    virtual ~GenerationProgress() = default;
    virtual bool placing(qsizetype index, qsizetype total, const QString& path) = 0;
};

// The page geometry of one generation, in millimetres; the whole numbers are truncated.
struct PageGeometry {
    std::int64_t lines = 0;
    std::int64_t columns = 0;
    double table_width = 0;
    double table_height = 0;
    std::int64_t cell_max_height = 0;
    std::int64_t contents_width = 0;
    std::int64_t contents_height = 0;
    std::int64_t char_limit = 0;
    std::int64_t page_cells = 0;
};

struct PageFrame {
    double width;
    double height;
    double x_margin; // left plus right
    double y_margin; // top plus bottom
};

// Works the geometry out; throws when rows or columns are no whole number or a division has
// nothing to divide by.
PageGeometry computeGeometry(const PageFrame& page, std::int64_t the_font_size,
                             const QString& gyousuu, const QString& retsusuu, bool pageTitles,
                             bool captions);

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
