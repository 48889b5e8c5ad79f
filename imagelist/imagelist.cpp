// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist.h"

#include "core/dialogs.h"
#include "core/failurereport.h"
#include "core/paths.h"
#include "core/usermessages.h"
#include "imagelist/listaddition.h"
#include "listfile.h"

#include <QFileInfo>
#include <QItemSelection>
#include <algorithm>
#include <numeric>
#include <optional>

namespace {

// Counts a list file as loading for as long as it is in scope.
class LoadingGuard {
public:
    LoadingGuard(QStringList& loading, const QString& file)
        : loading_(loading)
    {
        loading_.append(file);
    }
    ~LoadingGuard() { loading_.removeLast(); }
    LoadingGuard(const LoadingGuard&) = delete;
    LoadingGuard& operator=(const LoadingGuard&) = delete;

private:
    QStringList& loading_;
};

} // namespace

class ImageList::Recording {
public:
    explicit Recording(ImageList& list, int mergeKey = 0)
        : list_(list)
        , outermost_(list.recordingDepth_++ == 0)
        , mergeKey_(mergeKey)
    {
        if (outermost_) {
            before_ = list_.model_.entries();
            selectedBefore_ = list_.selectedRows();
        }
    }
    ~Recording()
    {
        --list_.recordingDepth_;
        if (!outermost_)
            return;
        ListEntries after = list_.model_.entries();
        if (after == before_)
            return;
        list_.history_.record({std::move(before_), std::move(after), std::move(selectedBefore_),
                               list_.selectedRows(), mergeKey_});
    }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

private:
    ImageList& list_;
    const bool outermost_;
    const int mergeKey_;
    ListEntries before_;
    QList<int> selectedBefore_;
};

bool isAcceptedImage(const QString& path)
{
    return image_ext_list.contains(paths::extension(path).toLower());
}

bool isListFile(const QString& path)
{
    return path.endsWith(QStringLiteral(".txt")) || path.endsWith(QStringLiteral(".TXT"));
}

ImageList::ImageList(Dialogs& dialogs)
    : dialogs_(dialogs)
{
}

void ImageList::setChangeHandler(std::function<void()> handler)
{
    changed_ = std::move(handler);
}

void ImageList::insert(const QString& filename)
{
    const Recording recording(*this);
    if (isListFile(filename)) {
        loadListFile(filename);
        return;
    }
    selection_.clearSelection();
    if (isAcceptedImage(filename)) {
        model_.append({filename});
        select({count() - 1});
    }
    notifyChanged();
}

void ImageList::dnd_notify(const QStringList& filenames)
{
    const Recording recording(*this);
    for (const QString& filename : filenames)
        insert(filename);
}

void ImageList::insertAll(const QStringList& paths)
{
    apply(planAddition(paths));
}

void ImageList::apply(const ListAddition& addition)
{
    const Recording recording(*this);
    if (addition.replacesList)
        model_.replace(addition.entries);
    else
        model_.append(addition.entries);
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
    if (addition.currentOnLastEntry)
        selection_.setCurrentIndex(model_.index(count() - 1), QItemSelectionModel::NoUpdate);

    // The boxes and the refresh come in the order that inserting path by path gives them.
    const auto& failures = addition.failures;
    const qsizetype refreshAt =
        addition.refresh ? addition.refresh->afterFailures : qsizetype(failures.size());
    for (qsizetype i = 0; i < refreshAt; ++i)
        failedToLoad(failures[std::size_t(i)].name, failures[std::size_t(i)].reason);
    if (!addition.refresh)
        return;
    const ListAddition::Refresh& refresh = *addition.refresh;
    std::optional<int> endedLoad;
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
        if (!endedLoad || std::find(failure.within.cbegin(), failure.within.cend(), *endedLoad) ==
                              failure.within.cend())
            failedToLoad(failure.name, failure.reason);
    }
}

QStringList ImageList::get_file_list() const
{
    return model_.stringList();
}

QStringList ImageList::remarks() const
{
    return model_.remarks();
}

bool ImageList::hasRemarks() const
{
    const QStringList& remarks = model_.remarks();
    return std::any_of(remarks.cbegin(), remarks.cend(),
                       [](const QString& remark) { return !remark.isEmpty(); });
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
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void ImageList::deleteSelected()
{
    const Recording recording(*this);
    const QList<int> rows = selectedRows();
    selection_.clearSelection();
    if (rows.isEmpty())
        return;
    std::vector<bool> removed(static_cast<std::size_t>(count()), false);
    for (const int row : rows)
        removed[std::size_t(row)] = true;
    std::vector<int> kept;
    kept.reserve(std::size_t(count() - rows.size()));
    std::vector<int> rowOf(static_cast<std::size_t>(count()), -1);
    for (int row = 0; row < count(); ++row) {
        if (!removed[std::size_t(row)]) {
            rowOf[std::size_t(row)] = int(kept.size());
            kept.push_back(row);
        }
    }
    // A removed current entry leaves the current one where removing the rows one by one from the
    // bottom leaves it: on the nearest entry kept above it, else on the nearest below.
    const int current = selection_.currentIndex().row();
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
    model_.rearrange(kept, rowOf);
}

void ImageList::reorder(const std::vector<int>& order)
{
    const Recording recording(*this);
    selection_.clear();
    std::vector<int> rowOf(order.size());
    for (std::size_t row = 0; row < order.size(); ++row)
        rowOf[std::size_t(order[row])] = int(row);
    model_.rearrange(order, rowOf);
}

void ImageList::setRemarks(const std::vector<std::optional<QString>>& remarks, int mergeKey)
{
    const Recording recording(*this, mergeKey);
    model_.setRemarks(remarks);
}

bool ImageList::hasTurns() const
{
    const QList<int>& turns = model_.turns();
    return std::any_of(turns.cbegin(), turns.cend(), [](int turn) { return turn != 0; });
}

void ImageList::turnSelected(bool clockwise)
{
    const Recording recording(*this);
    model_.turn(selectedRows(), clockwise ? 1 : -1);
}

bool ImageList::undo()
{
    const ListStep* step = history_.undo();
    if (step)
        restore(step->before, step->selectedBefore);
    return step != nullptr;
}

bool ImageList::redo()
{
    const ListStep* step = history_.redo();
    if (step)
        restore(step->after, step->selectedAfter);
    return step != nullptr;
}

void ImageList::open(const ListEntries& entries, const QStringList& missing)
{
    selection_.clearSelection();
    model_.markMissing(missing);
    model_.restore(entries);
    history_.clear();
}

void ImageList::restore(const ListEntries& entries, const QList<int>& selected)
{
    selection_.clearSelection();
    model_.restore(entries);
    select(selected);
}

// Each selected entry changes places with the one above it, top down, so that adjacent selected
// entries move as a block.
bool ImageList::moveUp()
{
    const Recording recording(*this);
    const QList<int> rows = selectedRows();
    if (rows.isEmpty() || rows.first() == 0)
        return false;
    std::vector<int> order(static_cast<std::size_t>(count()));
    std::iota(order.begin(), order.end(), 0);
    QList<int> moved;
    moved.reserve(rows.size());
    for (const int row : rows) {
        std::swap(order[std::size_t(row - 1)], order[std::size_t(row)]);
        moved.append(row - 1);
    }
    moveEntries(order, moved);
    return true;
}

bool ImageList::moveDown()
{
    const Recording recording(*this);
    const QList<int> rows = selectedRows();
    if (rows.isEmpty() || rows.last() == count() - 1)
        return false;
    std::vector<int> order(static_cast<std::size_t>(count()));
    std::iota(order.begin(), order.end(), 0);
    QList<int> moved;
    moved.reserve(rows.size());
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        std::swap(order[std::size_t(*row)], order[std::size_t(*row + 1)]);
        moved.append(*row + 1);
    }
    std::reverse(moved.begin(), moved.end());
    moveEntries(order, moved);
    return true;
}

bool ImageList::moveRowsTo(const QList<int>& rows, int place)
{
    const Recording recording(*this);
    std::vector<bool> moving(static_cast<std::size_t>(count()), false);
    for (const int row : rows)
        moving.at(std::size_t(row)) = true;
    std::vector<int> order;
    order.reserve(moving.size());
    for (int row = 0; row < place && row < count(); ++row)
        if (!moving[std::size_t(row)])
            order.push_back(row);
    const int first = int(order.size());
    order.insert(order.end(), rows.cbegin(), rows.cend());
    for (int row = std::max(place, 0); row < count(); ++row)
        if (!moving[std::size_t(row)])
            order.push_back(row);
    if (std::is_sorted(order.cbegin(), order.cend()))
        return false;
    QList<int> moved(rows.size());
    std::iota(moved.begin(), moved.end(), first);
    moveEntries(order, moved);
    return true;
}

void ImageList::moveEntries(const std::vector<int>& order, const QList<int>& selected)
{
    std::vector<int> rowOf(order.size());
    for (std::size_t row = 0; row < order.size(); ++row)
        rowOf[std::size_t(order[row])] = int(row);
    // Cleared first, so that the selection does not follow each moved entry on its own.
    selection_.clearSelection();
    model_.rearrange(order, rowOf);
    select(selected);
}

// Everything from reading the file to adding its last line stands under one catch, so that a
// failure anywhere, a nested load's included, ends this load with one box and leaves what was
// added so far. The file is read whole before the list is emptied: an unreadable file leaves the
// list as it was.
void ImageList::loadListFile(const QString& filename)
{
    const QString file = QFileInfo(filename).absoluteFilePath();
    const bool refused =
        loadingListFiles_.contains(file) || loadingListFiles_.size() >= max_list_file_depth;
    const LoadingGuard guard(loadingListFiles_, file);
    try {
        if (refused)
            throw MosaroError::technical(
                QStringLiteral("list file %1 is already loading or nested too deep").arg(filename),
                filename);
        const QStringList lines = readListFile(filename);
        model_.replace({});
        if (lines.isEmpty())
            notifyChanged();
        for (const QString& line : lines)
            insert(line);
    } catch (const std::exception&) {
        failedToLoad(filename, asMosaroError(std::current_exception()).reason());
    }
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
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        selection.append(QItemSelectionRange(model_.index(rows[first]), model_.index(rows[last])));
        first = last + 1;
    }
    selection_.select(selection, QItemSelectionModel::ClearAndSelect);
    if (!rows.isEmpty())
        selection_.setCurrentIndex(model_.index(rows.first()), QItemSelectionModel::NoUpdate);
}

void ImageList::notifyChanged()
{
    if (changed_)
        changed_();
}
