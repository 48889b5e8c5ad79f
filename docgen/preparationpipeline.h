#pragma once

#include "docgen/imagepreparation.h"
#include "docgen/orderedworkers.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

// What preparing an image needs besides its path, read before any worker starts, so that no
// worker ever touches a control or a setting.
struct PreparationRules {
    QString datetime_type; // the text of the time-type control
    QString auto_rotation; // the text of the auto-rotation check box
    double contents_width = 0;
    double contents_height = 0;
};

// One listed image made ready for the document: its time and its prepared copy, each with the
// failure that making it raised instead. A copy is only made once the time has been read, as the
// document takes them in that order.
struct PreparedEntry {
    QDateTime time;
    std::exception_ptr timeFailure;
    std::optional<PreparedImage> copy;
    std::exception_ptr copyFailure;
};

// Prepares the listed images on worker threads while its owner takes them one by one in list
// order. At most `threads` + 2 images are ahead of the one taken last, whether in work or done,
// so memory and temporary files stay bounded whatever the length of the list. With one thread
// nothing runs in the background: each image is prepared on the caller's thread when it is taken.
//
// Destroying the pipeline lets the images in work finish, stops the workers and deletes every
// copy that was not taken; the owner may go at any point, a failure or a cancel included.
class PreparationPipeline {
public:
    PreparationPipeline(QStringList paths, PreparationRules rules, int threads);

    // The next image in list order, waiting while it is still being prepared. Throws
    // std::logic_error once every image has been taken.
    PreparedEntry next();

private:
    const QStringList paths_;
    const PreparationRules rules_;
    OrderedWorkers<PreparedEntry, PreparationBuffers> workers_;
};

// The time of the image at `path` and its prepared copy, made in `buffers`, or the failures that
// making them raised.
PreparedEntry prepareEntry(const QString& path, const PreparationRules& rules,
                           PreparationBuffers& buffers);
