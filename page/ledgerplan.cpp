// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/ledgerplan.h"

#include "core/ledgerfields.h"
#include "docx/units.h"
#include "page/remarklines.h"
#include "page/timeformatter.h"
#include "page/titles.h"

#include <algorithm>
#include <cmath>

namespace {

// What the row keeps below its fields' table: the empty paragraph that ends the cell and the
// table's rules.
constexpr std::int64_t BELOW_FIELDS = 3;

// A time as LEDGER_TIME_FORMAT writes it, as wide as any.
const QString WIDEST_TIME = QStringLiteral("2000/00/00 00:00");

// The ledger measures its lines in printed widths (measures.h).
const CharacterWidth MEASURE = printedWidth;

// As many lines as a value may take: more than any row holds.
constexpr qsizetype ANY_LINES = 1000;

// What a word processor may count into a cell besides its text: its margins and the rules on
// either side.
constexpr double AROUND_TEXT = 2 * CELL_MARGIN_MM + docx::units::mmPerPoint;

// A cell for a text of `width` (a printed width) in a font of `fontSize` millimetres, in whole
// millimetres.
std::int64_t cellWidthFor(qint64 width, double fontSize)
{
    return wholePart(std::ceil(double(width) * fontSize / 1000 + AROUND_TEXT));
}

// The printed width a line holds in a cell `width` millimetres wide.
qint64 lineWidthIn(double width, double fontSize)
{
    return std::max<qint64>(1, wholePart(divide((width - AROUND_TEXT) * 1000, fontSize)));
}

// One field's row before the table's height is shared out: its texts and the lines they need.
struct FieldRow {
    LedgerField field;
    RemarkLines label;
    qsizetype needed = 1;
};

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

QString ledgerFieldLabel(const QString& name, TimeSource source)
{
    return name == FIELD_TIME ? ledgerTimeLabel(source) : name;
}

QStringList shownLedgerFields(const GenerationOptions& options)
{
    QStringList shown = options.ledgerFields;
    if (!options.caption)
        shown.removeAll(FIELD_CAPTION);
    return shown;
}

std::int64_t ledgerRowHeight(qsizetype lines, double fontSize)
{
    return wholePart(std::ceil(double(lines) * LINE_ALLOWANCE * fontSize));
}

PageGeometry computeLedgerGeometry(const PageFrame& frame, const GenerationOptions& options)
{
    PageGeometry g;
    g.lines = wholeNumber(options.rows);
    g.columns = 1;
    g.page_cells = g.lines;
    const double fontSize = frame.font.size;
    measureTable(g, frame, options);
    const QStringList shown = shownLedgerFields(options);

    LedgerGeometry ledger;
    qint64 labelWidth = 0;
    for (const QString& name : shown)
        labelWidth = std::max(labelWidth,
                              printedWidth(ledgerFieldLabel(name, options.time).toStdU32String()));
    ledger.font_size = fontSize;
    ledger.label_width = cellWidthFor(std::min(labelWidth, LABEL_MAX_WIDTH), fontSize);
    const std::int64_t timeWidth =
        cellWidthFor(printedWidth(WIDEST_TIME.toStdU32String()), fontSize);
    const double fieldsWidth = std::max(g.table_width - double(wholePart(g.table_width * 3 / 5)),
                                        double(ledger.label_width + timeWidth));
    ledger.picture_width = wholePart(g.table_width - fieldsWidth);
    ledger.fields_width = g.table_width - double(ledger.picture_width);
    ledger.value_width = ledger.fields_width - double(ledger.label_width);
    ledger.label_chars = lineWidthIn(double(ledger.label_width), fontSize);
    ledger.value_chars = lineWidthIn(ledger.value_width, fontSize);

    const double lineHeight = LINE_ALLOWANCE * fontSize;
    ledger.field_height = ledgerRowHeight(1, fontSize);
    ledger.fields_height = std::max<std::int64_t>(0, g.cell_max_height - BELOW_FIELDS);
    const auto others = std::int64_t(shown.size() - (shown.contains(FIELD_REMARK) ? 1 : 0));
    // A row too low for any remark still shows the remark's row, a line high.
    ledger.remark_height =
        std::max(ledger.field_height, ledger.fields_height - others * ledger.field_height);
    g.remark_lines = shown.contains(FIELD_REMARK)
                         ? qsizetype(std::max<std::int64_t>(
                               1, wholePart(divide(double(ledger.remark_height), lineHeight))))
                         : 0;

    g.contents_width = ledger.picture_width - cellMarginsWholeMm();
    g.contents_height = ledger.fields_height;
    // In display widths, half the font size to a unit.
    g.char_limit = ledger.value_chars / 500;
    g.ledger = ledger;
    return g;
}

std::vector<LedgerField> ledgerFields(const PageGeometry& geometry,
                                      const GenerationOptions& options, const ListEntry& entry,
                                      qsizetype image, const QDateTime& time,
                                      const std::optional<QString>& caption)
{
    const LedgerGeometry& ledger = geometry.ledger.value();
    const double fontSize = ledger.font_size;
    std::vector<FieldRow> rows;
    for (const QString& name : shownLedgerFields(options)) {
        FieldRow row;
        row.field.name = name;
        row.field.label = ledgerFieldLabel(name, options.time);
        if (name == FIELD_NUMBER)
            row.field.value = QString::number(image + 1);
        else if (name == FIELD_TIME)
            row.field.value = formatTime(LEDGER_TIME_FORMAT, time);
        else if (name == FIELD_CAPTION)
            row.field.value = caption.value_or(QString());
        else
            row.field.value = fieldValue(entry, name);
        row.label = wrapRemark(row.field.label, ledger.label_chars, ANY_LINES, MEASURE);
        row.needed = std::max<qsizetype>(
            {1, row.label.lines.size(),
             wrapRemark(row.field.value, ledger.value_chars, ANY_LINES, MEASURE).lines.size()});
        rows.push_back(std::move(row));
    }

    // Every row a line first, as far as the table holds them; then each field but the remark,
    // in order, the lines it needs as far as the rest allows; the remark the rest.
    const std::int64_t oneLine = ledgerRowHeight(1, fontSize);
    const auto fitting = std::max<std::size_t>(
        1, std::size_t(std::max<std::int64_t>(0, ledger.fields_height /
                                                     std::max<std::int64_t>(1, oneLine))));
    const bool leftOut = fitting < rows.size();
    rows.resize(std::min(rows.size(), fitting));
    std::int64_t spare = ledger.fields_height - std::int64_t(rows.size()) * oneLine;
    std::vector<qsizetype> lines(rows.size(), 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].field.height = oneLine;
        if (rows[i].field.name == FIELD_REMARK)
            continue;
        while (lines[i] < rows[i].needed &&
               ledgerRowHeight(lines[i] + 1, fontSize) - oneLine <= spare)
            ++lines[i];
        rows[i].field.height = ledgerRowHeight(lines[i], fontSize);
        spare -= rows[i].field.height - oneLine;
    }
    // The remark's row, or without one the last, takes what is left, so that the table fills
    // its cell.
    std::size_t rest = rows.size() - 1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].field.name == FIELD_REMARK)
            rest = i;
    }
    if (spare > 0 && !rows.empty()) {
        rows[rest].field.height += spare;
        if (rows[rest].field.name == FIELD_REMARK)
            lines[rest] =
                std::max<qsizetype>(1, qsizetype(wholePart(divide(double(rows[rest].field.height),
                                                                  LINE_ALLOWANCE * fontSize))));
    }

    std::vector<LedgerField> fields;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        LedgerField field = std::move(rows[i].field);
        const RemarkLines value = wrapRemark(field.value, ledger.value_chars, lines[i], MEASURE);
        field.lines = value.lines;
        field.cut = value.cut;
        field.labelLines = rows[i].label.lines.mid(0, lines[i]);
        fields.push_back(std::move(field));
    }
    if (leftOut && !fields.empty()) {
        LedgerField& last = fields.back();
        if (!last.cut) {
            if (last.lines.isEmpty())
                last.lines.append(QString());
            last.lines.back() = withCutMark(last.lines.back(), ledger.value_chars, MEASURE);
            last.cut = true;
        }
    }
    return fields;
}

FieldLookup pictureFields(const ListEntry& entry, qsizetype image, const QDateTime& time)
{
    return [&entry, image, time](const QString& name) {
        if (name == FIELD_NUMBER)
            return QString::number(image + 1);
        if (name == FIELD_TIME)
            return formatTime(LEDGER_TIME_FORMAT, time);
        // A caption cannot hold itself.
        if (name == FIELD_CAPTION)
            return QString();
        return fieldValue(entry, name);
    };
}

QStringList cutLedgerFields(const PageFrame& frame, const GenerationOptions& options,
                            const ListEntry& entry, qsizetype image, const QDateTime& time)
{
    if (options.layout != PageLayoutKind::Ledger)
        return {};
    const PageGeometry geometry = computeLedgerGeometry(frame, options);
    std::optional<QString> caption;
    if (options.caption)
        caption = convert_title(*options.caption, entry.path, image, time, 0,
                                pictureFields(entry, image, time));
    const std::vector<LedgerField> fields =
        ledgerFields(geometry, options, entry, image, time, caption);
    if (fields.empty())
        return {};
    QStringList cut;
    for (const LedgerField& field : fields) {
        if (field.cut && &field != &fields.back())
            cut.append(field.name);
    }
    // The last row shown stands for itself when its own value is cut, and for those left out.
    const QStringList shown = shownLedgerFields(options);
    const LedgerField& last = fields.back();
    const RemarkLines whole =
        wrapRemark(last.value, geometry.ledger->value_chars, ANY_LINES, MEASURE);
    if (last.cut && whole.lines.size() > last.lines.size())
        cut.append(last.name);
    for (qsizetype i = qsizetype(fields.size()); i < shown.size(); ++i)
        cut.append(shown.at(i));
    return cut;
}
