// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imagelist/imagelistmodel.h"

#include <QList>

#include <cstddef>
#include <deque>

// One change of the list as the user made it: what the list held and which rows were selected
// before it and after it. Undoing shows the rows selected before (what was deleted or moved is
// selected again), redoing those selected after.
struct ListStep {
    ListEntries before;
    ListEntries after;
    QList<int> selectedBefore;
    QList<int> selectedAfter;
    // Steps recorded one after another with the same key other than 0 (the keys typed into one
    // remark) become one step.
    int mergeKey = 0;
};

// The steps that can be undone and redone, the oldest forgotten beyond `limit`. A step keeps the
// lists whole; they share their text with the list and the neighbouring steps until changed.
class ListHistory {
public:
    explicit ListHistory(std::size_t limit);

    // Records a step done just now; the steps that could be redone are gone.
    void record(ListStep step);
    // The step to undo (to redo), now counted as undone (redone); null when there is none.
    const ListStep* undo();
    const ListStep* redo();
    // Forgets every step.
    void clear();

private:
    std::size_t limit_;
    std::deque<ListStep> steps_;
    std::size_t done_ = 0;
    // Whether the last step done may take in the next: only while nothing was undone meanwhile.
    bool mergeable_ = false;
};
