// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/list/listadditions.h"

#include "app/generation/generationstate.h"
#include "app/list/listcommands.h"
#include "app/window/guarded.h"

#include "imagelist/dropqueue.h"

#include <QTimer>

#include <utility>

namespace {

// How often an addition worked out during a generation looks whether the generation has ended.
constexpr int generationRecheck = 100; // milliseconds

} // namespace

// Adds paths to the list in the order asked, with the slow part off the GUI thread. add() queues a
// request, startNext() moves one at a time into inWork_, and a pool thread plans it with
// prepareAddition(), which also makes the last entry's thumbnail ahead when that entry is to be
// selected and refreshed. The result crosses over in outcome_, guarded by a mutex, and carryOut()
// changes the list back on the object's own thread, waiting while a generation runs. finish() then
// starts the next request and calls the follow-up.
PreparedAddition prepareAddition(const QStringList& paths,
                                 const std::function<MadeThumbnail(const QString&)>& makeAhead)
{
    PreparedAddition prepared{planAddition(paths), std::nullopt};
    const ListAddition& addition = prepared.addition;
    if (addition.refresh && addition.selection == ListAddition::Selection::LastEntry &&
        !addition.entries.isEmpty())
        prepared.thumbnail = makeAhead(addition.entries.constLast());
    return prepared;
}

ListAdditions::ListAdditions(ListCommands& list, PreviewRefresh& refresh,
                             const GenerationState& generation)
    : list_(list)
    , refresh_(refresh)
    , generation_(generation)
{
    pool_.setMaxThreadCount(1);
}

ListAdditions::~ListAdditions() = default;

void ListAdditions::add(QStringList paths, Finished finished, Paths kind)
{
    // Nothing to add: the follow-up runs at once, ahead of requests still waiting.
    if (paths.isEmpty()) {
        finished(nullptr);
        return;
    }
    waiting_.push_back({std::move(paths), std::move(finished), kind});
    startNext();
}

void ListAdditions::startNext()
{
    // Called after each add() and each finish(), so it must do nothing while a request is in work.
    if (inWork_ || waiting_.empty())
        return;
    inWork_ = std::move(waiting_.front());
    waiting_.pop_front();
    // The paths, the kind and the maker are captured as copies here, so the worker does not read
    // inWork_.
    pool_.start(
        [this, paths = inWork_->paths, kind = inWork_->kind, makeAhead = refresh_.aheadMaker()] {
            Outcome outcome;
            try {
                const QStringList added = kind == Paths::Dropped ? filesAmong(paths) : paths;
                // When no files are left among dropped paths, the outcome holds neither an
                // addition nor a failure, and the request finishes as a success without touching
                // the list.
                if (!added.isEmpty())
                    outcome.addition = prepareAddition(added, makeAhead);
            } catch (...) {
                outcome.failure = std::current_exception();
            }
            {
                const std::scoped_lock lock(outcomeMutex_);
                outcome_ = std::move(outcome);
            }
            // Queued, so outcomeReady() runs in this object's event loop and not on the pool
            // thread.
            QMetaObject::invokeMethod(
                this, [this] { outcomeReady(); }, Qt::QueuedConnection);
        });
}

void ListAdditions::finishAll()
{
    // finish() puts the next waiting request in work, so the loop goes on until the queue is empty
    // too.
    while (inWork_) {
        pool_.waitForDone();
        if (std::optional<Outcome> outcome = takeOutcome())
            carryOut(std::move(*outcome));
    }
}

void ListAdditions::outcomeReady()
{
    // The generation works on the list as it was when it began.
    if (generation_.running()) {
        QTimer::singleShot(generationRecheck, this, [this] { outcomeReady(); });
        return;
    }
    if (std::optional<Outcome> outcome = takeOutcome())
        carryOut(std::move(*outcome));
}

std::optional<ListAdditions::Outcome> ListAdditions::takeOutcome()
{
    const std::scoped_lock lock(outcomeMutex_);
    // Taking the outcome empties the slot, so it is carried out once: a queued outcomeReady() that
    // comes after finishAll() has taken it finds nothing.
    return std::exchange(outcome_, std::nullopt);
}

void ListAdditions::carryOut(Outcome outcome)
{
    if (outcome.addition) {
        try {
            list_.add(*outcome.addition);
        } catch (...) {
            // A failure to change the list reaches the follow-up the same way as one from the
            // worker.
            outcome.failure = std::current_exception();
        }
    }
    finish(outcome.failure);
}

// The next addition starts before this one's follow-up, which may show a box: additions asked
// for meanwhile go on behind it, as they would go on in the box's own event loop.
void ListAdditions::finish(std::exception_ptr failure)
{
    // Moved out first, because startNext() may fill inWork_ with the next request before the
    // follow-up is called.
    const Finished finished = std::move(inWork_->finished);
    inWork_.reset();
    startNext();
    runGuarded([&] { finished(failure); });
}
