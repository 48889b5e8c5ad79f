// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The value of the image's field of that name (see core/ledgerfields.h); the empty text for a
// field it does not have.
using FieldLookup = std::function<QString(const QString& name)>;

// Expands a title pattern for the image at `filename` (empty where no image is meant) at position
// `image_index` (from 0) with its time: "%F" the file name without folder and extension, "%N" the
// position from 1, "%n" from 0, "%{name}" the value `fields` gives for that name (the empty text
// without `fields`), every other "%" sequence a conversion of `formatTime`. Runs of the
// characters \ / : * ? " < > | become "_". A `char_limit` above 0 truncates to `char_limit` - 4
// with "[...]". Throws TimeFormatError for a conversion that the formatter rejects and for a
// "%{" that no "}" closes.
QString convert_title(const QString& title, const QString& filename, qint64 image_index,
                      const QDateTime& the_time, qint64 char_limit = 0,
                      const FieldLookup& fields = {});

// Shortens `string` to the display width `length` (see displayWidth in measures.h), ending it
// with `ellipsis` when it was cut.
QString truncate(const QString& string, qint64 length,
                 const QString& ellipsis = QStringLiteral("..."));
