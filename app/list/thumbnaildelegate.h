// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QStyledItemDelegate>

class RowThumbnails;

// The quarter turns clockwise that the user gave the entry at `index` by hand.
int entryTurn(const QModelIndex& index);

// Paints each entry of the list as a row: the photo's thumbnail in a square of THUMBNAIL_SIDE
// device-independent pixels, drawn at the pixels of the screen it is painted on, and the path
// and its marks beside it as the list shows them without thumbnails. A row is as high as the
// square for every entry, so the list's rows have one height. A thumbnail not made yet leaves
// the square empty and asks for it; a photo that cannot be read shows placeholder().
class ThumbnailDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int THUMBNAIL_SIDE = 64;

    ThumbnailDelegate(const RowThumbnails& thumbnails, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The side in pixels of the thumbnails last painted: THUMBNAIL_SIDE at the screen's
    // device pixel ratio.
    int side() const { return side_; }

    // What a row whose photo cannot be read shows, `side` pixels square.
    static QImage placeholder(int side);

signals:
    // A row was painted without its thumbnail, which is not made yet.
    void thumbnailMissing() const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    const RowThumbnails& thumbnails_;
    mutable int side_ = THUMBNAIL_SIDE;
    mutable QImage placeholder_; // of the side last painted
};
