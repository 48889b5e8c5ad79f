// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist.h"

#include "core/dialogs.h"
#include "core/failurereport.h"
#include "core/ledgerfields.h"
#include "core/paths.h"
#include "core/usermessages.h"
#include "imagelist/listaddition.h"
#include "imagelist/listchanges.h"

#include <QFileInfo>
#include <QItemSelection>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>

// Keeps an ordered list of photo entries, its selection and its undo steps in agreement. The
// editing methods share one path: read the selected rows while they still describe the old list,
// work out the result, change the model in a single call, then push a step holding the selections
// before and after. Rearranging uses two opposite tables, `order` giving the old row for each new
// one and `rowOf` the new row for each old one. Undo and redo come back through showStep, while
// adding photos goes through apply, which also shows the failure boxes and calls the change
// handler.
bool isAcceptedImage(const QString& path)
{
    return image_ext_list.contains(paths::extension(path).toLower());
}

bool isListFile(const QString& path)
{
    // Compared exactly, unlike the image extensions: "photo.Jpg" is accepted as an image, but
    // "list.Txt" is no list file.
    return path.endsWith(QStringLiteral(".txt")) || path.endsWith(QStringLiteral(".TXT"));
}

ImageList::ImageList(Dialogs& dialogs)
    : dialogs_(dialogs)
{
    // QUndoStack accepts a limit only while it is empty, so this has to come before the first
    // push.
    undoStack_.setUndoLimit(UNDO_STEPS);
}

// The stack empties itself as it goes, and would tell those who watch its clean state, who may
// be gone before the list.
ImageList::~ImageList()
{
    undoStack_.blockSignals(true);
}

void ImageList::setChangeHandler(std::function<void()> handler)
{
    changed_ = std::move(handler);
}

void ImageList::insert(const QString& filename)
{
    apply(planAddition({filename}));
}

void ImageList::insertAll(const QStringList& paths)
{
    apply(planAddition(paths));
}

void ImageList::apply(const ListAddition& addition)
{
    // Taken before the model changes, since these rows are what undo selects again.
    const QList<int> selectedBefore = selectedRows();
    // Only a list that is replaced is kept whole for undo.
    const ListEntries before = addition.replacesList ? model_.entries() : ListEntries();
    const ListEntries added = entriesOf(addition.entries);
    if (addition.replacesList)
        model_.replace(added);
    else
        model_.append(added);
    switch (addition.selection) {
    case ListAddition::Selection::Untouched:
        break;
    case ListAddition::Selection::Cleared:
        selection_.clearSelection();
        break;
    case ListAddition::Selection::LastEntry:
        select({count() - 1});
        break;
    }
    // NoUpdate moves the current entry alone; any other command here would undo the selection
    // chosen just above.
    if (addition.currentOnLastEntry)
        selection_.setCurrentIndex(model_.index(count() - 1), QItemSelectionModel::NoUpdate);
    const auto step = std::bind_front(&ImageList::showStep, this);
    // A replacement with equal entries, or an addition of nothing, leaves no step to undo.
    // selectedRows() is read again here, so the selection has to be settled by now.
    if (addition.replacesList && added != before)
        pushStep(new ListReplaced(model_, step, {selectedBefore, selectedRows()}, before, added));
    else if (!addition.replacesList && !added.isEmpty())
        pushStep(new EntriesAdded(model_, step, {selectedBefore, selectedRows()}, added));

    // The boxes and the refresh come in the order that inserting path by path gives them.
    const auto& failures = addition.failures;
    // Splits the failures around the refresh: with three failures and afterFailures 1, the first
    // box is shown, the handler runs, then the other two follow. Without a refresh the split lies
    // at the end, so the first loop shows them all.
    const qsizetype refreshAt =
        addition.refresh ? addition.refresh->afterFailures : qsizetype(failures.size());
    for (qsizetype i = 0; i < refreshAt; ++i)
        failedToLoad(failures[std::size_t(i)].name, failures[std::size_t(i)].reason);
    if (!addition.refresh)
        return;
    const ListAddition::Refresh& refresh = *addition.refresh;
    std::optional<int> endedLoad;
    // The entries are in the model and the step is on the stack by now, so a handler that throws
    // does not take the addition back. When the exception goes on to the caller, the remaining
    // failure boxes are not shown.
    try {
        notifyChanged();
    } catch (const std::exception&) {
        // Outside a list file the failure ends the adding; inside one it ends that load, with
        // the file's box, and what named that file goes on.
        if (refresh.within.empty())
            throw;
        failedToLoad(refresh.innermostListFile, asMosaroError(std::current_exception()).reason());
        endedLoad = refresh.within.back();
    }
    for (qsizetype i = refreshAt; i < qsizetype(failures.size()); ++i) {
        const ListAddition::FailedListFile& failure = failures[std::size_t(i)];
        // Failures inside the load that just ended are dropped, since that load has had its box.
        // If endedLoad is 2, a failure within {0, 2, 3} is skipped and one within {0} is still
        // shown.
        if (!endedLoad || std::find(failure.within.cbegin(), failure.within.cend(), *endedLoad) ==
                              failure.within.cend())
            failedToLoad(failure.name, failure.reason);
    }
}

QStringList ImageList::get_file_list() const
{
    return pathsOf(model_.entries());
}

bool ImageList::hasRemarks() const
{
    const ListEntries& entries = model_.entries();
    return std::any_of(entries.cbegin(), entries.cend(),
                       [](const ListEntry& entry) { return !entry.remark.isEmpty(); });
}

int ImageList::count() const
{
    return model_.rowCount();
}

// Read from the selection's ranges: asking the selection model row by row takes a time that
// grows with the square of the rows selected apart.
QList<int> ImageList::selectedRows() const
{
    QList<int> rows;
    for (const QItemSelectionRange& range : selection_.selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    // The ranges need not come in row order: 5–6 followed by 2–3 gives 2, 3, 5, 6. Sorting also
    // has to precede std::unique, which drops only neighbouring duplicates.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void ImageList::deleteSelected()
{
    const QList<int> rows = selectedRows();
    // Clears the selection but leaves the current index, which is still needed below to find its
    // neighbour.
    selection_.clearSelection();
    if (rows.isEmpty())
        return;
    const ListEntries& entries = model_.entries();
    std::vector<bool> removed(static_cast<std::size_t>(count()), false);
    for (const int row : rows)
        removed[std::size_t(row)] = true;
    ListEntries kept;
    kept.reserve(count() - rows.size());
    ListEntries gone;
    gone.reserve(rows.size());
    // The new row of each old one, -1 for a removed entry: deleting rows 1 and 3 of five gives 0,
    // -1, 1, -1, 2.
    std::vector<int> rowOf(static_cast<std::size_t>(count()), -1);
    for (int row = 0; row < count(); ++row) {
        if (removed[std::size_t(row)]) {
            gone.append(entries.at(row));
        } else {
            rowOf[std::size_t(row)] = int(kept.size());
            kept.append(entries.at(row));
        }
    }
    // A removed current entry leaves the current one where removing the rows one by one from the
    // bottom leaves it: on the nearest entry kept above it, else on the nearest below.
    const int current = selection_.currentIndex().row();
    // A removed current entry borrows its neighbour's new row. In the example of rows 1 and 3, a
    // current row 3 finds row 2 above it and maps to 1. When everything is removed, the search
    // ends at count() and the -1 stays.
    if (current >= 0 && removed[std::size_t(current)]) {
        int neighbour = current;
        while (neighbour >= 0 && removed[std::size_t(neighbour)])
            --neighbour;
        if (neighbour < 0) {
            neighbour = current;
            while (neighbour < count() && removed[std::size_t(neighbour)])
                ++neighbour;
        }
        if (neighbour < count())
            rowOf[std::size_t(current)] = rowOf[std::size_t(neighbour)];
    }
    // `entries` refers to the model's own list, so everything needed from it has been copied into
    // `kept` and `gone` before this call.
    model_.rearrange(std::move(kept), rowOf);
    pushStep(new EntriesRemoved(model_, std::bind_front(&ImageList::showStep, this), {rows, {}},
                                rows, std::move(gone)));
}

void ImageList::reorder(const std::vector<int>& order)
{
    const QList<int> selectedBefore = selectedRows();
    // clear() drops the current index as well as the selection, so no entry stays current after a
    // sort.
    selection_.clear();
    const ListEntries before = model_.entries();
    ListEntries after;
    after.reserve(before.size());
    std::vector<int> rowOf(order.size());
    for (std::size_t row = 0; row < order.size(); ++row) {
        after.append(before.at(order[row]));
        // Inverts `order`: 2, 0, 1 becomes 1, 2, 0, as old row 0 now stands at row 1. A row
        // missing from `order` or named twice would make this table wrong.
        rowOf[std::size_t(order[row])] = int(row);
    }
    model_.rearrange(after, rowOf);
    // Sorting a list that is already in that order adds no step.
    if (after != before)
        pushStep(new EntriesMoved(model_, std::bind_front(&ImageList::showStep, this),
                                  {selectedBefore, {}}, order));
}

void ImageList::setValues(const std::vector<EntryValue>& values, int mergeKey)
{
    const ListEntries& entries = model_.entries();
    std::vector<ValueChange> changes;
    std::vector<EntryValue> changed;
    std::vector<std::pair<int, QString>> addressed;
    addressed.reserve(values.size());
    for (const EntryValue& value : values) {
        // Records each addressed field, even one that already holds the value, so that typing can
        // be recognised as the same. With "a" typed over two rows of which one holds "a" already,
        // only the other changes, yet the next letter addresses the same pair.
        addressed.emplace_back(value.row, value.field);
        const QString before = fieldValue(entries.at(value.row), value.field);
        if (before != value.value) {
            changes.push_back({value.row, value.field, before, value.value});
            changed.push_back(value);
        }
    }
    // Returns before touching the model, so setting equal values neither changes it nor adds a
    // step.
    if (changes.empty())
        return;
    model_.setValues(changed);
    const QList<int> selected = selectedRows();
    pushStep(new ValuesChanged(model_, std::bind_front(&ImageList::showStep, this),
                               {selected, selected}, std::move(changes), std::move(addressed),
                               mergeKey));
}

void ImageList::setValue(const QList<int>& rows, const QString& field, const QString& value,
                         int mergeKey)
{
    std::vector<EntryValue> values;
    values.reserve(std::size_t(rows.size()));
    for (const int row : rows)
        values.push_back({row, field, value});
    setValues(values, mergeKey);
}

void ImageList::setRemarks(const std::vector<std::optional<QString>>& remarks, int mergeKey)
{
    std::vector<EntryValue> values;
    // Remarks beyond the end of the list are ignored. An empty remark is still a value and clears
    // the entry's own; only an absent one keeps it.
    for (std::size_t row = 0; row < remarks.size() && row < std::size_t(count()); ++row)
        if (remarks[row])
            values.push_back({int(row), FIELD_REMARK, *remarks[row]});
    setValues(values, mergeKey);
}

bool ImageList::hasTurns() const
{
    const ListEntries& entries = model_.entries();
    return std::any_of(entries.cbegin(), entries.cend(),
                       [](const ListEntry& entry) { return entry.clockwiseTurns != 0; });
}

void ImageList::turnSelected(bool clockwise)
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // The step keeps the rows and this signed quarter turn, not the entries' earlier turns.
    const int quarterTurns = clockwise ? 1 : -1;
    model_.turn(rows, quarterTurns);
    pushStep(new EntriesTurned(model_, std::bind_front(&ImageList::showStep, this), {rows, rows},
                               rows, quarterTurns));
}

void ImageList::relink(const std::vector<std::pair<int, QString>>& paths)
{
    const ListEntries& entries = model_.entries();
    // The old paths are collected before setPaths overwrites them, as undo needs them. Pairs whose
    // path is already right are left out of the step.
    std::vector<TextChange> changes;
    for (const auto& [row, path] : paths)
        if (entries.at(row).path != path)
            changes.push_back({row, entries.at(row).path, path});
    if (changes.empty())
        return;
    model_.setPaths(paths);
    const QList<int> selected = selectedRows();
    pushStep(new PathsRelinked(model_, std::bind_front(&ImageList::showStep, this),
                               {selected, selected}, std::move(changes)));
}

void ImageList::open(const ListEntries& entries, const QStringList& missing, int selected)
{
    selection_.clearSelection();
    model_.markMissing(missing);
    model_.replace(entries);
    // The steps refer to rows of the list that was replaced, so none may survive it.
    undoStack_.clear();
    if (selected >= 0 && selected < count())
        select({selected});
}

void ImageList::setStepHandler(std::function<void(const std::function<void()>&)> handler)
{
    stepHandler_ = std::move(handler);
}

void ImageList::pushStep(QUndoCommand* step)
{
    // push() calls the step's redo() at once, though the change is already made, so that first
    // call must not make it again. The stack owns the step from here and may merge it into the
    // previous one and delete it; don't use the pointer afterwards.
    undoStack_.push(step);
}

void ImageList::showStep(const std::function<void()>& change, const QList<int>& selected)
{
    // The selection is cleared first so that it does not follow rows while they change, then set
    // to the one the step recorded. The lambda refers to this call's arguments, so a step handler
    // must run it before returning, not store it for later.
    const auto show = [&] {
        selection_.clearSelection();
        change();
        select(selected);
    };
    if (stepHandler_)
        stepHandler_(show);
    else
        show();
}

// Each selected entry changes places with the one above it, top down, so that adjacent selected
// entries move as a block.
bool ImageList::moveUp()
{
    const QList<int> rows = selectedRows();
    // Besides refusing the move, this keeps `row - 1` below from going under 0.
    if (rows.isEmpty() || rows.first() == 0)
        return false;
    std::vector<int> order(static_cast<std::size_t>(count()));
    std::iota(order.begin(), order.end(), 0);
    QList<int> moved;
    moved.reserve(rows.size());
    for (const int row : rows) {
        // With rows 1 and 2 of four selected, the order goes from 0 1 2 3 to 1 0 2 3, then to 1 2
        // 0 3: the block stays together and the entry above it drops below.
        std::swap(order[std::size_t(row - 1)], order[std::size_t(row)]);
        moved.append(row - 1);
    }
    moveEntries(order, moved);
    return true;
}

bool ImageList::moveDown()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty() || rows.last() == count() - 1)
        return false;
    std::vector<int> order(static_cast<std::size_t>(count()));
    std::iota(order.begin(), order.end(), 0);
    QList<int> moved;
    moved.reserve(rows.size());
    // Works from the bottom up. Going top down with rows 1 and 2 of four would carry entry 1 to
    // the bottom and push entry 2 up instead of moving both.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        std::swap(order[std::size_t(*row)], order[std::size_t(*row + 1)]);
        moved.append(*row + 1);
    }
    // Collected in descending order, while select() finds its runs only in ascending rows.
    std::reverse(moved.begin(), moved.end());
    moveEntries(order, moved);
    return true;
}

bool ImageList::moveRowsTo(const QList<int>& rows, int place)
{
    std::vector<bool> moving(static_cast<std::size_t>(count()), false);
    // at() throws for a row outside the list, before anything has changed.
    for (const int row : rows)
        moving.at(std::size_t(row)) = true;
    std::vector<int> order;
    order.reserve(moving.size());
    for (int row = 0; row < place && row < count(); ++row)
        if (!moving[std::size_t(row)])
            order.push_back(row);
    // The block starts after the unmoved entries above `place`, not at `place` itself. Moving rows
    // 1 and 3 of five to place 4 gives the order 0 2 1 3 4, so the block starts at 2.
    const int first = int(order.size());
    order.insert(order.end(), rows.cbegin(), rows.cend());
    for (int row = std::max(place, 0); row < count(); ++row)
        if (!moving[std::size_t(row)])
            order.push_back(row);
    // Each row occurs once, so a sorted order is the unchanged one, as when rows 1 and 2 are
    // dropped at place 3. The selection is then left alone too.
    if (std::is_sorted(order.cbegin(), order.cend()))
        return false;
    QList<int> moved(rows.size());
    std::iota(moved.begin(), moved.end(), first);
    moveEntries(order, moved);
    return true;
}

// Pushes its step without comparing the lists, so callers return early when no row would move.
void ImageList::moveEntries(const std::vector<int>& order, const QList<int>& selected)
{
    const QList<int> selectedBefore = selectedRows();
    const ListEntries& before = model_.entries();
    ListEntries after;
    after.reserve(before.size());
    std::vector<int> rowOf(order.size());
    for (std::size_t row = 0; row < order.size(); ++row) {
        after.append(before.at(order[row]));
        rowOf[std::size_t(order[row])] = int(row);
    }
    // Cleared first, so that the selection does not follow each moved entry on its own.
    selection_.clearSelection();
    model_.rearrange(std::move(after), rowOf);
    select(selected);
    pushStep(new EntriesMoved(model_, std::bind_front(&ImageList::showStep, this),
                              {selectedBefore, selected}, order));
}

void ImageList::failedToLoad(const QString& filename, const QString& reason)
{
    reportFailure("list file not loaded",
                  MosaroError(unreadableFileMessage(filename), reason, filename), dialogs_);
}

// Runs of adjacent rows go in as one range each.
void ImageList::select(const QList<int>& rows)
{
    QItemSelection selection;
    for (qsizetype first = 0; first < rows.size();) {
        qsizetype last = first;
        // Rows 2, 3, 4, 7 become the ranges 2–4 and 7–7. Unsorted rows would still be selected,
        // but in more ranges.
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        selection.append(QItemSelectionRange(model_.index(rows[first]), model_.index(rows[last])));
        first = last + 1;
    }
    // ClearAndSelect makes this the whole selection, so an empty `rows` clears it and leaves the
    // current entry as it was.
    selection_.select(selection, QItemSelectionModel::ClearAndSelect);
    if (!rows.isEmpty())
        selection_.setCurrentIndex(model_.index(rows.first()), QItemSelectionModel::NoUpdate);
}

// Called by apply() alone; deleting, moving, turning and undoing do not reach the handler. What
// the handler throws passes through to apply(), which decides where it goes.
void ImageList::notifyChanged()
{
    if (changed_)
        changed_();
}
