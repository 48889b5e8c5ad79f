// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/projectfile.h"

#include <QLockFile>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The work in progress of one window, kept so that a crash, a killed process or a power cut
// does not lose it. A recovery file is a project file (projectfile.h) with two members more:
//
//     "projectFile": "/home/user/report/site.mosaro",   the project the work belongs to, or ""
//     "unsaved": true,                                  whether it differed from that project
//
// Each running window keeps its own file, recovery-N.mosaro, in the folder the program is given
// (the user's data folder), next to recovery-N.lock, which the window holds while it runs.
struct RecoveredWork {
    Project project;
    // The project's file, absolute; empty when the work had none.
    QString projectFile;
    bool unsaved = true;

    bool operator==(const RecoveredWork&) const = default;
};

// The recovery file's text for `work`, its photos kept against `folder`, the recovery folder.
QByteArray recoveryBytes(const RecoveredWork& work, const QString& folder);

// The work kept at `path`. Throws MosaroError naming the file as readProject() does when the file
// is damaged, not a recovery file or of a newer version.
RecoveredWork readRecovery(const QString& path);

// One window's place in the recovery folder: the number N whose lock it holds while it runs.
// A recovery file whose lock nobody holds was left by a window that did not end cleanly; a
// window takes such a place first, so that the work left there is offered once, to one window,
// and never a running window's work.
class RecoverySlot {
public:
    // Claims a place in `folder`, creating the folder when needed; claims none (file() empty)
    // when the folder is empty or cannot be written, which is logged.
    explicit RecoverySlot(const QString& folder);

    // The recovery file of this place; empty when none was claimed.
    const QString& file() const { return file_; }
    // Whether a window that did not end cleanly left its work in file().
    bool holdsLeftWork() const { return leftWork_; }

private:
    QString file_;
    bool leftWork_ = false;
    std::unique_ptr<QLockFile> lock_;
};

// Puts a recovery file that cannot be read aside, under a name of its own beside it, so that it
// is neither offered again nor lost. Returns the new name, or the empty text when it could not be
// moved (it is then removed).
QString setAsideRecovery(const QString& path);

// Writes recovery files on a thread of its own, so that the window never waits for a long list.
// Only the latest work waiting is written: a newer one replaces one not yet begun. Each file is
// written whole or not at all (QSaveFile): a write that fails, the disk full, leaves the previous
// file as it was. The first failure after a success is logged; those that follow it are not.
class RecoveryWriter {
public:
    explicit RecoveryWriter(QString path);
    // Finishes the write under way; one still waiting is dropped, as a crash would drop it.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // Writes `work` soon, in place of any waiting.
    void write(RecoveredWork work);
    // Drops the work waiting, waits for the write under way and removes the file.
    void remove();
    // How many writes have ended, each successful or not.
    int writesEnded() const;

private:
    void run();

    const QString path_;
    const QString folder_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<RecoveredWork> waiting_;
    bool writing_ = false;
    bool stopping_ = false;
    bool failing_ = false;
    int writesEnded_ = 0;
    std::thread thread_;
};
