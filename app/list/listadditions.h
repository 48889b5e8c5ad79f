// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/preview/previewrefresh.h"

#include "imagelist/listaddition.h"

#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>

class GenerationState;
class ListCommands;

// An addition worked out before the list changes: what inserting its paths one by one does, and
// the thumbnail of the entry it leaves selected, which its one refresh shows.
struct PreparedAddition {
    ListAddition addition;
    std::optional<MadeThumbnail> thumbnail;
};

// Works out the addition of `paths`, reading the list files among them, and makes the thumbnail
// with `makeAhead`. Touches no list, so it runs on any thread.
PreparedAddition prepareAddition(const QStringList& paths,
                                 const std::function<MadeThumbnail(const QString&)>& makeAhead);

// The additions of paths to the list, from the command line, drops and pastes, one after another
// in the order they were asked for. Each is worked out on a worker thread, list files read and
// the preview's thumbnail made there, and then made one change of the list on the window's
// thread, with its boxes in their order: the window repaints and answers meanwhile. While a
// generation runs, an addition worked out waits for its end to change the list. A command that
// works on the list first has every addition asked for before it carried out (finishAll), so
// that it sees them as it would have seen them had each been made at once.
class ListAdditions : public QObject {
public:
    // What follows an addition on the window's thread: `failure` is what its refresh threw, which
    // goes to whoever asked for the addition (inserting path by path, the same failure ends the
    // adding there), or empty.
    using Finished = std::function<void(std::exception_ptr failure)>;

    // Paths dropped on the window may name folders or files gone since: only the files among
    // them are added, which the worker finds out, since that is a look at the disk for each.
    enum class Paths { Given, Dropped };

    ListAdditions(ListCommands& list, PreviewRefresh& refresh, const GenerationState& generation);
    ~ListAdditions() override;

    // Adds `paths` once the additions asked for before are in the list. An addition of no paths
    // changes nothing and finishes at once, as does a drop in which none is a file once worked
    // out.
    void add(QStringList paths, Finished finished, Paths kind = Paths::Given);

    // Carries out every addition asked for, waiting for the one in work and working out the
    // others on this thread.
    void finishAll();

    // Whether an addition is waiting or in work.
    bool busy() const { return inWork_.has_value() || !waiting_.empty(); }

private:
    struct Request {
        QStringList paths;
        Finished finished;
        Paths kind;
    };
    // What the worker made of the addition in work.
    struct Outcome {
        std::optional<PreparedAddition> addition;
        std::exception_ptr failure;
    };

    void startNext();
    // The worker's outcome, carried out unless a generation runs; nothing once carried out.
    void outcomeReady();
    std::optional<Outcome> takeOutcome();
    void carryOut(Outcome outcome);
    void finish(std::exception_ptr failure);

    ListCommands& list_;
    PreviewRefresh& refresh_;
    const GenerationState& generation_;
    std::deque<Request> waiting_;
    std::optional<Request> inWork_;
    std::mutex outcomeMutex_;
    std::optional<Outcome> outcome_; // of the addition in work, once worked out
    QThreadPool pool_;               // last: its task finishes before anything it reports to goes
};
