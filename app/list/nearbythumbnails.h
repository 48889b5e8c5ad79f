// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/platform.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// How the preview's 50 x 50 thumbnail is made from a listed photo. Called on worker threads,
// several at once.
using ThumbnailMaker = std::function<QImage(const QString& path)>;

// A thumbnail made ahead of the refresh that shows it, or why it could not be made.
struct MadeThumbnail {
    QString path;
    QImage thumbnail;
    std::exception_ptr failure;
    std::optional<platform::FileStamp> stamp; // of the file as it was made, when it was there
};

// The thumbnail of `path` made with `make`, its failure kept rather than thrown.
MadeThumbnail makeThumbnail(const ThumbnailMaker& make, const QString& path);

// The thumbnails of the selected entry and of the entries near it, made on worker threads.
// The selected entry's comes first; the nearby ones are made one at a time behind it, nearest
// first, at the lowest priority, so that ↓ or ↑ finds its thumbnail made and one thread stays
// free for the entry a person jumps to. Thumbnails of entries that are no longer near are
// forgotten, and those not begun are never made. A kept thumbnail is used only while its file's
// size and modification time stay those it had when it was made.
class NearbyThumbnails : public QObject {
public:
    // Shows the awaited thumbnail once it is made, on the window's thread.
    using Show = std::function<void(const MadeThumbnail& made)>;

    NearbyThumbnails(ThumbnailMaker make, Show show);
    ~NearbyThumbnails() override;

    // `path` is selected and `nearby` are the entries around it, nearest first. Gives its
    // thumbnail when it is made already; else it is awaited and goes to Show when made.
    std::optional<MadeThumbnail> select(const QString& path, const QStringList& nearby);
    // The same for a selected entry whose thumbnail `made` was made elsewhere and is shown.
    void selectMade(const MadeThumbnail& made, const QStringList& nearby);
    // Nothing is selected: nothing is awaited or made ahead.
    void clear();

    // Whether the selected entry's thumbnail is still being made.
    bool awaiting() const { return !awaited_.isEmpty(); }
    // Whether a nearby entry's thumbnail is being made; they are made one after another until
    // every nearby one is.
    bool makingAhead() const { return !aheadInWork_.isEmpty(); }

private:
    // Shared by the window's thread and the workers that may make one thumbnail: the first
    // worker to claim it makes it, and none once it is no longer wanted.
    struct Task {
        std::atomic_bool wanted{true};
        std::atomic_bool claimed{false};
    };
    struct Job {
        std::shared_ptr<Task> task;
        std::optional<MadeThumbnail> made;
    };
    enum class Priority { Ahead, Selected };

    void moveTo(const QString& path, const QStringList& nearby);
    void keepOnly(const QStringList& paths);
    void forget(const QString& path);
    void start(const QString& path, const std::shared_ptr<Task>& task, Priority priority);
    void startNextAhead();
    void made(const std::shared_ptr<Task>& task, MadeThumbnail made);

    const ThumbnailMaker make_;
    const Show show_;
    QHash<QString, Job> jobs_;
    QStringList nearby_;  // nearest first
    QString awaited_;     // the selected entry's path while its thumbnail is being made
    QString aheadInWork_; // the nearby entry being made, one at a time
    QThreadPool pool_;    // last: its tasks finish before anything they report to goes
};
