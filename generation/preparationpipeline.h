// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/orderedworkers.h"
#include "photo/imagepreparation.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <vector>

// What preparing a picture needs besides its path, fixed before any worker starts.
struct PreparationRules {
    double contents_width = 0; // the room a picture has in its cell
    double contents_height = 0;
    bool quarterTurns = false; // turn a picture whose shape runs across its room
};

// One listed image's prepared copy, or the failure that making it raised instead.
struct PreparedEntry {
    std::optional<PreparedImage> copy;
    std::exception_ptr failure;
};

// Prepares the listed images' pictures on worker threads while its owner takes them one by one
// in list order, each turned by the user's quarter turns clockwise given for it (one per path, or
// none for every path). At most `threads` + 2 images are ahead of the one taken last, whether in
// work or done, so memory and temporary files stay bounded whatever the length of the list. With
// one thread nothing runs in the background: each picture is prepared on the caller's thread when
// it is taken.
//
// Destroying the pipeline lets the pictures in work finish, stops the workers and deletes every
// copy that was not taken; the owner may go at any point, a failure or a cancel included.
class PreparationPipeline {
public:
    PreparationPipeline(QStringList paths, std::vector<int> clockwiseTurns, PreparationRules rules,
                        int threads);

    // The next picture in list order, waiting while it is still being prepared; throws what
    // preparing it threw. Throws std::logic_error once every picture has been taken.
    PreparedImage next();

private:
    const QStringList paths_;
    const std::vector<int> clockwiseTurns_;
    const PreparationRules rules_;
    OrderedWorkers<PreparedEntry, PreparationBuffers> workers_;
};

// The prepared copy of the image at `path`, turned by `clockwiseTurns` quarter turns before the
// rules turn it, made in `buffers`, or the failure that making it raised.
PreparedEntry prepareEntry(const QString& path, int clockwiseTurns, const PreparationRules& rules,
                           PreparationBuffers& buffers);
