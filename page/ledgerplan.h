// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/planparts.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The ledger's page: under the title, one row to a picture, the picture in its column of about
// three fifths of the text width and beside it a ruled table of its fields, one line to each
// label and value, and the remark's row taking what is left of the row's height.

inline const QString LEDGER_NUMBER_LABEL = QStringLiteral("番号");
inline const QString LEDGER_CAPTION_LABEL = QStringLiteral("タイトル");
inline const QString LEDGER_REMARK_LABEL = QStringLiteral("備考");

// How a ledger writes a picture's time: "2024/05/03 14:20".
inline const QString LEDGER_TIME_FORMAT = QStringLiteral("%Y/%m/%d %H:%M");

// The time field's label: the name under which the window offers the time shown.
QString ledgerTimeLabel(TimeSource source);

// The ledger's geometry on `frame` with the options' rows. The fields' column is two fifths of
// the text width, or wider where its labels and a time need more; the picture takes the rest, its
// room that of its cell less the cell's margins; each field is a line high, and the remark's row
// holds as many lines of remark as what is left of the row. Throws as computeGridGeometry.
PageGeometry computeLedgerGeometry(const PageFrame& frame, const GenerationOptions& options);

// The fields of the picture at `image` (from 0) taken at `time`: its number, its time and, when
// captions are on, its caption.
std::vector<LedgerField> ledgerFields(const GenerationOptions& options, qsizetype image,
                                      const QDateTime& time, const std::optional<QString>& caption);
