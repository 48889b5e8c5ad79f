// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/list/nearbythumbnails.h"

#include "app/window/guarded.h"

#include <utility>

// Keeps one job per path for the selected entry and its neighbours and makes their thumbnails on a
// pool of two threads. A selection first drops the jobs no longer near, then settles the selected
// path, then queues one neighbour. A worker claims its task, turns an exception into a stored
// failure and posts the result to this object's thread, where made() keeps it, queues the next
// neighbour and shows it if awaited. Workers leave the job table alone and share only the task's
// atomics with that thread.
MadeThumbnail makeThumbnail(const ThumbnailMaker& make, const QString& path)
{
    // Stamped before it is made: a file that changes meanwhile is made again next time.
    const std::optional<platform::FileStamp> stamp = platform::fileStamp(path);
    try {
        return {path, make(path), nullptr, stamp};
    } catch (...) {
        return {path, QImage(), std::current_exception(), stamp};
    }
}

NearbyThumbnails::NearbyThumbnails(ThumbnailMaker make, Show show)
    : make_(std::move(make))
    , show_(std::move(show))
{
    // Two: the selected entry's, beside either a nearby one or one left behind that finishes.
    pool_.setMaxThreadCount(2);
}

NearbyThumbnails::~NearbyThumbnails()
{
    // Tasks still queued become unwanted and return without making anything, so the pool's
    // destructor waits only for those already begun.
    clear();
}

std::optional<MadeThumbnail> NearbyThumbnails::select(const QString& path,
                                                      const QStringList& nearby)
{
    moveTo(path, nearby);
    std::optional<MadeThumbnail> shown;
    const auto found = jobs_.find(path);
    if (found != jobs_.end() && found->made) {
        // A file changed since is made again, as it would be had nothing been kept.
        if (found->made->stamp && found->made->stamp == platform::fileStamp(path))
            shown = found->made;
        else
            forget(path);
    }
    if (!shown) {
        awaited_ = path;
        const auto inWork = jobs_.constFind(path);
        if (inWork == jobs_.cend()) {
            const auto task = std::make_shared<Task>();
            jobs_.insert(path, {task, std::nullopt});
            start(path, task, Priority::Selected);
        } else if (!inWork->task->claimed) {
            // Queued behind others at the lowest priority: asked for again ahead of them.
            start(path, inWork->task, Priority::Selected);
        }
    }
    startNextAhead();
    return shown;
}

void NearbyThumbnails::selectMade(const MadeThumbnail& made, const QStringList& nearby)
{
    moveTo(made.path, nearby);
    // A worker still busy with an older job for this path then finds another task in its place,
    // and made() drops its late result.
    forget(made.path);
    const auto task = std::make_shared<Task>();
    task->claimed = true;
    jobs_.insert(made.path, {task, made});
    startNextAhead();
}

void NearbyThumbnails::clear()
{
    awaited_.clear();
    nearby_.clear();
    keepOnly({});
}

void NearbyThumbnails::moveTo(const QString& path, const QStringList& nearby)
{
    awaited_.clear();
    // The selected path is added to the list because `nearby` need not hold it, and its job may
    // already be in work.
    keepOnly(nearby + QStringList{path});
    nearby_ = nearby;
}

void NearbyThumbnails::keepOnly(const QStringList& paths)
{
    // keys() gives a separate list, so forget() can erase from jobs_ during the loop.
    for (const QString& path : jobs_.keys())
        if (!paths.contains(path))
            forget(path);
}

void NearbyThumbnails::forget(const QString& path)
{
    const auto found = jobs_.constFind(path);
    if (found == jobs_.cend())
        return;
    found->task->wanted = false;
    jobs_.erase(found);
    // Frees the place for the next neighbour even if the forgotten one is still being made.
    if (aheadInWork_ == path)
        aheadInWork_.clear();
}

void NearbyThumbnails::start(const QString& path, const std::shared_ptr<Task>& task,
                             Priority priority)
{
    pool_.start(
        [this, make = make_, path, task] {
            // One task can be queued twice, first as a neighbour and again once selected. The
            // exchange lets the first runner through, and the other returns.
            if (!task->wanted || task->claimed.exchange(true))
                return;
            MadeThumbnail thumbnail = makeThumbnail(make, path);
            QMetaObject::invokeMethod(
                this,
                [this, task, thumbnail = std::move(thumbnail)]() mutable {
                    runGuarded([&] { made(task, std::move(thumbnail)); });
                },
                Qt::QueuedConnection);
        },
        priority == Priority::Selected ? 1 : 0);
}

void NearbyThumbnails::startNextAhead()
{
    if (!aheadInWork_.isEmpty())
        return;
    // With b, c and d nearby and b already in jobs_, c is started; d follows when made() receives
    // c.
    for (const QString& path : std::as_const(nearby_)) {
        if (jobs_.contains(path))
            continue;
        const auto task = std::make_shared<Task>();
        jobs_.insert(path, {task, std::nullopt});
        aheadInWork_ = path;
        start(path, task, Priority::Ahead);
        return;
    }
}

void NearbyThumbnails::made(const std::shared_ptr<Task>& task, MadeThumbnail made)
{
    const QString path = made.path;
    const auto found = jobs_.find(path);
    // Forgotten, or asked for anew since: not this task's to keep.
    if (found == jobs_.end() || found->task != task)
        return;
    found->made = made;
    // Both this and the next condition hold when the user steps onto a neighbour in work. Starting
    // another may insert into jobs_, so `found` is not used after it.
    if (aheadInWork_ == path) {
        aheadInWork_.clear();
        startNextAhead();
    }
    if (awaited_ == path) {
        // Cleared first, so that awaiting() is already false while show_ runs.
        awaited_.clear();
        show_(made);
    }
}
