// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist.h"

#include "core/dialogs.h"
#include "core/failurereport.h"
#include "core/paths.h"
#include "listfile.h"

#include <QFileInfo>
#include <QItemSelection>
#include <algorithm>
#include <iterator>

namespace {

// A list file that names itself, directly or through others, would otherwise be loaded without
// end. A list file that is already loading is refused, and at most this many list files load
// inside one another, the outermost included; a refused one fails like an unreadable file, with
// its own box, and the one that named it goes on with its next line.
constexpr int max_list_file_depth = 16;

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

// Tells the list's owner which images a list file is adding, for as long as it is in scope.
class Announcement {
public:
    Announcement(const std::function<void(const QStringList&)>& loading,
                 const std::function<void()>& loaded, const QStringList& lines)
        : loaded_(loaded)
    {
        if (!loading)
            return;
        QStringList images;
        std::copy_if(lines.cbegin(), lines.cend(), std::back_inserter(images), isAcceptedImage);
        loading(images);
    }
    ~Announcement()
    {
        if (loaded_)
            loaded_();
    }
    Announcement(const Announcement&) = delete;
    Announcement& operator=(const Announcement&) = delete;

private:
    const std::function<void()>& loaded_;
};

} // namespace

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

void ImageList::setListFileHandlers(std::function<void(const QStringList& images)> loading,
                                    std::function<void()> loaded)
{
    listFileLoading_ = std::move(loading);
    listFileLoaded_ = std::move(loaded);
}

void ImageList::insert(const QString& filename)
{
    if (isListFile(filename)) {
        loadListFile(filename);
        return;
    }
    selection_.clearSelection();
    if (isAcceptedImage(filename)) {
        append(filename);
        select({count() - 1});
    }
    notifyChanged();
}

void ImageList::dnd_notify(const QStringList& filenames)
{
    for (const QString& filename : filenames)
        insert(filename);
}

QStringList ImageList::get_file_list() const
{
    return model_.stringList();
}

int ImageList::count() const
{
    return model_.rowCount();
}

QList<int> ImageList::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : selection_.selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ImageList::deleteSelected()
{
    const QList<int> rows = selectedRows();
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        model_.removeRows(*row, 1);
    selection_.clearSelection();
}

void ImageList::reorder(const QStringList& ordered)
{
    selection_.clear();
    model_.setStringList(ordered);
}

bool ImageList::moveUp()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty() || rows.first() == 0)
        return false;
    QList<int> moved;
    for (const int row : rows) {
        swap(row - 1, row);
        moved.append(row - 1);
    }
    select(moved);
    return true;
}

bool ImageList::moveDown()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty() || rows.last() == count() - 1)
        return false;
    QList<int> moved;
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        swap(*row, *row + 1);
        moved.prepend(*row + 1);
    }
    select(moved);
    return true;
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
        const Announcement announcement(listFileLoading_, listFileLoaded_, lines);
        model_.setStringList({});
        if (lines.isEmpty())
            notifyChanged();
        for (const QString& line : lines)
            insert(line);
    } catch (const std::exception&) {
        const MosaroError failure = asMosaroError(std::current_exception());
        reportFailure("list file not loaded",
                      MosaroError(QStringLiteral("ファイル「") + filename +
                                      QStringLiteral("」の読み込みに失敗しました。"),
                                  failure.reason(), filename),
                      dialogs_);
    }
}

void ImageList::append(const QString& path)
{
    const int row = count();
    model_.insertRows(row, 1);
    model_.setData(model_.index(row), path);
}

void ImageList::swap(int upper, int lower)
{
    const QModelIndex upperIndex = model_.index(upper);
    const QModelIndex lowerIndex = model_.index(lower);
    const QVariant upperText = upperIndex.data();
    model_.setData(upperIndex, lowerIndex.data());
    model_.setData(lowerIndex, upperText);
}

void ImageList::select(const QList<int>& rows)
{
    QItemSelection selection;
    for (const int row : rows)
        selection.select(model_.index(row), model_.index(row));
    selection_.select(selection, QItemSelectionModel::ClearAndSelect);
    if (!rows.isEmpty())
        selection_.setCurrentIndex(model_.index(rows.first()), QItemSelectionModel::NoUpdate);
}

void ImageList::notifyChanged()
{
    if (changed_)
        changed_();
}
