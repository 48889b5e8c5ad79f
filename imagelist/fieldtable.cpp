// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/fieldtable.h"

#include "core/ledgerfields.h"
#include "core/mosaroerror.h"
#include "core/paths.h"
#include "core/text.h"
#include "core/usermessages.h"
#include "core/wholefile.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Whether a text needs an apostrophe before it in a table that a spreadsheet opens: it would be
// taken for a formula, or it is such a text after apostrophes of its own, which would otherwise
// read back one short.
bool needsFormulaGuard(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == u'\'')
        ++start;
    return start < text.size() && QStringView(u"=+-@\t\r").contains(text.at(start));
}

// The text of a cell written with the apostrophe that needsFormulaGuard asks for.
QString withoutFormulaGuard(const QString& cell)
{
    return cell.startsWith(u'\'') && needsFormulaGuard(cell.mid(1)) ? cell.mid(1) : cell;
}

// Far more than any table of values; a larger file is not one.
constexpr qint64 MAX_TABLE_BYTES = 16 * 1024 * 1024;

MosaroError unreadable(const QString& path, const QString& reason)
{
    return MosaroError(unreadableFileMessage(QDir::toNativeSeparators(path)), reason, path);
}

// Empty when a byte does not decode, or UTF-16 holds half a character: text that no file can
// hold again once written as UTF-8.
std::optional<QString> decodeStrictly(QStringDecoder decoder, QByteArrayView bytes)
{
    QString decoded = decoder.decode(bytes);
    if (!decoder.isValid() || decoder.hasError() || !decoded.isValidUtf16())
        return std::nullopt;
    return decoded;
}

std::optional<QString> decodeStrictly(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    return decodeStrictly(QStringDecoder(encoding, QStringDecoder::Flag::Stateless), bytes);
}

std::optional<QString> decodeShiftJis(QByteArrayView bytes)
{
    // Through ICU, "Shift_JIS" is code page 932: Microsoft's extensions (①, ㈱, NEC and IBM
    // kanji) decode as Excel wrote them.
    return decodeStrictly(QStringDecoder("Shift_JIS", QStringDecoder::Flag::Stateless), bytes);
}

struct Decoded {
    std::optional<QString> text;
    const char* encoding;
};

Decoded decode(const QByteArray& bytes)
{
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        return {decodeStrictly(QStringConverter::Utf8, view.sliced(3)), "UTF-8"};
    if (view.startsWith("\xFF\xFE"))
        return {decodeStrictly(QStringConverter::Utf16LE, view.sliced(2)), "UTF-16LE"};
    if (view.startsWith("\xFE\xFF"))
        return {decodeStrictly(QStringConverter::Utf16BE, view.sliced(2)), "UTF-16BE"};
    if (std::optional<QString> utf8 = decodeStrictly(QStringConverter::Utf8, view))
        return {std::move(utf8), "UTF-8"};
    return {decodeShiftJis(view), "Shift_JIS"};
}

QString decodeText(const QString& path, const QByteArray& bytes)
{
    const Decoded decoded = decode(bytes);
    if (!decoded.text)
        throw unreadable(path,
                         QStringLiteral("field table %1 is not text: it does not decode as %2")
                             .arg(path, QLatin1String(decoded.encoding)));
    if (decoded.text->contains(QChar(0)))
        throw unreadable(path, QStringLiteral("field table %1 is not text: it holds a NUL "
                                              "character (as %2)")
                                   .arg(path, QLatin1String(decoded.encoding)));
    return *decoded.text;
}

// The position of the quote that closes a quoted cell whose text begins at `from`, "" inside
// standing for a quote; the end of the text when no quote closes it.
qsizetype closingQuote(const QString& text, qsizetype from)
{
    for (qsizetype at = from; at < text.size(); ++at) {
        if (text.at(at) != u'"')
            continue;
        if (at + 1 < text.size() && text.at(at + 1) == u'"')
            ++at;
        else
            return at;
    }
    return text.size();
}

// Tabs when the first row holds tabs between its cells and no comma: what lies inside a quoted
// cell does not count.
QChar separatorOf(const QString& path, const QString& text)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"tsv" || suffix == u"tab")
        return u'\t';
    bool tabs = false;
    bool commas = false;
    bool cellStart = true;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c == u'\r' || c == u'\n')
            break;
        if (c == u'"' && cellStart) {
            at = closingQuote(text, at + 1);
            cellStart = false;
            continue;
        }
        tabs = tabs || c == u'\t';
        commas = commas || c == u',';
        cellStart = c == u'\t' || c == u',';
    }
    return tabs && !commas ? u'\t' : u',';
}

// Splits the text into records of cells as RFC 4180 quotes them, more leniently where it
// forbids: text after a closing quote joins its cell, an unclosed quote takes the rest.
class RecordSplitter {
public:
    RecordSplitter(const QString& text, QChar separator)
        : text_(text)
        , separator_(separator)
    {
    }

    std::vector<QStringList> records()
    {
        while (at_ < text_.size()) {
            const QChar c = text_.at(at_);
            if (c == separator_) {
                endCell();
                ++at_;
            } else if (c == u'\r' || c == u'\n') {
                skipLineEnd();
                endRecord();
            } else if (c == u'"' && cellStart_) {
                ++at_;
                readQuoted();
            } else {
                cell_.append(c);
                cellStart_ = false;
                ++at_;
            }
        }
        // Text that ends without a line end still ends its last record.
        if (!cellStart_ || !cells_.isEmpty())
            endRecord();
        return std::move(records_);
    }

private:
    void readQuoted()
    {
        cellStart_ = false;
        while (at_ < text_.size()) {
            const QChar c = text_.at(at_);
            if (c == u'"') {
                if (at_ + 1 < text_.size() && text_.at(at_ + 1) == u'"') {
                    cell_.append(u'"');
                    at_ += 2;
                    continue;
                }
                ++at_;
                return;
            }
            if (c == u'\r' || c == u'\n') {
                skipLineEnd();
                cell_.append(u'\n');
                continue;
            }
            cell_.append(c);
            ++at_;
        }
    }

    void skipLineEnd()
    {
        if (text_.at(at_) == u'\r' && at_ + 1 < text_.size() && text_.at(at_ + 1) == u'\n')
            ++at_;
        ++at_;
    }

    void endCell()
    {
        cells_.append(std::exchange(cell_, QString()));
        cellStart_ = true;
    }

    void endRecord()
    {
        endCell();
        records_.push_back(std::exchange(cells_, QStringList()));
    }

    const QString& text_;
    const QChar separator_;
    qsizetype at_ = 0;
    QString cell_;
    bool cellStart_ = true;
    QStringList cells_;
    std::vector<QStringList> records_;
};

// A row that neither names a photo nor gives a value: a blank line, or a row of empty cells.
bool isBlank(const TableRow& row)
{
    return text::trim(row.name).isEmpty() &&
           std::all_of(row.values.cbegin(), row.values.cend(),
                       [](const QString& value) { return text::trim(value).isEmpty(); });
}

// Whether a row's first cell says that the row names the fields of the columns.
bool isHeader(const QStringList& cells)
{
    const QString first = text::trim(cells.value(0));
    return first == u"ファイル名" || first == u"パス" ||
           first.compare(u"file", Qt::CaseInsensitive) == 0 ||
           first.compare(u"path", Qt::CaseInsensitive) == 0;
}

// A header's name as a message shows it: a name too long to be one shown cut.
QString shownName(const QString& name)
{
    constexpr qsizetype SHOWN = FIELD_NAME_MAX + 10;
    return name.size() > SHOWN ? name.left(SHOWN) + QStringLiteral("…") : name;
}

MosaroError badHeader(const QString& path, qsizetype column, const QString& name,
                      const QString& problem)
{
    return MosaroError(
        QStringLiteral("ファイル「%1」の%2列目の見出し「%3」は項目名にできません。\n%4")
            .arg(QDir::toNativeSeparators(path))
            .arg(column + 1)
            .arg(shownName(name), problem),
        QStringLiteral("field table %1: header of column %2 names no field: %3")
            .arg(path)
            .arg(column + 1)
            .arg(problem),
        path);
}

// The columns of a table's cells after the first that fill fields, and the fields they fill.
struct Columns {
    std::vector<qsizetype> cells;
    QStringList fields;
};

Columns namedColumns(const QString& path, const QStringList& header)
{
    Columns columns;
    for (qsizetype cell = 1; cell < header.size(); ++cell) {
        const QString name = text::trim(header.at(cell));
        if (name.isEmpty() || isComputedField(name))
            continue;
        if (const std::optional<QString> problem = fieldNameProblem(name, columns.fields))
            throw badHeader(path, cell, name, *problem);
        if (columns.fields.size() == FieldTable::MAX_FIELDS)
            throw MosaroError(
                QStringLiteral("ファイル「%1」の見出しは項目が多すぎます（%2個まで）。")
                    .arg(QDir::toNativeSeparators(path))
                    .arg(FieldTable::MAX_FIELDS),
                QStringLiteral("field table %1 names more than %2 fields")
                    .arg(path)
                    .arg(FieldTable::MAX_FIELDS),
                path);
        columns.cells.push_back(cell);
        columns.fields.append(name);
    }
    return columns;
}

// Text compared as the file system compares names.
QString comparable(const QString& name, Qt::CaseSensitivity fileNameCase)
{
    return fileNameCase == Qt::CaseInsensitive ? name.toCaseFolded() : name;
}

QString cleanAbsolutePath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The listed entries found by path and by file name.
class ListedEntries {
public:
    explicit ListedEntries(const QStringList& paths)
        : fileNameCase_(platform::fileNameCase())
    {
        for (int entry = 0; entry < paths.size(); ++entry) {
            byPath_[comparable(cleanAbsolutePath(paths.at(entry)), fileNameCase_)].append(entry);
            byName_[comparable(paths::baseName(paths.at(entry)), fileNameCase_)].append(entry);
        }
    }

    QList<int> atPath(const QString& path) const
    {
        if (!QDir::isAbsolutePath(path))
            return {};
        return byPath_.value(comparable(cleanAbsolutePath(path), fileNameCase_));
    }

    QList<int> named(const QString& path) const
    {
        const QString name = paths::baseName(path);
        if (name.isEmpty())
            return {};
        return byName_.value(comparable(name, fileNameCase_));
    }

private:
    Qt::CaseSensitivity fileNameCase_;
    QHash<QString, QList<int>> byPath_;
    QHash<QString, QList<int>> byName_;
};

} // namespace

FieldTable readFieldTable(const QString& path)
{
    const QString text =
        decodeText(path, readWholeFile(path, MAX_TABLE_BYTES, QStringLiteral("field table")));
    std::vector<QStringList> records = RecordSplitter(text, separatorOf(path, text)).records();
    // Header and rows alike, as the export writes them.
    for (QStringList& cells : records) {
        for (QString& cell : cells)
            cell = withoutFormulaGuard(cell);
    }
    FieldTable table;
    Columns columns{{1}, {FIELD_REMARK}};
    // The header is the first row that is not blank: blank lines before it are left out anyway.
    const auto first = std::find_if(records.cbegin(), records.cend(), [](const QStringList& cells) {
        return !std::all_of(cells.cbegin(), cells.cend(),
                            [](const QString& cell) { return text::trim(cell).isEmpty(); });
    });
    auto rest = records.cbegin();
    if (first != records.cend() && isHeader(*first)) {
        columns = namedColumns(path, *first);
        table.named = true;
        rest = first + 1;
    }
    table.fields = columns.fields;
    for (; rest != records.cend(); ++rest) {
        TableRow row{rest->value(0), {}};
        row.values.reserve(columns.fields.size());
        for (const qsizetype cell : columns.cells)
            row.values.append(rest->value(cell));
        if (!isBlank(row))
            table.rows.push_back(std::move(row));
    }
    return table;
}

FieldMatch matchFieldTable(const FieldTable& table, const QStringList& listedPaths)
{
    const ListedEntries listed(listedPaths);
    FieldMatch match;
    match.values.resize(std::size_t(listedPaths.size()));
    std::vector<bool> matchedByPath(std::size_t(listedPaths.size()), false);
    const std::vector<TableRow>& rows = table.rows;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const QString name = text::trim(rows[row].name);
        const QList<int> atPath = listed.atPath(name);
        const bool byPath = !atPath.isEmpty();
        const QList<int> entries = byPath ? atPath : listed.named(name);
        if (entries.isEmpty()) {
            if (row == 0 && !table.named)
                continue;
            ++match.unmatchedCount;
            if (match.unmatchedNames.size() < FieldMatch::SHOWN_UNMATCHED_NAMES)
                match.unmatchedNames.append(name);
            continue;
        }
        for (const int entry : entries) {
            if (!byPath && matchedByPath[std::size_t(entry)])
                continue;
            match.values[std::size_t(entry)] = rows[row].values;
            matchedByPath[std::size_t(entry)] = matchedByPath[std::size_t(entry)] || byPath;
        }
    }
    return match;
}

QStringList fieldsToAdd(const FieldTable& table, const QStringList& fields)
{
    QStringList added;
    for (const QString& field : table.fields)
        if (!fields.contains(field))
            added.append(field);
    return added;
}

std::vector<EntryValue> valuesToTake(const ListEntries& entries, const QStringList& fields,
                                     const std::vector<std::optional<QStringList>>& read,
                                     bool replaceTyped)
{
    std::vector<EntryValue> taken;
    for (std::size_t row = 0; row < read.size() && row < std::size_t(entries.size()); ++row) {
        if (!read[row])
            continue;
        const ListEntry& entry = entries.at(qsizetype(row));
        for (qsizetype field = 0; field < fields.size(); ++field) {
            const QString& value = read[row]->at(field);
            const QString typed = fieldValue(entry, fields.at(field));
            if (value != typed && (typed.isEmpty() || replaceTyped))
                taken.push_back({int(row), fields.at(field), value});
        }
    }
    return taken;
}

std::size_t typedValuesReplaced(const ListEntries& entries, const QStringList& fields,
                                const std::vector<std::optional<QStringList>>& read)
{
    std::size_t replaced = 0;
    for (std::size_t row = 0; row < read.size() && row < std::size_t(entries.size()); ++row) {
        if (!read[row])
            continue;
        const ListEntry& entry = entries.at(qsizetype(row));
        for (qsizetype field = 0; field < fields.size(); ++field) {
            const QString typed = fieldValue(entry, fields.at(field));
            if (!typed.isEmpty() && read[row]->at(field) != typed) {
                ++replaced;
                break;
            }
        }
    }
    return replaced;
}

std::vector<std::optional<QString>> remarksToTake(const ListEntries& entries,
                                                  std::vector<std::optional<QString>> read,
                                                  bool replaceTyped)
{
    read.resize(std::size_t(entries.size()));
    for (std::size_t row = 0; row < read.size(); ++row) {
        const QString& typed = entries.at(qsizetype(row)).remark;
        if (read[row] && (*read[row] == typed || (!typed.isEmpty() && !replaceTyped)))
            read[row].reset();
    }
    return read;
}

namespace {

// A cell as RFC 4180 writes it: quoted when it holds a separator, a quote or a line break. A text
// that a spreadsheet would take for a formula (a value read from a photo may be "=HYPERLINK(...)")
// is written after an apostrophe, which the spreadsheet shows it without and reading takes off.
QString csvCell(const QString& value)
{
    const QString cell = needsFormulaGuard(value) ? u'\'' + value : value;
    const bool quoted =
        cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r');
    if (!quoted)
        return cell;
    QString escaped = cell;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

void appendRow(QString& text, const QStringList& cells)
{
    for (qsizetype cell = 0; cell < cells.size(); ++cell) {
        if (cell > 0)
            text.append(u',');
        text.append(csvCell(cells.at(cell)));
    }
    text.append(QStringLiteral("\r\n"));
}

} // namespace

QByteArray fieldTableBytes(const ListEntries& entries, const QStringList& fields)
{
    QString text;
    appendRow(text, QStringList{QStringLiteral("ファイル名")} + fields);
    for (const ListEntry& entry : entries) {
        QStringList cells{QDir::toNativeSeparators(entry.path)};
        for (const QString& field : fields)
            cells.append(fieldValue(entry, field));
        appendRow(text, cells);
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void writeFieldTable(const QString& path, const ListEntries& entries, const QStringList& fields)
{
    const QByteArray bytes = fieldTableBytes(entries, fields);
    // Written beside the file and renamed into place: a failure leaves the old table as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw MosaroError::technical(
            QStringLiteral("cannot write field table %1: %2").arg(path, file.errorString()), path);
}
