// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/ledgerplan.h"

#include "page/timeformatter.h"

#include <algorithm>
#include <cmath>

namespace {

// What the row keeps below its fields' table: the empty paragraph that ends the cell and the
// table's rules.
constexpr std::int64_t BELOW_FIELDS = 3;

// The display width of a time as LEDGER_TIME_FORMAT writes it.
constexpr qint64 TIME_DISPLAY_WIDTH = 16;

// A cell for a text of `width` display units in a font of `fontSize` millimetres, with the
// cell's margins.
std::int64_t cellWidthFor(qint64 width, double fontSize)
{
    return wholePart(std::ceil(double(width) * fontSize / 2)) + cellMarginsWholeMm();
}

} // namespace

QString ledgerTimeLabel(TimeSource source)
{
    switch (source) {
    case TimeSource::Taken:
        return QStringLiteral("撮影日時");
    case TimeSource::Created:
        return QStringLiteral("画像作成日時");
    case TimeSource::Modified:
        return QStringLiteral("画像更新日時");
    case TimeSource::Now:
        break;
    }
    return QStringLiteral("ワード生成日時");
}

PageGeometry computeLedgerGeometry(const PageFrame& frame, const GenerationOptions& options)
{
    PageGeometry g;
    g.lines = wholeNumber(options.rows);
    g.columns = 1;
    g.page_cells = g.lines;
    const double fontSize = frame.font.size;
    measureTable(g, frame, options);
    const std::int64_t cellMargins = cellMarginsWholeMm();

    LedgerGeometry ledger;
    qint64 labelWidth = 0;
    for (const QString& label : {ledgerTimeLabel(options.time), LEDGER_NUMBER_LABEL,
                                 LEDGER_CAPTION_LABEL, LEDGER_REMARK_LABEL})
        labelWidth = std::max(labelWidth, displayWidth(label.toStdU32String()));
    ledger.label_width = cellWidthFor(labelWidth, fontSize);
    const std::int64_t timeWidth = cellWidthFor(TIME_DISPLAY_WIDTH, fontSize);
    const double fieldsWidth = std::max(g.table_width - double(wholePart(g.table_width * 3 / 5)),
                                        double(ledger.label_width + timeWidth + cellMargins));
    ledger.picture_width = wholePart(g.table_width - fieldsWidth);
    ledger.fields_width = g.table_width - double(ledger.picture_width);
    ledger.value_width = wholePart(ledger.fields_width) - cellMargins - ledger.label_width;

    const double lineHeight = LINE_ALLOWANCE * fontSize;
    ledger.field_height = wholePart(std::ceil(lineHeight));
    const std::int64_t fieldRows = options.caption ? 3 : 2;
    // A row too low for any remark still shows the remark's row, a line high.
    ledger.remark_height = std::max(
        ledger.field_height, g.cell_max_height - fieldRows * ledger.field_height - BELOW_FIELDS);
    g.remark_lines = qsizetype(
        std::max<std::int64_t>(1, wholePart(divide(double(ledger.remark_height), lineHeight))));

    g.contents_width = ledger.picture_width - cellMargins;
    g.contents_height = std::max<std::int64_t>(0, g.cell_max_height - BELOW_FIELDS);
    g.char_limit = charLimitFor(double(ledger.value_width), fontSize);
    g.ledger = ledger;
    return g;
}

std::vector<LedgerField> ledgerFields(const GenerationOptions& options, qsizetype image,
                                      const QDateTime& time, const std::optional<QString>& caption)
{
    std::vector<LedgerField> fields = {
        {LEDGER_NUMBER_LABEL, QString::number(image + 1)},
        {ledgerTimeLabel(options.time), formatTime(LEDGER_TIME_FORMAT, time)},
    };
    if (caption)
        fields.push_back({LEDGER_CAPTION_LABEL, *caption});
    return fields;
}
