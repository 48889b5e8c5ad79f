// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/list/entrylistview.h"

#include "imagelist/imagelistmodel.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

EntryListView::EntryListView(QWidget* parent)
    : QListView(parent)
{
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    setDragDropOverwriteMode(false);
}

// Qt's own drag would remove the dragged rows from the model after a move that the view did not
// make itself; here the drop moves them, as one change of the list, so the drag only carries them.
void EntryListView::startDrag(Qt::DropActions)
{
    QMimeData* data = model()->mimeData(selectedIndexes());
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void EntryListView::dropEvent(QDropEvent* event)
{
    const auto* model = qobject_cast<const ImageListModel*>(this->model());
    const QList<int> rows = model ? model->draggedRows(event->mimeData()) : QList<int>();
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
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
    emit entriesDropped(rows, placeAt(at));
}

int EntryListView::placeAt(QPoint at) const
{
    const QModelIndex under = indexAt(at);
    if (!under.isValid())
        return model()->rowCount();
    return at.y() < visualRect(under).center().y() ? under.row() : under.row() + 1;
}
