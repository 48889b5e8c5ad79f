// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/list/rowthumbnails.h"

#include <QListView>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>

class QStyledItemDelegate;
class ThumbnailDelegate;

// The list of entries, whose selected entries the mouse drags to another place in it: Qt's drop
// indicator shows the line between entries where they land. Only a drag that this list's model
// recognises as its own latest drag lands; files dropped from other programs are the window's.
//
// With thumbnails shown, each row shows its photo's thumbnail before the path. They are made for
// the rows in view and a page of rows above and below them, those in view first, then the
// nearer ones; wherever the list scrolls to, what was asked for the rows left behind and has not
// begun is dropped. Without them, the rows are the paths and their marks alone.
class EntryListView : public QListView {
    Q_OBJECT

public:
    explicit EntryListView(QWidget* parent = nullptr);
    ~EntryListView() override;

    // The thumbnails come from `make` from now on; none are shown until setThumbnailsShown.
    void setThumbnailMaker(RowThumbnailMaker make);
    void setThumbnailsShown(bool shown);
    bool thumbnailsShown() const;
    // Whether thumbnails of rows are to be asked for, being made or waiting to be.
    bool makingThumbnails() const
    {
        return wanting_.isActive() || (thumbnails_ && thumbnails_->busy());
    }
    // Whether every row in view has its thumbnail made, or found impossible to make.
    bool thumbnailsInView() const;
    // The memory the kept thumbnails take, in bytes.
    qint64 thumbnailBytes() const { return thumbnails_ ? thumbnails_->keptBytes() : 0; }

signals:
    // The entries at `rows` (ascending) were dropped before the entry at `place` (after the last
    // when it is the count of entries).
    void entriesDropped(const QList<int>& rows, int place);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The place that a drop at `at` on the viewport takes: before the entry under it when in its
    // upper half, else after it; after the last entry below them all.
    int placeAt(QPoint at) const;
    // Asks for the thumbnails of the rows in view and near them once the events at hand are done.
    void wantThumbnailsSoon();
    void wantThumbnails();
    // The first and the last row in view; none when the list is empty.
    std::optional<std::pair<int, int>> rowsInView() const;
    RowThumbnailRequest thumbnailOf(int row) const;

    QStyledItemDelegate* plainDelegate_;
    std::unique_ptr<RowThumbnails> thumbnails_;
    std::unique_ptr<ThumbnailDelegate> thumbnailDelegate_;
    QTimer wanting_;
};
