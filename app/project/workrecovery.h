// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/recoveryfile.h"

#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class Dialogs;
class ProjectCommands;

// The window's recovery file: the work in progress written a moment after each change, off the
// window's thread, removed when the window ends cleanly, and offered back at the next start when
// it did not. Without a recovery folder that can be written the window works on without it.
class WorkRecovery {
public:
    // A change is written at most this long after it is made.
    static constexpr int delayMilliseconds = 1000;

    WorkRecovery(ProjectCommands& project, Dialogs& dialogs, const QString& folder);

    // The work a run that did not end cleanly left in this window's place, when the user asks to
    // have it back; the file is removed when the user declines, and set aside with a log line,
    // unasked, when it cannot be read.
    std::optional<RecoveredWork> takeLeftWork();
    // Called at every change of the work: it is written soon.
    void changed();
    // The clean end of the window: nothing waiting is written and the file goes.
    void discard();

    // The recovery file; empty when the window keeps none.
    const QString& file() const { return slot_.file(); }

private:
    void write();

    ProjectCommands& project_;
    Dialogs& dialogs_;
    RecoverySlot slot_;
    std::unique_ptr<RecoveryWriter> writer_;
    QTimer timer_;
    bool ended_ = false;
};
