// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/listhistory.h"

#include <utility>

// Keeps the steps in one deque split at done_: those before it can be undone, those from it on
// redone. undo() and redo() only move that split and return a pointer into the deque, whose step a
// later record() or clear() may change or destroy.
ListHistory::ListHistory(std::size_t limit)
    : limit_(limit)
{
}

void ListHistory::record(ListStep step)
{
    const bool redoable = done_ < steps_.size();
    steps_.erase(steps_.begin() + std::ptrdiff_t(done_), steps_.end());
    // Going from "" to "a" and then from "a" to "ab" under one key leaves one step, "" to "ab";
    // done_ already equals the size here.
    if (!redoable && mergeable_ && step.mergeKey != 0 && !steps_.empty() &&
        steps_.back().mergeKey == step.mergeKey && steps_.back().after == step.before) {
        steps_.back().after = std::move(step.after);
        steps_.back().selectedAfter = std::move(step.selectedAfter);
        return;
    }
    steps_.push_back(std::move(step));
    if (steps_.size() > limit_)
        steps_.pop_front();
    done_ = steps_.size();
    mergeable_ = true;
}

const ListStep* ListHistory::undo()
{
    mergeable_ = false;
    if (done_ == 0)
        return nullptr;
    return &steps_[--done_];
}

const ListStep* ListHistory::redo()
{
    mergeable_ = false;
    if (done_ == steps_.size())
        return nullptr;
    return &steps_[done_++];
}

void ListHistory::clear()
{
    steps_.clear();
    done_ = 0;
    mergeable_ = false;
}
