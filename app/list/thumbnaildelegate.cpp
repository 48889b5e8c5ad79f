// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/list/thumbnaildelegate.h"

#include "app/list/rowthumbnails.h"

#include "imagelist/imagelistmodel.h"

#include <QApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>

#include <cmath>

// Paints a list row in two steps: the style draws the row with an empty icon space, then the kept
// thumbnail is drawn centred in that space. paint() works out the side in pixels from the device
// it paints on and looks the thumbnail up by path, turn and side. When nothing is kept it emits
// thumbnailMissing and leaves the space empty; a null picture is replaced by the placeholder. The
// last side and its placeholder are remembered between calls.
int entryTurn(const QModelIndex& index)
{
    // An index without a model, or of another kind of model, gives null here and counts as not
    // turned.
    const auto* model = qobject_cast<const ImageListModel*>(index.model());
    if (model == nullptr || index.row() >= model->entries().size())
        return 0;
    return model->entries().at(index.row()).clockwiseTurns;
}

ThumbnailDelegate::ThumbnailDelegate(const RowThumbnails& thumbnails, QObject* parent)
    : QStyledItemDelegate(parent)
    , thumbnails_(thumbnails)
{
    // A first value for side() before any row is painted: at a ratio of 1.5 it is 96.
    side_ = int(std::lround(THUMBNAIL_SIDE * qApp->devicePixelRatio()));
}

// The square before the text is the style's place for an item's icon; the thumbnail is painted
// there by itself, so that a selected row does not tint it.
void ThumbnailDelegate::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const
{
    // The base class fills the option from the model first, so the settings below override what it
    // put there.
    QStyledItemDelegate::initStyleOption(option, index);
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = QSize(THUMBNAIL_SIDE, THUMBNAIL_SIDE);
    option->decorationPosition = QStyleOptionViewItem::Left;
    option->icon = QIcon();
}

void ThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);

    const qreal ratio = painter->device()->devicePixelRatioF();
    side_ = int(std::lround(THUMBNAIL_SIDE * ratio));
    const std::optional<QImage> kept =
        thumbnails_.find({index.data(Qt::EditRole).toString(), entryTurn(index), side_});
    if (!kept) {
        emit thumbnailMissing();
        return;
    }
    // The placeholder is drawn again only when the side changes. It starts as a null image of
    // width 0, so the first use draws it.
    if (kept->isNull() && placeholder_.width() != side_)
        placeholder_ = placeholder(side_);
    const QImage& picture = kept->isNull() ? placeholder_ : *kept;
    // Asks with the same option the row was drawn with, so the square matches the space the style
    // left.
    const QRect square = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &row, widget);
    // Dividing by the ratio turns pixels into device-independent units: a 96 x 60 picture at 1.5
    // covers 64 x 40 and is centred in the square.
    QRectF shown(QPointF(), QSizeF(picture.size()) / ratio);
    shown.moveCenter(QRectF(square).center());
    painter->drawImage(shown, picture);
}

QImage ThumbnailDelegate::placeholder(int side)
{
    // A picture frame crossed out, in the greys of a missing picture.
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the margin must be cleared before drawing.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal margin = side / 8.0;
    // At side 64 the margin is 8 and the frame 48 x 48, with a pen 2 wide; the pen never gets
    // thinner than 1.
    const QRectF frame(margin, margin, side - 2 * margin, side - 2 * margin);
    painter.fillRect(frame, QColor(0xe4, 0xe4, 0xe4));
    QPen pen(QColor(0x9a, 0x9a, 0x9a), std::max(1.0, side / 32.0));
    painter.setPen(pen);
    painter.drawRect(frame);
    painter.drawLine(frame.topLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomLeft());
    return picture;
}
