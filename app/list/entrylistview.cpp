// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/list/entrylistview.h"

#include "app/list/thumbnaildelegate.h"

#include "imagelist/imagelistmodel.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QStyledItemDelegate>

#include <algorithm>

// Shows the entries as a list that can be reordered by dragging, with optional thumbnails. Showing
// thumbnails means swapping the item delegate, and thumbnailsShown() is read from the delegate in
// use. Scrolling, resizing, showing, model changes and a delegate that misses a thumbnail lead to
// wantThumbnailsSoon(), whose timer gathers them into one wantThumbnails() call that replaces the
// wanted rows. A drop does not change the model here: it emits entriesDropped() with the rows and
// the place.
EntryListView::EntryListView(QWidget* parent)
    : QListView(parent)
    , plainDelegate_(qobject_cast<QStyledItemDelegate*>(itemDelegate()))
{
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    setDragDropOverwriteMode(false);
    wanting_.setSingleShot(true);
    // A zero interval fires once the events at hand are handled, so a burst of scrolls or changes
    // leads to one request.
    wanting_.setInterval(0);
    connect(&wanting_, &QTimer::timeout, this, &EntryListView::wantThumbnails);
}

EntryListView::~EntryListView()
{
    // The members are destroyed before the QListView base, so the view must let go of
    // thumbnailDelegate_ first.
    setItemDelegate(plainDelegate_);
}

void EntryListView::setThumbnailMaker(RowThumbnailMaker make)
{
    const bool shown = thumbnailsShown();
    // The view goes back to the plain delegate before the thumbnail delegate is destroyed, and
    // that delegate goes before the thumbnails it refers to. The earlier state is restored at the
    // end.
    setThumbnailsShown(false);
    thumbnailDelegate_.reset();
    thumbnails_ = std::make_unique<RowThumbnails>(std::move(make));
    thumbnailDelegate_ = std::make_unique<ThumbnailDelegate>(*thumbnails_);
    connect(thumbnails_.get(), &RowThumbnails::made, viewport(), qOverload<>(&QWidget::update));
    connect(thumbnailDelegate_.get(), &ThumbnailDelegate::thumbnailMissing, this,
            &EntryListView::wantThumbnailsSoon);
    // Rows that come into view without a scroll: added, removed, moved or turned entries.
    connect(model(), &QAbstractItemModel::rowsInserted, this, &EntryListView::wantThumbnailsSoon);
    // These connections are made to the model set at this moment, so the view needs its model
    // before this call.
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &EntryListView::wantThumbnailsSoon);
    connect(model(), &QAbstractItemModel::modelReset, this, &EntryListView::wantThumbnailsSoon);
    connect(model(), &QAbstractItemModel::layoutChanged, this, &EntryListView::wantThumbnailsSoon);
    connect(model(), &QAbstractItemModel::dataChanged, this, &EntryListView::wantThumbnailsSoon);
    setThumbnailsShown(shown);
}

void EntryListView::setThumbnailsShown(bool shown)
{
    // Past this test a thumbnail delegate exists, and with it thumbnails_, so the want() call
    // below has an object to work on. Before a maker is set, asking to show thumbnails does
    // nothing.
    if (shown == thumbnailsShown() || (shown && !thumbnailDelegate_))
        return;
    // Every row takes the new height: the uniform size is measured again from the delegate.
    setItemDelegate(shown ? thumbnailDelegate_.get() : plainDelegate_);
    doItemsLayout();
    // An empty list withdraws what was asked for.
    if (!shown)
        thumbnails_->want({});
    wantThumbnailsSoon();
}

bool EntryListView::thumbnailsShown() const
{
    return thumbnailDelegate_ && itemDelegate() == thumbnailDelegate_.get();
}

void EntryListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    wantThumbnailsSoon();
}

void EntryListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    wantThumbnailsSoon();
}

void EntryListView::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    wantThumbnailsSoon();
}

void EntryListView::wantThumbnailsSoon()
{
    // A timer already running is left alone, as its timeout will read the rows in view at that
    // time.
    if (thumbnailsShown() && !wanting_.isActive())
        wanting_.start();
}

void EntryListView::wantThumbnails()
{
    const std::optional<std::pair<int, int>> inView = rowsInView();
    // A hidden view asks for nothing; showEvent() asks again when it appears.
    if (!thumbnailsShown() || !isVisible() || !inView) {
        if (thumbnails_)
            thumbnails_->want({});
        return;
    }
    const auto [first, last] = *inView;
    const int count = model()->rowCount();
    // With rows 10 to 14 in view of 16, the page is 5 and the order is 10 to 14, then 15, 9, 8, 7,
    // 6, 5: places past either end are skipped.
    const int page = last - first + 1;
    QList<RowThumbnailRequest> requests;
    for (int row = first; row <= last; ++row)
        requests.append(thumbnailOf(row));
    // A person scrolls down a list more often than up it: below first, as near above.
    for (int distance = 1; distance <= page; ++distance) {
        if (last + distance < count)
            requests.append(thumbnailOf(last + distance));
        if (first - distance >= 0)
            requests.append(thumbnailOf(first - distance));
    }
    thumbnails_->want(requests);
}

bool EntryListView::thumbnailsInView() const
{
    const std::optional<std::pair<int, int>> inView = rowsInView();
    // Without thumbnails or rows there is nothing to wait for, so the answer is true.
    if (!thumbnailsShown() || !inView)
        return true;
    for (int row = inView->first; row <= inView->second; ++row)
        if (!thumbnails_->find(thumbnailOf(row)))
            return false;
    return true;
}

std::optional<std::pair<int, int>> EntryListView::rowsInView() const
{
    const int count = model()->rowCount();
    if (count == 0)
        return std::nullopt;
    const QModelIndex top = indexAt(QPoint(1, 1));
    const QModelIndex bottom = indexAt(QPoint(1, viewport()->height() - 1));
    // No row at the bottom point means that the rows end above it: three rows in a tall viewport
    // give 0 and 2.
    return std::pair(top.isValid() ? top.row() : 0, bottom.isValid() ? bottom.row() : count - 1);
}

RowThumbnailRequest EntryListView::thumbnailOf(int row) const
{
    const QModelIndex index = model()->index(row, 0);
    // The turn and the side are part of the request, so a turned entry asks for a different
    // thumbnail than before.
    return {index.data(Qt::EditRole).toString(), entryTurn(index), thumbnailDelegate_->side()};
}

// Qt's own drag would remove the dragged rows from the model after a move that the view did not
// make itself; here the drop moves them, as one change of the list, so the drag only carries them.
void EntryListView::startDrag(Qt::DropActions)
{
    QMimeData* data = model()->mimeData(selectedIndexes());
    if (!data)
        return;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data.
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void EntryListView::dropEvent(QDropEvent* event)
{
    const auto* model = qobject_cast<const ImageListModel*>(this->model());
    const QList<int> rows = model ? model->draggedRows(event->mimeData()) : QList<int>();
    // QListView's own dropEvent() is not called, so its tidying up after a drag is done here,
    // ahead of the early returns.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    // A drop that the model does not recognise as its own drag gives no rows.
    if (rows.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Dropped onto one of the dragged entries, as Qt's indicator refuses it, nothing moves.
    const QPoint at = event->position().toPoint();
    const QModelIndex under = indexAt(at);
    if (under.isValid() && rows.contains(under.row()))
        return;
    // The place counts the entries as they stand, with the dragged rows still among them.
    emit entriesDropped(rows, placeAt(at));
}

int EntryListView::placeAt(QPoint at) const
{
    const QModelIndex under = indexAt(at);
    if (!under.isValid())
        return model()->rowCount();
    // Over row 4, the upper half gives 4 and the lower half 5.
    return at.y() < visualRect(under).center().y() ? under.row() : under.row() + 1;
}
