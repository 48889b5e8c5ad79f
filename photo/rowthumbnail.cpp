// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/rowthumbnail.h"

#include "photo/exif.h"
#include "photo/imagepreparation.h"

#include <QTransform>

#include <cmath>
#include <optional>

namespace {

// The quarter turns clockwise that stand a picture stored with EXIF `orientation` upright; as
// for the photo, only the three plain turns count.
int uprightTurns(long orientation)
{
    switch (orientation) {
    case 3:
        return 2;
    case 6:
        return 1;
    case 8:
        return 3;
    default:
        return 0;
    }
}

// A padded thumbnail would show bars the photo does not have: the stored picture must have the
// photo's shape, but for the pixel its sides were rounded to.
bool sameShape(QSize thumbnail, QSize photo)
{
    if (photo.isEmpty())
        return false;
    const double expectedHeight = double(thumbnail.width()) * photo.height() / photo.width();
    return std::abs(thumbnail.height() - expectedHeight) <= 1.5;
}

// The picture from the photo's EXIF thumbnail, when it has one that is good enough.
std::optional<QImage> fromExifThumbnail(const QString& filename, int clockwiseTurns, int side)
{
    const ExifThumbnail stored = ExifThumbnail::read(filename);
    if (stored.jpeg.isEmpty())
        return std::nullopt;
    QImage picture = QImage::fromData(stored.jpeg, "JPEG");
    if (picture.isNull() || std::max(picture.width(), picture.height()) < side ||
        !sameShape(picture.size(), stored.photoSize))
        return std::nullopt;
    const int turns = ((uprightTurns(stored.orientation) + clockwiseTurns) % 4 + 4) % 4;
    if (turns != 0)
        picture = picture.transformed(QTransform().rotate(90.0 * turns));
    return picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QImage rowThumbnail(const QString& filename, int clockwise_turns, int side)
{
    if (std::optional<QImage> picture = fromExifThumbnail(filename, clockwise_turns, side))
        return *std::move(picture);
    // Without quarter turns to fill a box, the box's sides matter not.
    return previewPicture(filename, 1, 1, false, clockwise_turns, QSize(side, side)).picture;
}
