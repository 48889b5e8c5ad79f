// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/listchanges.h"

#include "imagelist/imagelistmodel.h"

#include <algorithm>

namespace {

// Values typed are merged by this id; the typing of each selection is told apart by its own
// number.
constexpr int VALUE_TYPING_ID = 1;

// Pairs each row with its earlier text in the form setPaths takes, for PathsRelinked::takeBack.
std::vector<std::pair<int, QString>> textsBefore(const std::vector<TextChange>& changes)
{
    std::vector<std::pair<int, QString>> texts;
    texts.reserve(changes.size());
    for (const TextChange& change : changes)
        texts.emplace_back(change.row, change.before);
    return texts;
}

std::vector<std::pair<int, QString>> textsAfter(const std::vector<TextChange>& changes)
{
    std::vector<std::pair<int, QString>> texts;
    texts.reserve(changes.size());
    for (const TextChange& change : changes)
        texts.emplace_back(change.row, change.after);
    return texts;
}

} // namespace

// The model is held by reference, so it must outlive the command.
ListChange::ListChange(ImageListModel& model, Step step, Selected selected)
    : model_(model)
    , selected_(std::move(selected))
    , step_(std::move(step))
{
}

void ListChange::redo()
{
    // Pushed once the list has made the change.
    if (made_) {
        // QUndoStack::push calls redo at once. While made_ is set that call only clears it, since
        // running makeAgain then would, for one, append the added entries a second time.
        made_ = false;
        return;
    }
    // The change is handed to step_ as a callable together with the selection that belongs after
    // it, so step_ governs when the model changes.
    step_([this] { makeAgain(); }, selected_.after);
}

void ListChange::undo()
{
    step_([this] { takeBack(); }, selected_.before);
}

EntriesAdded::EntriesAdded(ImageListModel& model, Step step, Selected selected, ListEntries added)
    : ListChange(model, std::move(step), std::move(selected))
    , added_(std::move(added))
{
}

void EntriesAdded::makeAgain()
{
    model_.append(added_);
}

void EntriesAdded::takeBack()
{
    // Commands are undone in reverse order, so the added entries are the last ones again by now.
    // With 10 entries of which 3 were added, the list is cut to 7.
    model_.truncate(int(model_.entries().size() - added_.size()));
}

// Both lists are kept whole, because neither can be worked out from the other.
ListReplaced::ListReplaced(ImageListModel& model, Step step, Selected selected, ListEntries before,
                           ListEntries after)
    : ListChange(model, std::move(step), std::move(selected))
    , before_(std::move(before))
    , after_(std::move(after))
{
}

void ListReplaced::makeAgain()
{
    model_.replace(after_);
}

void ListReplaced::takeBack()
{
    model_.replace(before_);
}

EntriesRemoved::EntriesRemoved(ImageListModel& model, Step step, Selected selected, QList<int> rows,
                               ListEntries removed)
    : ListChange(model, std::move(step), std::move(selected))
    , rows_(std::move(rows))
    , removed_(std::move(removed))
{
}

// Walks the list and rows_ together, so rows_ must be ascending and free of duplicates. Removing
// rows 1 and 3 from a, b, c, d keeps a, c and makes rowOf 0, -1, 1, -1: an index on a removed
// entry points nowhere afterwards.
void EntriesRemoved::makeAgain()
{
    const ListEntries& entries = model_.entries();
    ListEntries kept;
    kept.reserve(entries.size() - rows_.size());
    std::vector<int> rowOf(std::size_t(entries.size()), -1);
    qsizetype next = 0;
    for (int row = 0; row < entries.size(); ++row) {
        if (next < rows_.size() && rows_.at(next) == row) {
            ++next;
            continue;
        }
        rowOf[std::size_t(row)] = int(kept.size());
        kept.append(entries.at(row));
    }
    // entries refers to the model's own list, so the new list is built apart and handed over only
    // when it is complete.
    model_.rearrange(std::move(kept), rowOf);
}

// rows_ holds the places in the full list, so a removed entry goes back as soon as the rebuilt
// list has grown to its row. From a, c with b and d removed at 1 and 3: a, then b at 1, then c,
// and d after the loop.
void EntriesRemoved::takeBack()
{
    const ListEntries& kept = model_.entries();
    ListEntries entries;
    entries.reserve(kept.size() + removed_.size());
    std::vector<int> rowOf(std::size_t(kept.size()));
    qsizetype next = 0;
    for (int row = 0; row < kept.size(); ++row) {
        // A loop and not a single test, because neighbouring rows may have been removed: rows 1
        // and 2 both go in before the next kept entry.
        while (next < rows_.size() && rows_.at(next) == entries.size())
            entries.append(removed_.at(next++));
        rowOf[std::size_t(row)] = int(entries.size());
        entries.append(kept.at(row));
    }
    // Entries removed from the end of the list have no kept entry after them to trigger their
    // return.
    while (next < rows_.size())
        entries.append(removed_.at(next++));
    model_.rearrange(std::move(entries), rowOf);
}

EntriesMoved::EntriesMoved(ImageListModel& model, Step step, Selected selected,
                           std::vector<int> order)
    : ListChange(model, std::move(step), std::move(selected))
    , order_(std::move(order))
{
}

// order_[row] is the old row of the entry that comes to row, so it must name each row of the list
// exactly once. An order of 2, 0, 1 turns a, b, c into c, a, b. rowOf is the inverse, here 1, 2,
// 0, since it is looked up by old row.
void EntriesMoved::makeAgain()
{
    const ListEntries& before = model_.entries();
    ListEntries after;
    after.reserve(before.size());
    std::vector<int> rowOf(order_.size());
    for (std::size_t row = 0; row < order_.size(); ++row) {
        after.append(before.at(order_[row]));
        rowOf[std::size_t(order_[row])] = int(row);
    }
    model_.rearrange(std::move(after), rowOf);
}

void EntriesMoved::takeBack()
{
    const ListEntries& after = model_.entries();
    // Created at full size because the entries are put back by old row, not in sequence.
    ListEntries before(after.size());
    std::vector<int> rowOf(order_.size());
    for (std::size_t row = 0; row < order_.size(); ++row) {
        before[order_[row]] = after.at(qsizetype(row));
        // On the way back the current rows are the moved ones, so order_ itself says where each
        // one goes.
        rowOf[row] = order_[row];
    }
    model_.rearrange(std::move(before), rowOf);
}

ValuesChanged::ValuesChanged(ImageListModel& model, Step step, Selected selected,
                             std::vector<ValueChange> changes,
                             std::vector<std::pair<int, QString>> addressed, int typing)
    : ListChange(model, std::move(step), std::move(selected))
    , changes_(std::move(changes))
    , addressed_(std::move(addressed))
    , typing_(typing)
{
}

int ValuesChanged::id() const
{
    // QUndoStack does not try to merge a command whose id is -1, so a change with typing 0 stays a
    // step of its own.
    return typing_ == 0 ? -1 : VALUE_TYPING_ID;
}

// Only the typing into the same fields of the same rows merges. A value that the later keystroke
// changes first keeps the value it had before this step, which is the one it had before both;
// a step that ends where it began is dropped from the stack.
bool ValuesChanged::mergeWith(const QUndoCommand* other)
{
    // QUndoStack offers only commands with the same id, so the cast holds as long as no other
    // class on the stack returns VALUE_TYPING_ID.
    const auto* typed = static_cast<const ValuesChanged*>(other);
    // addressed_ is compared rather than changes_, since two keystrokes into the same place need
    // not change the same values.
    if (typed->typing_ != typing_ || typed->addressed_ != addressed_)
        return false;
    for (const ValueChange& later : typed->changes_) {
        const auto same = std::find_if(changes_.begin(), changes_.end(), [&](const ValueChange& c) {
            return c.row == later.row && c.field == later.field;
        });
        // If "a" was typed over "x" and "ab" follows, the kept change goes from "x" to "ab".
        if (same == changes_.end())
            changes_.push_back(later);
        else
            same->after = later.after;
    }
    // The selection before stays that of the first keystroke, so one undo goes back past all
    // merged ones.
    selected_.after = typed->selected_.after;
    setObsolete(std::all_of(changes_.cbegin(), changes_.cend(),
                            [](const ValueChange& c) { return c.before == c.after; }));
    return true;
}

void ValuesChanged::makeAgain()
{
    std::vector<EntryValue> values;
    values.reserve(changes_.size());
    for (const ValueChange& change : changes_)
        values.push_back({change.row, change.field, change.after});
    // Handing over all values in one call gives views a single dataChanged.
    model_.setValues(values);
}

void ValuesChanged::takeBack()
{
    std::vector<EntryValue> values;
    values.reserve(changes_.size());
    for (const ValueChange& change : changes_)
        values.push_back({change.row, change.field, change.before});
    model_.setValues(values);
}

EntriesTurned::EntriesTurned(ImageListModel& model, Step step, Selected selected, QList<int> rows,
                             int quarterTurns)
    : ListChange(model, std::move(step), std::move(selected))
    , rows_(std::move(rows))
    , quarterTurns_(quarterTurns)
{
}

void EntriesTurned::makeAgain()
{
    model_.turn(rows_, quarterTurns_);
}

void EntriesTurned::takeBack()
{
    // No earlier turns need to be stored, because turn keeps them within 0 to 3 and the opposite
    // turn restores them: 3 turned by 2 is 1, and 1 turned by -2 is 3 again.
    model_.turn(rows_, -quarterTurns_);
}

PathsRelinked::PathsRelinked(ImageListModel& model, Step step, Selected selected,
                             std::vector<TextChange> changes)
    : ListChange(model, std::move(step), std::move(selected))
    , changes_(std::move(changes))
{
}

void PathsRelinked::makeAgain()
{
    model_.setPaths(textsAfter(changes_));
}

void PathsRelinked::takeBack()
{
    // The rows stored with the changes still fit, because every later move or removal on the stack
    // has been undone before this runs.
    model_.setPaths(textsBefore(changes_));
}
