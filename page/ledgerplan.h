// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/listentry.h"
#include "page/planparts.h"
#include "page/titles.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The ledger's page: under the title, one row to a picture, the picture in its column of about
// three fifths of the text width and beside it a ruled table of its fields (the options' list),
// a label and a value to a row. Each value is broken into lines of the value column's width and
// its row is as high as its lines; 備考 takes what is left of the row's height. Where the fields
// need more height than the row has, the last of them are cut, their last line ending in
// "[...]", and those without any room are left out.

// How a ledger writes a picture's time: "2024/05/03 14:20".
inline const QString LEDGER_TIME_FORMAT = QStringLiteral("%Y/%m/%d %H:%M");

// The time field's label: the name under which the window offers the time shown.
QString ledgerTimeLabel(TimeSource source);

// The label of the field `name`: its name, the time's that of ledgerTimeLabel.
QString ledgerFieldLabel(const QString& name, TimeSource source);

// The fields a ledger shows, in order: the options' list, タイトル only when captions are on.
QStringList shownLedgerFields(const GenerationOptions& options);

// The ledger's geometry on `frame` with the options' rows, its lines measured in printed widths
// (measures.h) so that every word processor keeps them whole. The label column is as wide as the
// longest label of the fields shown (up to LABEL_MAX_WIDTH, longer labels take more lines); the
// fields' column is two fifths of the text width, or wider where the labels and a time need
// more; the picture takes the rest, its room that of its cell less the cell's margins. The
// fields' table fills its column. Throws as computeGridGeometry.
PageGeometry computeLedgerGeometry(const PageFrame& frame, const GenerationOptions& options);

// The printed width (measures.h) of the longest line of a label: eight full-width characters.
inline constexpr qint64 LABEL_MAX_WIDTH = 8000;

// The height of a field's row of `lines` lines, in whole millimetres.
std::int64_t ledgerRowHeight(qsizetype lines, double fontSize);

// The fields of `entry`, the picture at `image` (from 0) taken at `time` with `caption` (when
// captions are on), as `geometry` (a ledger's) lays them out: each label and value broken into
// the lines their columns hold, each row as high as its lines, 備考 taking the rest; where the
// fields need more than the row, the last are cut or left out (see LedgerField::cut).
std::vector<LedgerField> ledgerFields(const PageGeometry& geometry,
                                      const GenerationOptions& options, const ListEntry& entry,
                                      qsizetype image, const QDateTime& time,
                                      const std::optional<QString>& caption);

// What "%{name}" gives in a title pattern for `entry`, the picture at `image` taken at `time`: the
// value of its field of that name (its remark for 備考), its number for 番号 and its time as a
// ledger writes it for 日時; the empty text for タイトル and for a field it has not. `entry` must
// outlive the lookup.
FieldLookup pictureFields(const ListEntry& entry, qsizetype image, const QDateTime& time);

// The names of the fields of `entry` that a ledger page on `frame` cuts short or leaves out, in
// the list's order, for the picture at `image` taken at `time`: what the window notes under the
// values. Empty for a grid. Throws as computeLedgerGeometry, and TimeFormatError for a caption
// pattern that cannot be formed.
QStringList cutLedgerFields(const PageFrame& frame, const GenerationOptions& options,
                            const ListEntry& entry, qsizetype image, const QDateTime& time);
